// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace card_window {

// The built-in pictures, PNG files embedded in the program and drawn by
// tools/artwork_generator.
enum class Artwork { CardPicture, Logo, AppIcon };

QByteArray artworkBytes(Artwork artwork);

} // namespace card_window

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUrl>

namespace card_editing {

// The maker's profile page on the forum.
QUrl profilePageAddress();

// Hands the profile page to the desktop's default handler; reports nothing.
void openProfilePage();

} // namespace card_editing

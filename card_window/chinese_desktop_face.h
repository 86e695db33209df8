// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace card_window {

// The face fontconfig gives a Simplified Chinese desktop for "sans-serif",
// whatever the locale of this process; empty when fontconfig has none. Such a
// face draws Latin and CJK alike, on one baseline and with one line step.
QString chineseDesktopFace();

} // namespace card_window

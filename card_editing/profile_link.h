// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUrl>

namespace card_window {
struct CardWindowHandlers;
} // namespace card_window

namespace card_editing {

// The maker's profile page on the forum.
QUrl profilePageAddress();

// Hands the profile page to the desktop's default handler; reports nothing.
void openProfilePage();

// Binds a press on the logo to the profile page, and has the logo say so
// with the page's address.
void bindProfileLink(card_window::CardWindowHandlers &handlers);

} // namespace card_editing

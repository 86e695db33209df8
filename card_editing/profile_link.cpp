// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/profile_link.h"

#include "card_window/card_window.h"

#include <QDesktopServices>

namespace card_editing {

namespace {

// The maker's page on the Qarnelo forum; a single constant, never built.
constexpr char kProfilePageAddress[] = "https://bbs.qarnelo.com/space-uid-285731.html";

} // namespace

QUrl profilePageAddress()
{
    return QUrl(QString::fromLatin1(kProfilePageAddress));
}

void openProfilePage()
{
    // Success or failure of the desktop's handler is none of the card's
    // business: nothing is retried or shown.
    QDesktopServices::openUrl(profilePageAddress());
}

void bindProfileLink(card_window::CardWindowHandlers &handlers)
{
    handlers.logoPressed = [](card_window::CardWindow &) { openProfilePage(); };
    handlers.logoDescription =
        QStringLiteral("打开作者的论坛个人主页：") + profilePageAddress().toString(QUrl::FullyDecoded);
}

} // namespace card_editing

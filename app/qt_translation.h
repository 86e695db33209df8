// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>

namespace shell {

// Installs Qt's own catalogue for the locale, in place of one installed
// before, so the fields' editing menu speaks the desktop's language; where
// there is none Qt's English stays. The window stays left to right whatever
// the language.
void installQtTranslation(const QLocale &locale);

} // namespace shell

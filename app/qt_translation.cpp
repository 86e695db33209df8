// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace shell {

void installQtTranslation(const QLocale &locale)
{
    // A catalogue of a right-to-left language would otherwise mirror every
    // widget, and the card's geometry is fixed.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);

    static QPointer<QTranslator> installed;
    delete installed; // removes itself from the application
    auto *translator = new QTranslator(QCoreApplication::instance());
    // The editing menu's texts are in Qt's base catalogue.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator)) {
        installed = translator;
    } else {
        delete translator;
    }
}

} // namespace shell

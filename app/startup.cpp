// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/startup.h"

#include "app/base_directory.h"
#include "app/desktop_settings.h"
#include "app/fatal_error.h"
#include "app/program_file.h"
#include "app/qt_translation.h"
#include "app/title_keeper.h"
#include "card_editing/card_opening.h"
#include "card_editing/field_routines.h"
#include "card_editing/picture_files.h"
#include "card_editing/profile_link.h"
#include "card_window/edit_box.h"
#include "common/fatal_error_hook.h"

#include <QApplication>

#include <cstdlib>
#include <optional>

namespace shell {

namespace {

void exitRoutine()
{
    globals().baseDirectory.reset();
    globals().titleCopy.reset();
}

// The program writes nothing to the terminal, whatever the platform says.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// While the application is made, Qt's one fatal message means that no window
// system could be opened; Qt would abort silently, so the program says why.
void startupMessage(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtFatalMsg)
        reportStartFailure(windowSystemFailureLine(QProcessEnvironment::systemEnvironment()));
}

card_window::CardWindowHandlers handlers(const QByteArray &programPath)
{
    card_window::CardWindowHandlers bound;
    bound.created = [programPath](card_window::CardWindow &) {
        globals().baseDirectory = baseDirectoryOf(programPath);
    };
    bound.changed = [](card_window::CardWindow &window, card_window::EditBox &field) {
        card_editing::runFieldRoutine(window, field, globals().baseDirectory.value_or(QByteArray()));
    };
    bound.tick = [](card_window::CardWindow &window) { keepTitleAndHelpText(window, globals().titleCopy); };
    card_editing::bindProfileLink(bound);
    const auto baseDirectory = [] { return globals().baseDirectory.value_or(QByteArray()); };
    card_editing::bindPictureFiles(bound, baseDirectory);
    card_editing::bindCardFiles(bound, baseDirectory);
    return bound;
}

} // namespace

Globals &globals()
{
    static Globals instance;
    return instance;
}

int runCardApplication(int argc, char **argv, const card_window::ControlCreationCheck &canCreate)
{
    // The command line is ignored: Qt would otherwise take options such as
    // -stylesheet, -reverse or -qwindowgeometry from it. Only the program's
    // own name is passed on.
    int programNameOnly = argc > 0 ? 1 : 0;
    installFatalErrorReport();
    std::optional<QApplication> application;
    {
        qInstallMessageHandler(startupMessage);
        const EnvironmentOverride desktop(desktopSettings(QProcessEnvironment::systemEnvironment()));
        application.emplace(programNameOnly, argv);
        qInstallMessageHandler(dropMessage);
    }
    installQtTranslation(QLocale::system());

    const QByteArray programPath = programFilePath();
    enterDirectory(baseDirectoryOf(programPath));
    globals() = {};
    std::atexit(exitRoutine);

    std::unique_ptr<card_window::CardWindow> window =
        card_window::CardWindow::buildAndShow(handlers(programPath), canCreate);
    if (!window)
        common::reportFatalError(QStringLiteral("载入启动窗口失败"));
    const int status = QApplication::exec();
    window.reset();
    return status;
}

} // namespace shell

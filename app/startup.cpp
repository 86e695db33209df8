// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/startup.h"

#include "app/base_directory.h"
#include "app/command_line.h"
#include "app/desktop_settings.h"
#include "app/fatal_error.h"
#include "app/program_file.h"
#include "app/qt_translation.h"
#include "app/title_keeper.h"
#include "card_editing/card_opening.h"
#include "card_editing/field_routines.h"
#include "card_editing/picture_files.h"
#include "card_editing/profile_link.h"
#include "card_window/card_saving.h"
#include "card_window/edit_box.h"
#include "card_window/pic_box.h"
#include "common/fatal_error_hook.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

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

// Waits until no avatar is still being read, so the card shows every
// picture its fields name.
void waitForAvatars(const card_window::CardWindow &window)
{
    const auto loading = [&window] {
        return std::any_of(card_window::kAvatarRows.begin(), card_window::kAvatarRows.end(),
                           [&window](const card_window::AvatarRow &row) {
                               const auto *box = window.control<card_window::PicBox>(row.box);
                               return box && box->isLoading();
                           });
    };
    while (loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Writes the card as --save asks: the card file's card, or the default one,
// from the window's snapshot, as its save would write it but at once. The
// exit status; a failure is said in one line on stderr.
int saveCard(card_window::CardWindow &window, const CommandLine &command)
{
    const auto fail = [](const QString &fileName, const QString &reason) {
        std::fputs(fileFailureLine(fileName, reason).toLocal8Bit().constData(), stderr);
        return 1;
    };
    if (!command.cardFile.isEmpty()) {
        if (const auto failure = window.cardFiles().openCardFile(command.cardFile))
            return fail(command.cardFile, *failure);
    }
    waitForAvatars(window);
    const bool gif = QFileInfo(command.saveTo).suffix().compare(u"gif", Qt::CaseInsensitive) == 0;
    if (const auto failure = card_window::writeCardFile(window.cardSnapshot(), command.saveTo,
                                                        gif ? card_window::CardFileType::Gif
                                                            : card_window::CardFileType::Png))
        return fail(command.saveTo, *failure);
    return 0;
}

} // namespace

Globals &globals()
{
    static Globals instance;
    return instance;
}

int runCardApplication(int argc, char **argv, const card_window::ControlCreationCheck &canCreate)
{
    // The program reads its own options before the application exists, so
    // --help and --version need no display. Qt is handed the program's name
    // only: it would otherwise take options such as -stylesheet, -reverse or
    // -qwindowgeometry from the command line.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    const CommandLine command = readCommandLine(arguments);
    if (command.exitStatus) {
        std::fputs(command.output.toLocal8Bit().constData(), *command.exitStatus == 0 ? stdout : stderr);
        return *command.exitStatus;
    }
    const bool saving = !command.saveTo.isEmpty();

    int programNameOnly = argc > 0 ? 1 : 0;
    if (saving)
        installFatalErrorLine();
    else
        installFatalErrorReport();
    std::optional<QApplication> application;
    {
        qInstallMessageHandler(startupMessage);
        const EnvironmentOverride desktop(desktopSettings(QProcessEnvironment::systemEnvironment(), saving));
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
    if (saving) {
        const int status = saveCard(*window, command);
        window.reset();
        return status;
    }
    if (!command.cardFile.isEmpty())
        window->cardFiles().openCardFileOrSayWhy(command.cardFile);
    const int status = QApplication::exec();
    window.reset();
    return status;
}

} // namespace shell

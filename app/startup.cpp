#include "startup.h"

#include "base_directory.h"
#include "desktop_settings.h"
#include "edit_box.h"
#include "fatal_error.h"
#include "field_routines.h"
#include "profile_link.h"
#include "program_file.h"
#include "qt_translation.h"
#include "title_keeper.h"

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
    bound.logoPressed = [](card_window::CardWindow &) { card_editing::openProfilePage(); };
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
        reportFatalError(QStringLiteral("载入启动窗口失败"));
    const int status = QApplication::exec();
    window.reset();
    return status;
}

} // namespace shell

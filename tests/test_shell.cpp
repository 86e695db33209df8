// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/base_directory.h"
#include "app/desktop_settings.h"
#include "app/fatal_error.h"
#include "common/system_values.h"

#include <QTest>

namespace {

// Thrown by the presenter installed in init, so a fatal error leaves the call as an exception that
// carries the box's title and text to the test.
struct FatalErrorRaised {
    QString title;
    QString text;
};

// The environment Qt finds once the program's desktop settings are in.
QProcessEnvironment withDesktopSettings(QProcessEnvironment environment, bool withoutDisplay = false)
{
    // A setting with a value sets the variable and one without a value removes it, as
    // desktopSettings reports for the given environment.
    for (const shell::EnvironmentSetting &setting : shell::desktopSettings(environment, withoutDisplay)) {
        const QString name = QString::fromLatin1(setting.name);
        if (setting.value)
            environment.insert(name, QString::fromLocal8Bit(*setting.value));
        else
            environment.remove(name);
    }
    return environment;
}

QProcessEnvironment environmentOf(const QStringList &variables)
{
    QProcessEnvironment environment;
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    return environment;
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Installed before every test so that each row runs with the report in place and the
        // throwing presenter set just after it.
        shell::installFatalErrorReport();
        shell::setFatalErrorPresenter(
            [](const QString &title, const QString &text) { throw FatalErrorRaised{title, text}; });
    }

    void cleanup()
    {
        shell::setFatalErrorPresenter({});
        // Resetting the refusal lets allocations succeed again after a refusing row.
        common::setAllocationRefusal({});
    }

    void baseDirectory_data()
    {
        QTest::addColumn<QByteArray>("programPath");
        QTest::addColumn<QByteArray>("runDirectory");
        // The run directory is the path before the last '/', and the base directory is that with a
        // '/' added.
        QTest::addColumn<QByteArray>("baseDirectory");
        QTest::newRow("nested") << QByteArray("/opt/tools/card/rating-card") << QByteArray("/opt/tools/card")
                                << QByteArray("/opt/tools/card/");
        QTest::newRow("root-level program") << QByteArray("/rating-card") << QByteArray() << QByteArray("/");
        // With no '/' the run directory is empty and the base is "/", the same as for a program at
        // the root.
        QTest::newRow("no separator") << QByteArray("rating-card") << QByteArray() << QByteArray("/");
        QTest::newRow("directory named with 淺") << u"/home/u/淺草/rating-card"_qs.toUtf8()
                                                << u"/home/u/淺草"_qs.toUtf8() << u"/home/u/淺草/"_qs.toUtf8();
        QTest::newRow("name ending in 淺") << u"/home/淺/rating-card"_qs.toUtf8() << u"/home/淺"_qs.toUtf8()
                                          << u"/home/淺/"_qs.toUtf8();
        QTest::newRow("spaces kept") << QByteArray("/a b/c /rating-card") << QByteArray("/a b/c ")
                                     << QByteArray("/a b/c /");
        // The bytes are compared as they are, with no decoding, so names that are not valid UTF-8
        // survive.
        QTest::newRow("Latin-1 folder name, not UTF-8") << QByteArray("/home/u/caf\xe9/rating-card")
                                                         << QByteArray("/home/u/caf\xe9")
                                                         << QByteArray("/home/u/caf\xe9/");
        // Here the second byte is 0x5c, a backslash; only '/' separates the parts, so this byte
        // stays in the name.
        QTest::newRow("GBK 淺 ends in a backslash byte") << QByteArray("/d/\x9c\x5c/rating-card")
                                                          << QByteArray("/d/\x9c\x5c") << QByteArray("/d/\x9c\x5c/");
    }

    void baseDirectory()
    {
        QFETCH(QByteArray, programPath);
        QFETCH(QByteArray, runDirectory);
        QFETCH(QByteArray, baseDirectory);
        QCOMPARE(shell::runDirectoryOf(programPath), runDirectory);
        QCOMPARE(shell::baseDirectoryOf(programPath), baseDirectory);
    }

    void platformChoice_data()
    {
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<bool>("withoutDisplay"); // writing the card from the command line
        QTest::addColumn<QString>("platform");
        // With both displays set the choice is xcb. wayland is chosen only when its display alone
        // is set or when it is asked for by name.
        QTest::newRow("X11 and Wayland: XWayland")
            << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << false << "xcb";
        QTest::newRow("X11 only") << QStringList{"DISPLAY=:0"} << false << "xcb";
        QTest::newRow("Wayland only") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false << "wayland";
        // With no display the variable is left unset, so value returns an empty string and Qt
        // picks the platform itself.
        QTest::newRow("no display: left to Qt") << QStringList{} << false << "";
        // An empty value counts as unset, so "DISPLAY=" leaves only Wayland, and
        // "QT_QPA_PLATFORM=" is no explicit choice.
        QTest::newRow("empty variables count as unset")
            << QStringList{"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY=wayland-0"} << false << "wayland";
        QTest::newRow("explicit wayland on a session with both")
            << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << false
            << "wayland";
        QTest::newRow("explicit offscreen without a display")
            << QStringList{"QT_QPA_PLATFORM=offscreen"} << false << "offscreen";
        // Without a window the platform is offscreen, even when a display or a platform is set.
        QTest::newRow("no window: offscreen without a display") << QStringList{} << true << "offscreen";
        QTest::newRow("no window: offscreen whatever is set")
            << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << true << "offscreen";
    }

    void platformChoice()
    {
        QFETCH(QStringList, started);
        QFETCH(bool, withoutDisplay);
        QFETCH(QString, platform);
        QCOMPARE(withDesktopSettings(environmentOf(started), withoutDisplay).value(QStringLiteral("QT_QPA_PLATFORM")),
                 platform);
    }

    void scalingOff_data()
    {
        QTest::addColumn<QStringList>("started");
        QTest::newRow("desktop DPI only") << QStringList{"DISPLAY=:0"};
        QTest::newRow("global factor") << QStringList{"DISPLAY=:0", "QT_SCALE_FACTOR=1.5"};
        QTest::newRow("per-screen factors") << QStringList{"DISPLAY=:0", "QT_SCREEN_SCALE_FACTORS=1.5;2"};
        QTest::newRow("scaling asked for") << QStringList{"DISPLAY=:0", "QT_ENABLE_HIGHDPI_SCALING=1"};
    }

    void scalingOff()
    {
        QFETCH(QStringList, started);
        const QProcessEnvironment environment = withDesktopSettings(environmentOf(started));
        // Whatever the user set, every row ends with scaling turned off and both factor variables
        // removed.
        QCOMPARE(environment.value(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING")), QStringLiteral("0"));
        QVERIFY(!environment.contains(QStringLiteral("QT_SCALE_FACTOR")));
        QVERIFY(!environment.contains(QStringLiteral("QT_SCREEN_SCALE_FACTORS")));
    }

    // Programs started later, such as the web browser, get the user's own
    // environment back.
    void environmentOverrideRestores()
    {
        qputenv("RATING_CARD_TEST_SET", "user");
        qunsetenv("RATING_CARD_TEST_UNSET");
        {
            // Inside the scope a nullopt value unsets its variable and a given value sets it.
            // Leaving the scope puts back the earlier state of both.
            const shell::EnvironmentOverride override({{"RATING_CARD_TEST_SET", std::nullopt},
                                                       {"RATING_CARD_TEST_UNSET", QByteArray("program")}});
            QVERIFY(!qEnvironmentVariableIsSet("RATING_CARD_TEST_SET"));
            QCOMPARE(qgetenv("RATING_CARD_TEST_UNSET"), QByteArray("program"));
        }
        QCOMPARE(qgetenv("RATING_CARD_TEST_SET"), QByteArray("user"));
        QVERIFY(!qEnvironmentVariableIsSet("RATING_CARD_TEST_UNSET"));
        // Removed so the variable does not reach later tests.
        qunsetenv("RATING_CARD_TEST_SET");
    }

    void fatalErrorText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("window build") << "载入启动窗口失败" << 0
                                      << "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n";
        QTest::newRow("layout data") << "载入窗口模板数据段出错!" << 0
                                     << "运行时出错!\r\n\r\n错误信息：载入窗口模板数据段出错!\r\n";
        QTest::newRow("memory") << "分配 1024 字节内存失败!" << 0
                                << "运行时出错!\r\n\r\n错误信息：分配 1024 字节内存失败!\r\n";
        // A non-zero code, negative ones included, adds a code line and a blank line before the
        // message; zero adds neither.
        QTest::newRow("with a code") << "载入启动窗口失败" << 5
                                     << "运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：载入启动窗口失败\r\n";
        QTest::newRow("negative code") << "x" << -3 << "运行时出错!\r\n\r\n错误代码：-3\r\n\r\n错误信息：x\r\n";
        // With an empty message only the header and the blank line remain.
        QTest::newRow("no message") << "" << 0 << "运行时出错!\r\n\r\n";
    }

    void fatalErrorText()
    {
        QFETCH(QString, message);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(shell::fatalErrorText(message, code), text);
    }

    void refusedMemoryEndsInTheErrorBox_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("message");
        // Texts count UTF-16 code units and the terminating zero.
        QTest::newRow("text copy") << 0 << "分配 8 字节内存失败!";
        // "/tmp/" and "me" join to 7 units plus the zero, so 8 units, which is 16 bytes.
        QTest::newRow("join") << 1 << "分配 16 字节内存失败!";
        // The five bytes of "12345" give 5; no terminating byte is counted for a byte array.
        QTest::newRow("byte array copy") << 2 << "分配 5 字节内存失败!";
    }

    void refusedMemoryEndsInTheErrorBox()
    {
        QFETCH(int, operation);
        QFETCH(QString, message);
        // Every size is refused, so the first allocation of each operation fails.
        common::setAllocationRefusal([](qsizetype) { return true; });
        try {
            switch (operation) {
            case 0:
                common::copyText(u"abc");
                break;
            case 1:
                common::joinTexts({u"/tmp/", u"me"});
                break;
            default:
                common::copyBytes("12345");
                break;
            }
            // Reaching this line means the refused allocation let the call return.
            QFAIL("the refused request returned");
        } catch (const FatalErrorRaised &raised) {
            QCOMPARE(raised.title, QStringLiteral("错误"));
            // The expected text is what fatalErrorText builds from the message when no code is
            // given.
            QCOMPARE(raised.text, shell::fatalErrorText(message));
        }
    }

    void valuesAreCopiedWhenMemoryIsThere()
    {
        // The empty middle text adds nothing to the join.
        QCOMPARE(common::joinTexts({u"a", u"", u"b/"}), QStringLiteral("ab/"));
        // The length is given explicitly so the zero byte inside is copied too.
        QCOMPARE(common::copyBytes(QByteArrayView("x\0y", 3)), QByteArray("x\0y", 3));
        QCOMPARE(common::copyText(u""), QString());
    }
};

QTEST_GUILESS_MAIN(ShellTest)
#include "test_shell.moc"

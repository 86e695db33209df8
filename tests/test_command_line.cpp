// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"
#include "card_window/card_saving.h"
#include "card_window/layout_table.h"
#include "card_window/pic_box.h"
#include "tests/card_fixture.h"
#include "tests/gif_fixtures.h"
#include "tests/picture_fixtures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace card_window;

namespace {

// Writes the whole byte array and reports failure when the file can't be opened or fewer bytes
// than given were written, so setup steps can be wrapped in QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns an empty array when the file can't be opened, so a missing output compares unequal to
// any real GIF.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a card document whose first row carries the given avatar file name, a nickname and a coin
// text, and whose second row carries a reason. The row list is padded with empty objects up to six
// rows, so two filled rows get four empty ones.
QByteArray cardWithAvatar(const QString &avatar)
{
    QJsonArray rows{QJsonObject{{u"avatar"_qs, avatar}, {u"nickname"_qs, u"脚本"_qs}, {u"coin"_qs, u"+ 3"_qs}},
                    QJsonObject{{u"reason"_qs, u"rendered without a window"_qs}}};
    while (rows.size() < 6)
        rows.append(QJsonObject{});
    return QJsonDocument(QJsonObject{{u"format"_qs, u"rating-card"_qs}, {u"version"_qs, 1}, {u"rows"_qs, rows}})
        .toJson();
}

// Outcome of one program run. A status of -1 with empty streams means the process did not finish
// normally within the wait.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

// Runs the command-line reader in process and also runs a copy of the built program with no
// display. It compares what the program saves against what a card window built in the test renders
// and saves for the same card.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void reading_data();
    void reading();
    void helpAndVersionWithoutDisplay_data();
    void helpAndVersionWithoutDisplay();
    void savesWithoutDisplay_data();
    void savesWithoutDisplay();
    void failuresSayWhyInOneLine_data();
    void failuresSayWhyInOneLine();

private:
    // Runs the copy of the program from the work folder with no display at
    // all: no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM.
    Run run(const QStringList &arguments) const;
    // The card the window shows and its in-window GIF save, after opening
    // the card file with avatars beside the program.
    QImage windowCard(const QString &cardFile);
    QByteArray windowGif(const QString &cardFile);

    // Holds the program copy next to its avatar pictures, so card files that name avatars by bare
    // file name find them there.
    QTemporaryDir m_program; // the program's folder: the copy and its avatars
    // Both the program's relative arguments and its written files resolve against this folder.
    QTemporaryDir m_work;    // the current directory of each run
};

// Every later test needs these files, so each step is verified and a failure stops the suite
// before any test runs.
void TestCommandLine::initTestCase()
{
    QVERIFY(m_program.isValid());
    QVERIFY(m_work.isValid());
    // The program is copied rather than run in place, so that avatars can be placed beside it
    // without touching the build tree.
    QVERIFY(QFile::copy(QStringLiteral(RATING_CARD_PROGRAM), m_program.filePath(u"rating-card"_qs)));
    // Read, write and execute for the owner only; without the exec bit QProcess::start cannot
    // launch the copy.
    QVERIFY(QFile::setPermissions(m_program.filePath(u"rating-card"_qs),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A 6 by 6 two-colour checker, so the still avatar has visible pixel detail to compare.
    QVERIFY(writeFile(m_program.filePath(u"still.png"_qs),
                      fixtures::encodeRgbaPng(6, 6, [](int x, int y) { return (x + y) % 2 ? 0xffe03030u : 0xff3030e0u; })));
    QVERIFY(writeFile(m_program.filePath(u"cycle.gif"_qs), gif_fixtures::colourCycle(3, 20, 4)));
    // Card files go in the work folder and name avatars that live only in the program folder.
    QVERIFY(writeFile(m_work.filePath(u"still.ratingcard"_qs), cardWithAvatar(u"still.png"_qs)));
    QVERIFY(writeFile(m_work.filePath(u"animated.ratingcard"_qs), cardWithAvatar(u"cycle.gif"_qs)));
    // A file that is not JSON, used by the failure test.
    QVERIFY(writeFile(m_work.filePath(u"bad.ratingcard"_qs), "not a card"));
}

// Removing these three variables leaves no display for the child process, so a run that passes
// shows the program needs none for help, version or saving.
Run TestCommandLine::run(const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_work.path());
    process.start(m_program.filePath(u"rating-card"_qs), arguments);
    Run result;
    // On a timeout after 60 s or a crash, the default Run is returned with status -1 and empty
    // output, and every comparison on it fails.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Builds a window whose avatar base is the program folder, so bare avatar names resolve as they do
// for the program copy.
QImage TestCommandLine::windowCard(const QString &cardFile)
{
    auto card = card_test::buildCardWindow(QFile::encodeName(m_program.path()) + '/');
    // A true result from openCardFile ends the helper with a null image. An empty cardFile keeps
    // the default card.
    if (!cardFile.isEmpty() && card->window->cardFiles().openCardFile(m_work.filePath(cardFile)))
        return {};
    // Avatars load asynchronously, so each picture box is waited on before rendering; a timeout
    // also returns a null image.
    for (const AvatarRow &row : kAvatarRows) {
        const auto *box = card->window->control<PicBox>(row.box);
        if (!QTest::qWaitFor([box] { return !box->isLoading(); }))
            return {};
    }
    return card->window->cardImage();
}

// Follows the same opening and waiting steps as windowCard, then saves through the window's GIF
// path into the work folder.
QByteArray TestCommandLine::windowGif(const QString &cardFile)
{
    auto card = card_test::buildCardWindow(QFile::encodeName(m_program.path()) + '/');
    if (!cardFile.isEmpty() && card->window->cardFiles().openCardFile(m_work.filePath(cardFile)))
        return {};
    for (const AvatarRow &row : kAvatarRows) {
        const auto *box = card->window->control<PicBox>(row.box);
        if (!QTest::qWaitFor([box] { return !box->isLoading(); }))
            return {};
    }
    const QString path = m_work.filePath(u"window.gif"_qs);
    // A true result from writeCardFile ends the helper with an empty array.
    if (writeCardFile(card->window->cardSnapshot(), path, CardFileType::Gif))
        return {};
    return readFile(path);
}

// Checks argument parsing in the test process itself. Relative paths therefore resolve against
// this process's current directory, not the work folder.
void TestCommandLine::reading_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("cardFile");
    QTest::addColumn<QString>("saveTo");
    QTest::addColumn<int>("exitStatus"); // -1: goes on
    QTest::addColumn<QString>("output");  // what the printed text starts with

    // For example, "my.ratingcard" is expected back as the current directory plus
    // "/my.ratingcard".
    const QString here = QDir::currentPath() + u'/';
    QTest::newRow("nothing") << QStringList{} << QString() << QString() << -1 << QString();
    QTest::newRow("a card, relative") << QStringList{u"my.ratingcard"_qs} << here + u"my.ratingcard"_qs << QString()
                                      << -1 << QString();
    QTest::newRow("save the default card") << QStringList{u"--save"_qs, u"/tmp/x.PNG"_qs} << QString()
                                           << u"/tmp/x.PNG"_qs << -1 << QString();
    QTest::newRow("save a card, option after") << QStringList{u"/c/a.ratingcard"_qs, u"--save=out/c.gif"_qs}
                                               << u"/c/a.ratingcard"_qs << here + u"out/c.gif"_qs << -1 << QString();
    // Help wins over the other options, including a --save with its value.
    QTest::newRow("help") << QStringList{u"--help"_qs, u"--save"_qs, u"x.png"_qs} << QString() << QString() << 0
                          << u"Usage: rating-card [options] [CARD]\n"_qs;
    QTest::newRow("version") << QStringList{u"-v"_qs} << QString() << QString() << 0 << u"rating-card 1.1\n"_qs;
    QTest::newRow("two cards") << QStringList{u"a"_qs, u"b"_qs} << QString() << QString() << 1
                               << u"rating-card: one card file at most, not 2; see rating-card --help\n"_qs;
    QTest::newRow("unknown option") << QStringList{u"--stylesheet=x"_qs} << QString() << QString() << 1
                                    << u"rating-card: Unknown option 'stylesheet'; see rating-card --help\n"_qs;
    QTest::newRow("save without a name") << QStringList{u"--save"_qs} << QString() << QString() << 1
                                         << u"rating-card: Missing value after '--save'; see rating-card --help\n"_qs;
    // The extension check is case-insensitive: "/tmp/x.PNG" above is accepted, while ".jpg" is
    // refused before anything is written.
    QTest::newRow("save as another type") << QStringList{u"--save"_qs, u"card.jpg"_qs} << QString() << QString() << 1
                                          << u"rating-card: card.jpg: the card is written only as .png or .gif\n"_qs;
}

void TestCommandLine::reading()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, cardFile);
    QFETCH(QString, saveTo);
    QFETCH(int, exitStatus);
    QFETCH(QString, output);

    // The program name goes first, as in argv, so the arguments start at index 1.
    const shell::CommandLine command = shell::readCommandLine(QStringList{u"rating-card"_qs} + arguments);
    // An unset exitStatus means the program goes on, and it is compared as -1.
    QCOMPARE(command.exitStatus.value_or(-1), exitStatus);
    QVERIFY2(command.output.startsWith(output), qPrintable(command.output));
    // Errors must fit on one line. A run that goes on prints nothing, so zero line breaks are
    // expected. Help (status 0) is multi-line and is skipped.
    if (exitStatus != 0)
        QCOMPARE(command.output.count(u'\n'), output.isEmpty() ? 0 : 1);
    if (exitStatus < 0) {
        QCOMPARE(command.cardFile, cardFile);
        QCOMPARE(command.saveTo, saveTo);
    }
    // The version is the package's.
    if (arguments == QStringList{u"-v"_qs})
        QCOMPARE(command.output, u"rating-card "_qs + QStringLiteral(RATING_CARD_VERSION) + u'\n');
}

// Each row gives an option and a text that must appear in its standard output.
void TestCommandLine::helpAndVersionWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("says");
    QTest::newRow("help") << u"--help"_qs << u"--save <OUTPUT>"_qs;
    QTest::newRow("version") << u"--version"_qs << u"rating-card " RATING_CARD_VERSION "\n"_qs;
}

// Help and version must succeed and print only to stdout, even with no display to connect to.
void TestCommandLine::helpAndVersionWithoutDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, says);
    const Run result = run({option});
    QCOMPARE(result.status, 0);
    QVERIFY2(QString::fromUtf8(result.out).contains(says), result.out.constData());
    QCOMPARE(result.err, QByteArray());
}

// Output names are relative, so the program writes them into the work folder, its current
// directory.
void TestCommandLine::savesWithoutDisplay_data()
{
    QTest::addColumn<QString>("cardFile"); // in the work folder; empty for the default card
    QTest::addColumn<QString>("output");

    QTest::newRow("default card as PNG") << QString() << u"default.png"_qs;
    QTest::newRow("card file as PNG") << u"still.ratingcard"_qs << u"still.png"_qs;
    QTest::newRow("still card as GIF") << u"still.ratingcard"_qs << u"still.gif"_qs;
    // The upper-case extension checks that the type is chosen regardless of case.
    QTest::newRow("animated card as GIF") << u"animated.ratingcard"_qs << u"animated.GIF"_qs;
}

// The arguments put --save first and the card after it, the order opposite to the parsing row that
// puts the option last.
void TestCommandLine::savesWithoutDisplay()
{
    QFETCH(QString, cardFile);
    QFETCH(QString, output);

    QStringList arguments{u"--save"_qs, output};
    if (!cardFile.isEmpty())
        arguments.append(cardFile);
    const Run result = run(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.status, 0);

    const QString written = m_work.filePath(output);
    // PNG is compared as pixels after conversion to RGB32, the format assumed for the window's
    // card image. GIF is compared byte for byte.
    if (output.endsWith(u".png")) {
        const QImage image(written);
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), windowCard(cardFile));
    } else {
        // The same bytes as the window's own save of the same card.
        const QByteArray gif = readFile(written);
        QVERIFY(gif.startsWith("GIF89a"));
        QCOMPARE(gif, windowGif(cardFile));
        QImageReader reader(written, "gif");
        // Only the card with the cycling GIF avatar may give an animated file; the still card must
        // give a single frame.
        QCOMPARE(reader.imageCount() > 1, cardFile.startsWith(u"animated"));
    }
}

// Relative names in the expected line are prefixed with the work folder, because the program
// reports absolute paths. "/sys/a.gif" is already absolute.
void TestCommandLine::failuresSayWhyInOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line"); // what the one line on stderr starts with

    const QString work = m_work.path() + u'/';
    QTest::newRow("no such card file") << QStringList{u"--save"_qs, u"a.png"_qs, u"missing.ratingcard"_qs}
                                       << u"rating-card: "_qs + work + u"missing.ratingcard: "_qs;
    QTest::newRow("not a card file") << QStringList{u"--save"_qs, u"a.png"_qs, u"bad.ratingcard"_qs}
                                     << u"rating-card: "_qs + work + u"bad.ratingcard: 不是 JSON 文件："_qs;
    QTest::newRow("no such folder") << QStringList{u"--save"_qs, u"none/a.png"_qs}
                                    << u"rating-card: "_qs + work + u"none/a.png: "_qs;
    QTest::newRow("a folder nobody may write") << QStringList{u"--save"_qs, u"/sys/a.gif"_qs}
                                               << u"rating-card: /sys/a.gif: "_qs;
    QTest::newRow("another picture type") << QStringList{u"--save"_qs, u"a.jpg"_qs}
                                          << u"rating-card: a.jpg: the card is written only as .png or .gif"_qs;
}

// Each failure must exit 1, print nothing to stdout, and print exactly one line on stderr.
void TestCommandLine::failuresSayWhyInOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);

    const QStringList before = QDir(m_work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const Run result = run(arguments);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QByteArray());
    const QString err = QString::fromUtf8(result.err);
    QVERIFY2(err.startsWith(line), qPrintable(err));
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY(err.endsWith(u'\n'));
    // A line ending in ": " stands for a reason that the system supplies. The +1 requires at least
    // one character beyond the final newline.
    if (line.endsWith(u": "))
        QVERIFY(err.size() > line.size() + 1); // and a reason after it
    // The work folder listing must be the same as before the run, so a failed save leaves no
    // partial file behind.
    QCOMPARE(QDir(m_work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"

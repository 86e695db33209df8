// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/picture_files.h"
#include "tests/read_only_folder.h"

#include <QDir>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using card_window::FieldEdit;

namespace {

QUrl fileUrl(const QByteArray &path)
{
    // Percent-encoded bytes, as a file manager puts a path in a drag.
    return QUrl(QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/")));
}

} // namespace

// Tests the card_editing helpers that turn picture paths, drops and clipboard data into field
// text, and that choose the folder a picture dialog opens in.
class TestPictureFiles : public QObject {
    Q_OBJECT

private slots:
    void relativeText_data();
    void relativeText();
    void placement_data();
    void placement();
    void copied_data();
    void copied();
    void dialogFolder_data();
    void dialogFolder();
};

void TestPictureFiles::relativeText_data()
{
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("text"); // null: refused

    // Bases are byte strings ending in '/', and the expected text climbs one "../" per base folder
    // the path does not share: /home/me/.local/bin/ and /home/me/Pictures/ share /home/me, so two
    // steps up.
    QTest::newRow("inside") << QByteArray("/opt/card/bin/") << QByteArray("/opt/card/bin/me.png") << u"me.png"_qs;
    QTest::newRow("in a subfolder") << QByteArray("/opt/card/bin/") << QByteArray("/opt/card/bin/pics/me.png")
                                    << u"pics/me.png"_qs;
    QTest::newRow("beside") << QByteArray("/opt/card/bin/") << QByteArray("/opt/card/share/me.png")
                            << u"../share/me.png"_qs;
    QTest::newRow("far") << QByteArray("/home/me/.local/bin/") << QByteArray("/home/me/Pictures/me.png")
                         << u"../../Pictures/me.png"_qs;
    QTest::newRow("other tree") << QByteArray("/usr/bin/") << QByteArray("/home/me/Pictures/me.png")
                                << u"../../home/me/Pictures/me.png"_qs;
    QTest::newRow("base at the root") << QByteArray("/") << QByteArray("/tmp/me.png") << u"tmp/me.png"_qs;
    // Dot segments and doubled separators collapse first: /opt/card/./lib/..//bin/me.png is
    // /opt/card/bin/me.png, directly inside the base.
    QTest::newRow("dots and doubled separators") << QByteArray("/opt/card/bin/")
                                                 << QByteArray("/opt/card/./lib/..//bin/me.png") << u"me.png"_qs;
    // Folders are compared by whole names, so binary.png is not inside bin/.
    QTest::newRow("a name like the folder's") << QByteArray("/opt/card/bin/") << QByteArray("/opt/card/binary.png")
                                              << u"../binary.png"_qs;
    QTest::newRow("Chinese names") << QByteArray("/opt/卡片/") << QByteArray("/home/我/头像.png")
                                   << u"../../home/我/头像.png"_qs;
    // Bytes that are not UTF-8 are allowed in the base when they drop out of the text: inside the
    // base they are left behind, and outside it they turn into ../ steps, three here for bin,
    // card\xff and tmp.
    QTest::newRow("program folder not UTF-8, file inside")
        << QByteArray("/tmp/card\xff/") << QByteArray("/tmp/card\xff/pics/me.png") << u"pics/me.png"_qs;
    QTest::newRow("program folder not UTF-8, file outside")
        << QByteArray("/tmp/card\xff/bin/") << QByteArray("/home/me.png") << u"../../../home/me.png"_qs;
    // A non-UTF-8 folder that would have to appear in the text makes the whole path refused.
    QTest::newRow("file in a folder not UTF-8") << QByteArray("/opt/card/") << QByteArray("/tmp/\xff\xfe/me.png")
                                                << QString();
    QTest::newRow("relative path") << QByteArray("/opt/card/") << QByteArray("me.png") << QString();
    QTest::newRow("the root itself") << QByteArray("/opt/card/") << QByteArray("/") << QString();
}

void TestPictureFiles::relativeText()
{
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, path);
    QFETCH(QString, text);

    const auto relative = card_editing::relativeFieldText(base, path);
    // Refusal is a null QString, not an empty one, so an empty but non-null expected text would
    // still demand a value.
    QCOMPARE(relative.has_value(), !text.isNull());
    if (relative)
        QCOMPARE(*relative, text);
}

void TestPictureFiles::placement_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<QUrl>>("files");
    QTest::addColumn<QList<FieldEdit>>("edits"); // empty: refused
    QTest::addColumn<bool>("forAvatars"); // false: the control's own behaviour takes the drop

    // Texts are relative to the base "/program/" that placement() passes, so /pics/a.png becomes
    // ../pics/a.png in every row.
    const QList<QUrl> three{fileUrl("/pics/a.png"), fileUrl("/pics/b.gif"), fileUrl("/pics/c.jpg")};
    // The expected edits number the card's rows from 编辑框30 for row 1 down to 编辑框25 for row 6; a
    // drop fills from the target row downwards, one file per row, in the order given.
    QTest::newRow("one file on the field of row 1")
        << u"编辑框30"_qs << QList<QUrl>{fileUrl("/pics/a.png")} << QList<FieldEdit>{{u"编辑框30"_qs, u"../pics/a.png"_qs}}
        << true;
    QTest::newRow("one file on the avatar of row 4")
        << u"图片框7"_qs << QList<QUrl>{fileUrl("/pics/a.png")} << QList<FieldEdit>{{u"编辑框27"_qs, u"../pics/a.png"_qs}}
        << true;
    QTest::newRow("three files from row 2 on, in card order")
        << u"图片框3"_qs << three
        << QList<FieldEdit>{{u"编辑框29"_qs, u"../pics/a.png"_qs},
                            {u"编辑框28"_qs, u"../pics/b.gif"_qs},
                            {u"编辑框27"_qs, u"../pics/c.jpg"_qs}}
        << true;
    QTest::newRow("three files on row 4 fill it up to row 6")
        << u"编辑框27"_qs << three
        << QList<FieldEdit>{{u"编辑框27"_qs, u"../pics/a.png"_qs},
                            {u"编辑框26"_qs, u"../pics/b.gif"_qs},
                            {u"编辑框25"_qs, u"../pics/c.jpg"_qs}}
        << true;
    // Three files from row 5 would need a seventh row, so the whole drop is refused rather than
    // cut short.
    QTest::newRow("three files on row 5: one past row 6 refuses them all")
        << u"编辑框26"_qs << three << QList<FieldEdit>{} << true;
    QTest::newRow("web address") << u"编辑框30"_qs << QList<QUrl>{QUrl(u"https://example.org/a.png"_qs)}
                                 << QList<FieldEdit>{} << true;
    QTest::newRow("file on another host") << u"编辑框30"_qs << QList<QUrl>{QUrl(u"file://server/pics/a.png"_qs)}
                                          << QList<FieldEdit>{} << true;
    // One unusable URL refuses the whole list, not only that entry.
    QTest::newRow("a web address among files")
        << u"编辑框30"_qs << QList<QUrl>{fileUrl("/pics/a.png"), QUrl(u"https://example.org/b.png"_qs)}
        << QList<FieldEdit>{} << true;
    QTest::newRow("folder") << u"编辑框30"_qs << QList<QUrl>{fileUrl(QFile::encodeName(QDir::tempPath()))}
                            << QList<FieldEdit>{} << true;
    QTest::newRow("name not UTF-8") << u"编辑框30"_qs << QList<QUrl>{fileUrl("/pics/\xff.png")} << QList<FieldEdit>{}
                                    << true;
    // A drop on another field of a row goes to that row's picture field, as 编辑框1 → 编辑框30, 编辑框20 →
    // 编辑框26 and 编辑框7 → 编辑框25 show.
    QTest::newRow("a file on the nickname field of row 1")
        << u"编辑框1"_qs << QList<QUrl>{fileUrl("/pics/a.png")} << QList<FieldEdit>{{u"编辑框30"_qs, u"../pics/a.png"_qs}}
        << true;
    QTest::newRow("two files on the reason field of row 5")
        << u"编辑框20"_qs << three.first(2)
        << QList<FieldEdit>{{u"编辑框26"_qs, u"../pics/a.png"_qs}, {u"编辑框25"_qs, u"../pics/b.gif"_qs}} << true;
    QTest::newRow("a file on the coin field of row 6")
        << u"编辑框7"_qs << QList<QUrl>{fileUrl("/pics/a.png")} << QList<FieldEdit>{{u"编辑框25"_qs, u"../pics/a.png"_qs}}
        << true;
    QTest::newRow("three files on the heat field of row 6") << u"编辑框13"_qs << three << QList<FieldEdit>{} << true;
    QTest::newRow("a folder on a nickname field")
        << u"编辑框2"_qs << QList<QUrl>{fileUrl(QFile::encodeName(QDir::tempPath()))} << QList<FieldEdit>{} << true;
    // forAvatars false expects no value at all, leaving the drop to the control, while true with
    // an empty list means taken but refused; the same web address is refused on 编辑框30 but left as
    // text on 编辑框1.
    QTest::newRow("a web address on a nickname field is its text")
        << u"编辑框1"_qs << QList<QUrl>{QUrl(u"https://example.org/a.png"_qs)} << QList<FieldEdit>{} << false;
    QTest::newRow("card picture") << u"图片框1"_qs << QList<QUrl>{fileUrl("/pics/a.png")} << QList<FieldEdit>{}
                                  << false;
}

void TestPictureFiles::placement()
{
    QFETCH(QString, control);
    QFETCH(QList<QUrl>, files);
    QFETCH(QList<FieldEdit>, edits);
    QFETCH(bool, forAvatars);

    const auto placement = card_editing::picturePlacement("/program/", control, files);
    QCOMPARE(placement.has_value(), forAvatars);
    if (placement)
        QCOMPARE(*placement, edits);
}

void TestPictureFiles::copied_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<QUrl>>("files"); // empty: no copied files

    // Expected URLs come from fileUrl, so each case must parse to the escaped form; b written raw,
    // with Chinese and a space, must equal it.
    const QUrl a = fileUrl("/pics/a.png");
    const QUrl b = fileUrl("/pics/头像 b.png");
    // The x-special/gnome-copied-files data is an action line, "copy" or "cut", then one URL per
    // line; a trailing newline adds no entry.
    QTest::newRow("GNOME's copied files") << u"x-special/gnome-copied-files"_qs
                                          << QByteArray("copy\nfile:///pics/a.png") << QList<QUrl>{a};
    QTest::newRow("GNOME's cut files, two") << u"x-special/gnome-copied-files"_qs
                                            << QByteArray("cut\nfile:///pics/a.png\n" + b.toEncoded() + "\n")
                                            << QList<QUrl>{a, b};
    // As with drops, one non-file URL leaves no files at all.
    QTest::newRow("GNOME's copied files with a web address") << u"x-special/gnome-copied-files"_qs
                                                             << QByteArray("copy\nhttps://example.org/a.png")
                                                             << QList<QUrl>{};
    // text/uri-list lines end in CRLF, and lines starting with '#' are skipped.
    QTest::newRow("URI list with a comment")
        << u"text/uri-list"_qs << QByteArray("# copied\r\nfile:///pics/a.png\r\n") << QList<QUrl>{a};
    QTest::newRow("URI list of a web address")
        << u"text/uri-list"_qs << QByteArray("https://example.org/a.png\r\n") << QList<QUrl>{};
    QTest::newRow("file:// text") << u"text/plain"_qs << QByteArray("file:///pics/a.png") << QList<QUrl>{a};
    QTest::newRow("file:// text, not percent-encoded")
        << u"text/plain"_qs << QByteArray("file:///pics/头像 b.png\n") << QList<QUrl>{b};
    QTest::newRow("Nautilus' text")
        << u"text/plain"_qs << QByteArray("x-special/nautilus-clipboard\ncopy\nfile:///pics/a.png\n") << QList<QUrl>{a};
    QTest::newRow("a path") << u"text/plain"_qs << QByteArray("/pics/a.png") << QList<QUrl>{};
    QTest::newRow("a nickname") << u"text/plain"_qs << QByteArray("file 1") << QList<QUrl>{};
    QTest::newRow("a file:// line among text")
        << u"text/plain"_qs << QByteArray("see\nfile:///pics/a.png") << QList<QUrl>{};
    QTest::newRow("empty") << u"text/plain"_qs << QByteArray() << QList<QUrl>{};
}

void TestPictureFiles::copied()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    QFETCH(QList<QUrl>, files);

    // Only the one format is set, so each row exercises a single reader.
    QMimeData clipboard;
    clipboard.setData(format, data);
    QCOMPARE(card_editing::copiedFiles(clipboard), files);
}

void TestPictureFiles::dialogFolder_data()
{
    QTest::addColumn<bool>("programFolderWritable");
    QTest::addColumn<QString>("typed"); // "@" stands for the folder of a picture outside
    QTest::addColumn<QString>("lastChosen"); // under home
    QTest::addColumn<bool>("hasPictures");
    QTest::addColumn<QString>("expected"); // from "base/", "outside/" or "~"

    // With a writable program folder the dialog opens where the typed picture exists, and
    // otherwise in the base, even when a last folder was chosen.
    QTest::newRow("the row's picture in a subfolder") << true << u"pics/me.png"_qs << QString() << true << u"base/pics/"_qs;
    QTest::newRow("a name that finds nothing") << true << u"pics/missing.png"_qs << QString() << true << u"base/"_qs;
    QTest::newRow("a folder's name") << true << u"pics"_qs << QString() << true << u"base/"_qs;
    QTest::newRow("an empty field") << true << QString() << u"chosen"_qs << true << u"base/"_qs;
    // A read-only base is still used for a picture in its subfolder but not for one directly in
    // it, which goes to the last chosen folder, then ~/Pictures, then home itself; folders from a
    // typed picture end in '/', those under home do not.
    QTest::newRow("read-only: the row's picture in a subfolder")
        << false << u"pics/me.png"_qs << u"chosen"_qs << true << u"base/pics/"_qs;
    QTest::newRow("read-only: the row's picture given by its full path")
        << false << u"@/me.png"_qs << u"chosen"_qs << true << u"outside/"_qs;
    QTest::newRow("read-only: the row's picture beside the programs")
        << false << u"me.png"_qs << u"chosen"_qs << true << u"~/chosen"_qs;
    QTest::newRow("read-only: the last folder chosen")
        << false << QString() << u"chosen"_qs << true << u"~/chosen"_qs;
    QTest::newRow("read-only: the last folder chosen is gone")
        << false << QString() << u"gone"_qs << true << u"~/Pictures"_qs;
    QTest::newRow("read-only: Pictures") << false << u"missing.png"_qs << QString() << true << u"~/Pictures"_qs;
    QTest::newRow("read-only: no Pictures folder") << false << QString() << QString() << false << u"~"_qs;
}

void TestPictureFiles::dialogFolder()
{
    QFETCH(bool, programFolderWritable);
    QFETCH(QString, typed);
    QFETCH(QString, lastChosen);
    QFETCH(bool, hasPictures);
    QFETCH(QString, expected);

    // Separate temporary folders stand for the program folder, a folder outside it and the home;
    // each is removed when the test returns.
    QTemporaryDir base;
    QTemporaryDir outside;
    QTemporaryDir home;
    QVERIFY(base.isValid() && outside.isValid() && home.isValid());
    // Opening for writing creates each picture as an empty file, after mkpath makes the pics
    // folder for the second.
    for (const QString &path : {base.filePath(u"me.png"_qs), base.filePath(u"pics/me.png"_qs),
                                outside.filePath(u"me.png"_qs)}) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile picture(path);
        QVERIFY(picture.open(QIODevice::WriteOnly));
    }
    // chosen always exists, while gone is never created, which gives the row whose last folder has
    // vanished.
    QVERIFY(QDir(home.path()).mkdir(u"chosen"_qs));
    if (hasPictures)
        QVERIFY(QDir(home.path()).mkdir(u"Pictures"_qs));
    // The Pictures folder and home are the test's own.
    const QByteArray usualHome = qgetenv("HOME");
    const QByteArray usualConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Redirecting XDG_CONFIG_HOME as well keeps user folder settings in the real config out of the
    // test.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_qs)));
    // The guard restores both variables on every exit, including failed checks and QSKIP, which
    // return from the function.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", usualHome);
        qputenv("XDG_CONFIG_HOME", usualConfig);
    });
    // Writable rows lock nothing; when this user can still write the locked folder, as
    // isReadOnly() reports, the read-only rows cannot be tested and are skipped.
    std::optional<card_test::ReadOnlyFolder> locked;
    if (!programFolderWritable) {
        locked.emplace(base.path());
        if (!locked->isReadOnly())
            QSKIP("the file system lets this user write any folder");
    }

    // @ becomes the absolute outside folder, so "@/me.png" names the picture that exists there.
    typed.replace(u'@', outside.path());
    // The base goes in as encoded bytes ending in '/'; an empty lastChosen becomes a null QString,
    // anything else an absolute path under home.
    const QString folder = card_editing::pictureDialogFolder(QFile::encodeName(base.path() + u'/'), typed,
                                                             lastChosen.isEmpty() ? QString() : home.filePath(lastChosen));
    // Each placeholder is replaced only at the start: "~/chosen" becomes the home path plus
    // "/chosen", and "base/pics/" the base path plus "/pics/".
    for (const auto &[placeholder, path] : {std::pair{u"base"_qs, base.path()}, std::pair{u"outside"_qs, outside.path()},
                                            std::pair{u"~"_qs, home.path()}}) {
        if (expected.startsWith(placeholder))
            expected = path + expected.mid(placeholder.size());
    }
    QCOMPARE(folder, expected);
}

// QTEST_GUILESS_MAIN runs with a QCoreApplication, as no widget is made here.
QTEST_GUILESS_MAIN(TestPictureFiles)
#include "test_picture_files.moc"

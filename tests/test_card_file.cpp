// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/card_file.h"
#include "card_window/edit_box.h"
#include "card_window/layout_table.h"
#include "card_window/pic_box.h"
#include "tests/card_fixture.h"
#include "tests/picture_fixtures.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace card_window;

namespace {

// Collects every edit box in grid order: grid rows from 1 to kGridRows, each with all kGridColumns
// columns, so grid row 0 is never included. textsOf and the round trip rely on this fixed order to
// compare two windows field by field.
QList<EditBox *> allFields(const CardWindow &window)
{
    QList<EditBox *> fields;
    for (int gridRow = 1; gridRow <= kGridRows; ++gridRow) {
        for (int column = 0; column < kGridColumns; ++column)
            fields.append(window.control<EditBox>(layoutRowAt({gridRow, column})));
    }
    return fields;
}

QStringList textsOf(const CardWindow &window)
{
    // The list follows allFields' order, so one QCOMPARE of two lists checks every field of two
    // windows at its own position.
    QStringList texts;
    for (const EditBox *field : allFields(window))
        texts.append(field->text());
    return texts;
}

EditBox *fieldAt(const CardWindow &window, std::size_t cardRow, GridColumn column)
{
    // The card row counts from 0, as the tests use it with 0 to 5, and fieldRowAt turns it and the
    // column into the control's row.
    return window.control<EditBox>(fieldRowAt(cardRow, column));
}

// Waits until no avatar is still loading, then draws the card.
QImage settledCard(CardWindow &window)
{
    // Waits on each avatar row's PicBox in turn. If any wait times out, the result is a null
    // image, so callers' isNull check or image compare fails instead of drawing a half-loaded
    // card.
    for (const AvatarRow &row : kAvatarRows) {
        const auto *box = window.control<PicBox>(row.box);
        if (!QTest::qWaitFor([box] { return !box->isLoading(); }))
            return {};
    }
    return window.cardImage();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, not only a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A card file with the values given; kMissing leaves a key out.
const QJsonValue kMissing(QJsonValue::Undefined);

QByteArray cardJson(const QJsonValue &format, const QJsonValue &version, const QJsonValue &rows)
{
    // Each argument given as kMissing, which is an Undefined value, is left out of the object, so
    // one bad-file case can drop a single key. For example, cardJson(kMissing, 1, sixRows()) gives
    // an object with only "version" and "rows".
    QJsonObject file;
    if (!format.isUndefined())
        file.insert(u"format"_qs, format);
    if (!version.isUndefined())
        file.insert(u"version"_qs, version);
    if (!rows.isUndefined())
        file.insert(u"rows"_qs, rows);
    return QJsonDocument(file).toJson();
}

QJsonArray sixRows(const QJsonValue &first = QJsonObject{})
{
    // The given first row is followed by empty objects up to six rows, so sixRows() is six empty
    // objects. Six is the row count the "卡片应有 6 行" case expects.
    QJsonArray rows{first};
    while (rows.size() < 6)
        rows.append(QJsonObject{});
    return rows;
}

QByteArray validCard(const QJsonValue &first = QJsonObject{})
{
    // Format "rating-card" and version 1 pass the header checks that badCardFiles exercises, so
    // only the first row's contents vary between tests.
    return cardJson(u"rating-card"_qs, 1, sixRows(first));
}

// Types the path into Qt's own dialog and takes it, as the user would.
void chooseInDialog(QFileDialog *dialog, const QString &path)
{
    // Looks the name box up by its object name inside the dialog's widget tree, which is there
    // only when Qt draws the dialog itself.
    auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
    QVERIFY(name);
    name->setText(path);
    // Accepting takes the typed name as the chosen file, the same path a click on the dialog's
    // button would take.
    static_cast<QDialog *>(dialog)->accept();
}

bool dropOn(QWidget *control, const QMimeData &data)
{
    // All three events are delivered at the control's centre.
    const QPoint at = control->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    // Each event is ignored before it is sent, so isAccepted afterwards reflects only the
    // control's own answer. The replay stops at the first step the control refuses.
    enter.ignore();
    QApplication::sendEvent(control, &enter);
    if (!enter.isAccepted())
        return false;
    // The move and the drop offer the same actions as the enter event, as a real drag would.
    QDragMoveEvent move(at, enter.possibleActions(), &data, Qt::LeftButton, {});
    move.ignore();
    QApplication::sendEvent(control, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, enter.possibleActions(), &data, Qt::LeftButton, {});
    drop.ignore();
    QApplication::sendEvent(control, &drop);
    return drop.isAccepted();
}

} // namespace

// Each test slot gets a fresh window from init that cleanup destroys. m_base holds the avatar
// pictures the window loads, and m_folder holds the card files, so saved card paths never sit
// inside the avatar base.
class TestCardFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip();
    void undoTakesBackEachField();
    void onlyDifferingFieldsAreWritten();
    void avatarFoundThroughTheSavedPath_data();
    void avatarFoundThroughTheSavedPath();
    void textsAsTypingLeavesThem_data();
    void textsAsTypingLeavesThem();
    void byteOrderMarkIsSkipped();
    void badCardFiles_data();
    void badCardFiles();
    void dialogsAndKeys();
    void saveAddsTheSuffix();
    void failedSaveSaysWhy();
    void droppedCardFileOpens_data();
    void droppedCardFileOpens();

private:
    CardWindow &window() const { return *m_card->window; }
    // The base directory the windows load avatars from, with "/".
    QByteArray base() const { return QFile::encodeName(m_base.path()) + '/'; }
    // Card files are named inside m_folder.
    QString path(const QString &name) const { return m_folder.filePath(name); }
    // Polls until a QMessageBox child of the window exists and returns it, or null if the wait
    // times out.
    QMessageBox *waitForBox() const;

    QTemporaryDir m_base;
    QTemporaryDir m_folder;
    std::unique_ptr<card_test::CardFixture> m_card;
};

void TestCardFile::initTestCase()
{
    QVERIFY(m_base.isValid());
    QVERIFY(m_folder.isValid());
    // Test mode points the Documents location at a test folder. The folder is created because
    // dialogsAndKeys expects the save dialog to start there.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    QVERIFY(QDir(m_base.path()).mkpath(u"pics"_qs));
    // Two 4×4 avatar pictures: one in a subfolder and one at the base, which the avatar path cases
    // resolve as relative names.
    QVERIFY(writeFile(m_base.filePath(u"pics/red.png"_qs),
                      fixtures::encodeRgbaPng(4, 4, [](int, int) { return 0xffd02020u; })));
    QVERIFY(writeFile(m_base.filePath(u"blue.png"_qs),
                      fixtures::encodeRgbaPng(4, 4, [](int x, int) { return x < 2 ? 0xff2020d0u : 0xff20d020u; })));
}

void TestCardFile::init()
{
    // Each window loads avatars relative to m_base. Waiting until it is exposed lets drawing and
    // key events reach it.
    m_card = card_test::buildCardWindow(base());
    QVERIFY(m_card->window);
    QVERIFY(QTest::qWaitForWindowExposed(m_card->window.get()));
}

void TestCardFile::cleanup()
{
    // Destroying the window also removes any dialog or box left open, so none leaks into the next
    // test.
    m_card.reset();
}

QMessageBox *TestCardFile::waitForBox() const
{
    QMessageBox *box = nullptr;
    // The assignment inside the lambda keeps the box that was found for the return value.
    return QTest::qWaitFor([&] { return (box = window().findChild<QMessageBox *>()) != nullptr; }) ? box : nullptr;
}

void TestCardFile::roundTrip()
{
    // Thirty different texts, typed, with pictures in two avatar fields.
    int n = 0;
    // Each field gets a distinct text, numbered from 1, with non-ASCII and '&' characters, so a
    // swapped or dropped field shows up in the text compare.
    for (EditBox *field : allFields(window())) {
        field->setFocus();
        card_test::typeText(field, u"第%1格 x&y"_qs.arg(++n));
    }
    // The two avatar fields name pictures relative to the base directory: one in a subfolder, one
    // directly in it.
    fieldAt(window(), 0, GridColumn::Avatar)->replaceTextAsEdit(u"pics/red.png"_qs);
    fieldAt(window(), 4, GridColumn::Avatar)->replaceTextAsEdit(u"blue.png"_qs);
    // JSON readers may take a leading U+FEFF for a byte order mark.
    fieldAt(window(), 2, GridColumn::Reason)->replaceTextAsEdit(u"\uFEFF开头"_qs);
    // The texts and the drawn card are taken after every edit, as the values the reopened window
    // must match.
    const QStringList texts = textsOf(window());
    const QImage card = settledCard(window());
    QVERIFY(!card.isNull());
    // A false result from writeCardFile means the write succeeded. In the same way, openCardFile
    // reports success as std::nullopt.
    QVERIFY(!window().cardFiles().writeCardFile(path(u"round.ratingcard"_qs)));

    // Opened into a window that shows the default card.
    auto fresh = card_test::buildCardWindow(base());
    QVERIFY(QTest::qWaitForWindowExposed(fresh->window.get()));
    // Only change events caused by the open are counted. Exactly 30 is expected, one for each
    // field, because every field differs from the default card.
    const int before = fresh->changeEvents;
    QCOMPARE(fresh->window->cardFiles().openCardFile(path(u"round.ratingcard"_qs)), std::nullopt);
    QCOMPARE(textsOf(*fresh->window), texts);
    QCOMPARE(fresh->changeEvents - before, 30);
    // The avatars load again from the saved names, so the card matches the original pixel for
    // pixel.
    QCOMPARE(settledCard(*fresh->window), card);
}

void TestCardFile::undoTakesBackEachField()
{
    EditBox *nickname = fieldAt(window(), 1, GridColumn::Nickname);
    EditBox *reason = fieldAt(window(), 5, GridColumn::Reason);
    nickname->setFocus();
    // The typed text gives the field an undo history from before the file was opened.
    QTest::keyClicks(nickname, "before");
    QVERIFY(writeFile(path(u"undo.ratingcard"_qs),
                      cardJson(u"rating-card"_qs, 1,
                               QJsonArray{QJsonObject{}, QJsonObject{{u"nickname"_qs, u"after"_qs}}, QJsonObject{},
                                          QJsonObject{}, QJsonObject{},
                                          QJsonObject{{u"reason"_qs, u"why"_qs}}})));
    // The file sets row 2's nickname and row 6's reason and leaves every other field empty.
    QCOMPARE(window().cardFiles().openCardFile(path(u"undo.ratingcard"_qs)), std::nullopt);
    QCOMPARE(nickname->text(), u"after");
    QCOMPARE(reason->text(), u"why");

    const int events = m_card->changeEvents;
    // One Ctrl+Z restores the typed text. Opening is therefore a single undo step per field and
    // sends one change event.
    QTest::keyClick(nickname, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(nickname->text(), u"before");
    QCOMPARE(m_card->changeEvents, events + 1);
    reason->setFocus();
    QTest::keyClick(reason, Qt::Key_Z, Qt::ControlModifier);
    // The reason field had no text before the open, so undoing the open empties it.
    QCOMPARE(reason->text(), QString());
}

void TestCardFile::onlyDifferingFieldsAreWritten()
{
    EditBox *coin = fieldAt(window(), 2, GridColumn::Coin);
    coin->setFocus();
    // Row 3's coin field gets "12", the value coin.ratingcard also holds.
    QTest::keyClicks(coin, "12");
    QVERIFY(writeFile(path(u"same.ratingcard"_qs), validCard()));
    QVERIFY(writeFile(path(u"coin.ratingcard"_qs),
                      cardJson(u"rating-card"_qs, 1,
                               QJsonArray{QJsonObject{}, QJsonObject{}, QJsonObject{{u"coin"_qs, u"12"_qs}},
                                          QJsonObject{}, QJsonObject{}, QJsonObject{}})));
    int events = m_card->changeEvents;
    QCOMPARE(window().cardFiles().openCardFile(path(u"coin.ratingcard"_qs)), std::nullopt);
    // A field whose text already equals the file's value is left alone and sends no change event.
    QCOMPARE(m_card->changeEvents, events);
    // The empty card clears the one field that holds a text.
    QCOMPARE(window().cardFiles().openCardFile(path(u"same.ratingcard"_qs)), std::nullopt);
    QCOMPARE(m_card->changeEvents, events + 1);
    QCOMPARE(coin->text(), QString());
}

void TestCardFile::avatarFoundThroughTheSavedPath_data()
{
    // Both paths in a row point into m_base. The field keeps the name if it finds a file, else
    // takes the saved path when that names a file, else keeps the name.
    QTest::addColumn<QString>("name");       // as saved
    QTest::addColumn<QString>("savedPath");  // relative to the base directory; absolute in the file
    QTest::addColumn<QString>("opened");     // what the field gets

    QTest::newRow("the name still finds its file") << u"blue.png"_qs << u"pics/red.png"_qs << u"blue.png"_qs;
    QTest::newRow("moved out of the program's folder")
        << u"old/red.png"_qs << u"pics/red.png"_qs << u"pics/red.png"_qs;
    QTest::newRow("the saved path finds nothing either") << u"old/red.png"_qs << u"gone/red.png"_qs
                                                         << u"old/red.png"_qs;
    // The saved path exists but is a directory, so it is not used and the name stays.
    QTest::newRow("the saved path names a folder") << u"old"_qs << u"pics"_qs << u"old"_qs;
    QTest::newRow("no saved path") << u"old/red.png"_qs << QString() << u"old/red.png"_qs;
}

void TestCardFile::avatarFoundThroughTheSavedPath()
{
    QFETCH(QString, name);
    QFETCH(QString, savedPath);
    QFETCH(QString, opened);

    const QString absolute = savedPath.isEmpty() ? QString() : m_base.filePath(savedPath);
    QVERIFY(writeFile(path(u"avatar.ratingcard"_qs),
                      validCard(QJsonObject{{u"avatar"_qs, name}, {u"avatarPath"_qs, absolute}})));
    QCOMPARE(window().cardFiles().openCardFile(path(u"avatar.ratingcard"_qs)), std::nullopt);
    QCOMPARE(fieldAt(window(), 0, GridColumn::Avatar)->text(), opened);
}

void TestCardFile::textsAsTypingLeavesThem_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("nickname");

    // The cut-off length is read from a default EditBox, so the expected texts follow whatever
    // length the field allows.
    const int most = EditBox().maxLength();
    QTest::newRow("unknown keys ignored") << QJsonObject{{u"nickname"_qs, u"名字"_qs}, {u"colour"_qs, 3}}
                                          << u"名字"_qs;
    // "\r\n" becomes a single space, and the tab and U+2028 become one space each, giving "a b c
    // d".
    QTest::newRow("line breaks and tabs made spaces")
        << QJsonObject{{u"nickname"_qs, u"a\r\nb\tc\u2028d"_qs}} << u"a b c d"_qs;
    QTest::newRow("too long, cut to what the field holds")
        << QJsonObject{{u"nickname"_qs, QString(most + 10, u'x')}} << QString(most, u'x');
    // most - 1 'x' plus an emoji stored as a two-unit surrogate pair is most + 1 units. Half the
    // pair would fit, but the whole pair is dropped.
    QTest::newRow("cut before a pair that does not fit whole")
        << QJsonObject{{u"nickname"_qs, QString(most - 1, u'x') + u"😀"_qs}} << QString(most - 1, u'x');
}

void TestCardFile::textsAsTypingLeavesThem()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, nickname);
    QVERIFY(writeFile(path(u"texts.ratingcard"_qs), validCard(row)));
    QCOMPARE(window().cardFiles().openCardFile(path(u"texts.ratingcard"_qs)), std::nullopt);
    QCOMPARE(fieldAt(window(), 0, GridColumn::Nickname)->text(), nickname);
}

void TestCardFile::byteOrderMarkIsSkipped()
{
    // "\xEF\xBB\xBF" is the UTF-8 byte order mark, written before otherwise valid JSON.
    QVERIFY(writeFile(path(u"bom.ratingcard"_qs), "\xEF\xBB\xBF" + validCard(QJsonObject{{u"heat"_qs, u"热"_qs}})));
    QCOMPARE(window().cardFiles().openCardFile(path(u"bom.ratingcard"_qs)), std::nullopt);
    QCOMPARE(fieldAt(window(), 0, GridColumn::Heat)->text(), u"热");
}

void TestCardFile::badCardFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row's file fails at a different check. The message names the failed check and the type
    // actually found.
    QTest::addColumn<QString>("reason"); // the start of what the box says

    const QString format = u"rating-card"_qs;
    QTest::newRow("not JSON") << QByteArray("name=me\n") << u"不是 JSON 文件：illegal value（第 1 字节）"_qs;
    // Removing the last 20 bytes leaves JSON that ends in the middle of a value.
    QTest::newRow("JSON cut short") << validCard().chopped(20) << u"不是 JSON 文件："_qs;
    // The byte 0xFF can never occur in UTF-8, so a string containing it is rejected as not JSON.
    QTest::newRow("text not UTF-8") << QByteArray("{\"format\": \"rating-card\xff\"}") << u"不是 JSON 文件："_qs;
    QTest::newRow("an array") << QByteArray("[1, 2]") << u"文件内容应为 JSON 对象，却是数组"_qs;
    QTest::newRow("no format name") << cardJson(kMissing, 1, sixRows()) << u"不是评分卡片文件：没有格式名“format”"_qs;
    QTest::newRow("another format") << cardJson(u"painting"_qs, 1, sixRows())
                                    << u"不是评分卡片文件：格式是“painting”，不是“rating-card”"_qs;
    QTest::newRow("format name a number") << cardJson(7, 1, sixRows()) << u"格式名“format”应为文本，却是数字"_qs;
    QTest::newRow("newer version") << cardJson(format, 2, sixRows())
                                   << u"卡片文件的版本 2 比这个程序能打开的版本 1 新"_qs;
    QTest::newRow("version a text") << cardJson(format, u"1"_qs, sixRows()) << u"版本“version”应为数字，却是文本"_qs;
    // A missing key is reported with the word "空缺" where a type name would stand.
    QTest::newRow("no version") << cardJson(format, kMissing, sixRows()) << u"版本“version”应为数字，却是空缺"_qs;
    QTest::newRow("version not whole") << cardJson(format, 0.5, sixRows())
                                       << u"卡片文件的版本 0.5 无效：应为正整数"_qs;
    QTest::newRow("rows an object") << cardJson(format, 1, QJsonObject{}) << u"卡片的行“rows”应为数组，却是对象"_qs;
    // The row count is checked before the rows' types, since these rows are numbers, not objects.
    QTest::newRow("five rows") << cardJson(format, 1, QJsonArray{1, 2, 3, 4, 5}) << u"卡片应有 6 行，却有 5 行"_qs;
    // Row numbers in the message count from 1: the second element is reported as row 2.
    QTest::newRow("row a text") << cardJson(format, 1, QJsonArray{QJsonObject{}, u"row"_qs, 3, 4, 5, 6})
                                << u"第 2 行应为对象，却是文本"_qs;
    QTest::newRow("nickname a number") << validCard(QJsonObject{{u"nickname"_qs, 8}})
                                       << u"第 1 行的“nickname”应为文本，却是数字"_qs;
    QTest::newRow("avatar path null") << validCard(QJsonObject{{u"avatarPath"_qs, QJsonValue::Null}})
                                      << u"第 1 行的“avatarPath”应为文本，却是null"_qs;
    // Valid JSON all the same: a card and then spaces.
    QTest::newRow("over 1 MB") << validCard() + QByteArray(1024 * 1024, ' ')
                               << u"文件大于 1 MB，不是评分卡片文件"_qs;
}

// Each case must leave the window as it was, with a single-line error box.
void TestCardFile::badCardFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    QVERIFY(writeFile(path(u"bad.ratingcard"_qs), bytes));
    EditBox *nickname = fieldAt(window(), 0, GridColumn::Nickname);
    nickname->setFocus();
    // A typed text gives the window a non-default state that a partial open would disturb.
    QTest::keyClicks(nickname, "kept");
    const QStringList texts = textsOf(window());
    const int events = m_card->changeEvents;

    // openCardFileOrSayWhy shows the failure in a box rather than returning it.
    window().cardFiles().openCardFileOrSayWhy(path(u"bad.ratingcard"_qs));
    QMessageBox *box = waitForBox();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), u"打开失败");
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QVERIFY2(box->text().startsWith(reason), qPrintable(box->text()));
    QVERIFY(!box->text().contains(u'\n'));
    // Neither the texts nor the change event count moved, so nothing of the bad file was applied.
    QCOMPARE(textsOf(window()), texts);
    QCOMPARE(m_card->changeEvents, events);
    box->accept();
    // The box must be gone before the next data row, or that row's waitForBox would find this one.
    QTRY_VERIFY(!window().findChild<QMessageBox *>());
}

void TestCardFile::dialogsAndKeys()
{
    // Shortcuts are sent to the window handle, so the window must be active first. Focus sits in
    // an edit box to show the keys reach the window instead of typing into the field. The result
    // is null if activation or the dialog never comes.
    const auto dialogAfter = [this](Qt::KeyboardModifiers modifiers, Qt::Key key) {
        QFileDialog *dialog = nullptr;
        window().activateWindow();
        if (!QTest::qWaitForWindowActive(&window()))
            return dialog;
        window().control<EditBox>(u"编辑框3"_qs)->setFocus();
        QTest::keyClick(window().windowHandle(), key, modifiers);
        return QTest::qWaitFor([&] { return (dialog = window().findChild<QFileDialog *>()) != nullptr; }) ? dialog
                                                                                                           : nullptr;
    };
    QFileDialog *save = dialogAfter(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S);
    QVERIFY(save);
    QCOMPARE(save->windowTitle(), u"保存卡片文件");
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(save->nameFilters(), QStringList{u"评分卡片 (*.ratingcard)"_qs});
    // The first save dialog starts in the test mode's Documents folder.
    QCOMPARE(QDir(save->directory()), QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    save->reject();
    // The save dialog must be gone before the open dialog is looked for, or findChild could return
    // the old one.
    QTRY_VERIFY(!window().findChild<QFileDialog *>());

    QFileDialog *open = dialogAfter(Qt::ControlModifier, Qt::Key_O);
    QVERIFY(open);
    QCOMPARE(open->windowTitle(), u"打开卡片文件");
    QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(open->nameFilters(), QStringList{u"评分卡片 (*.ratingcard)"_qs});
    open->reject();
    // The keys wrote nothing into the field.
    QCOMPARE(window().control<EditBox>(u"编辑框3"_qs)->text(), QString());
}

void TestCardFile::saveAddsTheSuffix()
{
    EditBox *heat = fieldAt(window(), 3, GridColumn::Heat);
    heat->setFocus();
    QTest::keyClicks(heat, "+5");
    // saveCardFile opens the save dialog, and the test fills it in.
    window().cardFiles().saveCardFile();
    auto *dialog = window().findChild<QFileDialog *>();
    QVERIFY(dialog);
    chooseInDialog(dialog, path(u"typed"_qs));
    // A name typed without a suffix is saved with ".ratingcard" added, and the file exists as soon
    // as the dialog accepts.
    QVERIFY(QFileInfo::exists(path(u"typed.ratingcard"_qs)));
    QTRY_VERIFY(!window().findChild<QFileDialog *>());

    // The next dialog starts where the last card file went, and opens it.
    heat->selectAll();
    QTest::keyClick(heat, Qt::Key_Delete);
    window().cardFiles().chooseCardFile();
    dialog = window().findChild<QFileDialog *>();
    QVERIFY(dialog);
    QCOMPARE(QDir(dialog->directory()), QDir(m_folder.path()));
    chooseInDialog(dialog, path(u"typed.ratingcard"_qs));
    QCOMPARE(heat->text(), u"+5");
}

void TestCardFile::failedSaveSaysWhy()
{
    window().cardFiles().saveCardFile();
    auto *dialog = window().findChild<QFileDialog *>();
    QVERIFY(dialog);
    // Not even root may create a file there; the dialog hands the name on as
    // it would.
    emit dialog->fileSelected(u"/sys/card.ratingcard"_qs);
    dialog->reject();
    QMessageBox *box = waitForBox();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), u"保存失败");
    // The failure text is not fixed, only required to say something.
    QVERIFY(!box->text().isEmpty());
    QVERIFY(!QFileInfo::exists(u"/sys/card.ratingcard"_qs));
    box->accept();
}

void TestCardFile::droppedCardFileOpens_data()
{
    QTest::addColumn<QString>("target");
    // Object names of a card picture, a label, a text field, an avatar field and an avatar, each
    // of which must take a dropped card file.
    QTest::newRow("on the card") << u"图片框1"_qs;
    QTest::newRow("on a label") << u"透明标签13"_qs;
    QTest::newRow("on a text field") << u"编辑框5"_qs;
    QTest::newRow("on an avatar field") << u"编辑框30"_qs;
    QTest::newRow("on an avatar") << u"图片框3"_qs;
}

void TestCardFile::droppedCardFileOpens()
{
    QFETCH(QString, target);
    // The suffix differs in case from ".ratingcard", and the file is still taken as a card file.
    QVERIFY(writeFile(path(u"Dropped.RatingCard"_qs), validCard(QJsonObject{{u"reason"_qs, u"dropped"_qs}})));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path(u"Dropped.RatingCard"_qs))});
    QVERIFY(dropOn(window().control<QWidget>(target), data));
    QCOMPARE(fieldAt(window(), 0, GridColumn::Reason)->text(), u"dropped");
    // The whole card comes from the file, so row 1's avatar field is empty as in the file.
    QCOMPARE(fieldAt(window(), 0, GridColumn::Avatar)->text(), QString());
}

QTEST_MAIN(TestCardFile)
#include "test_card_file.moc"

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_export.h"
#include "card_window/edit_box.h"
#include "card_window/frame_animator.h"
#include "card_window/pic_box.h"
#include "card_window/trans_label.h"
#include "tests/card_fixture.h"
#include "tests/gif_fixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace card_window;

namespace {

// Drives copying and saving the card through the keyboard, the context menu and Qt's own file
// dialog, then checks the files written, the dialogs shown and what is left in the target folder.
// Each test builds a fresh card window. The window shows a progress dialog during a save, so
// saveFinished() waits for that dialog to go. holdSaves() installs a step hook on the window's
// CardExport that parks each save step on the m_gate semaphore, so a test can act while a save is
// under way. cleanup() opens the gate each time, so no parked save is left waiting while the
// window is destroyed.
QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Types the path into Qt's own dialog and takes it, as the user would;
// selectFile() leaves the name alone while the name field has the focus.
void chooseInDialog(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
    // A QVERIFY failure here returns from this helper only; the calling test goes on with the
    // failure already recorded.
    QVERIFY(name);
    name->setText(path);
    static_cast<QDialog *>(dialog)->accept();
}

} // namespace

class TestCardSaving : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuShowsTheKeys();
    void keysWorkFromAnywhere_data();
    void keysWorkFromAnywhere();
    void saveDialog_data();
    void saveDialog();
    void savesThePng();
    void savesTheGif();
    void failedSaveSaysWhyAndLeavesNothing_data();
    void failedSaveSaysWhyAndLeavesNothing();
    void typedSuffix_data();
    void typedSuffix();
    void addedSuffixAsksBeforeReplacing_data();
    void addedSuffixAsksBeforeReplacing();
    void nextSaveStartsInTheLastFolder();
    void longSaveLeavesTheWindowAnswering();
    void cancelledSaveLeavesNothing_data();
    void cancelledSaveLeavesNothing();
    void accessibleCard();

private:
    CardWindow &window() const { return *m_card->window; }
    // Opens the save dialog with Ctrl+S, as the keyboard delivers it.
    QFileDialog *openSaveDialog();
    void animateAvatar();
    // Holds saves at their first step until openGate(): held() then says a
    // save has reached it.
    void holdSaves();
    // Each call consumes one release from a reached save step and gives up after 60 seconds, so a
    // save that never reaches a step fails the test instead of hanging it.
    bool held() { return m_held.tryAcquire(1, 60000); }
    // One release opens the gate; the hook passes it on to each later step, and holdSaves() drains
    // any surplus before the next hold.
    void openGate() { m_gate.release(); }
    // Waits until the save's worker has finished and its dialogs are gone.
    bool saveFinished();

    // One temporary folder serves the whole test case; tests that need an empty folder make their
    // own.
    QTemporaryDir m_folder;
    QSemaphore m_held;
    QSemaphore m_gate;
    std::unique_ptr<card_test::CardFixture> m_card;
};

void TestCardSaving::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QStandardPaths::setTestModeEnabled(true);
    // Test mode moves the standard locations away from the user's own; the Pictures folder is
    // created because saveDialog() expects the dialog to open in it.
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
}

void TestCardSaving::init()
{
    m_card = card_test::buildCardWindow();
    QVERIFY(m_card->window);
    QVERIFY(QTest::qWaitForWindowExposed(m_card->window.get()));
}

void TestCardSaving::cleanup()
{
    // The gate is opened first, so a save parked in the step hook can run to its end before the
    // window is released.
    openGate();
    if (QMenu *menu = openMenu())
        menu->close();
    m_card.reset();
    // Waits until no modal dialog is left, so a message box or file dialog from this test cannot
    // take the next test's keys.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeModalWidget());
}

QFileDialog *TestCardSaving::openSaveDialog()
{
    QTest::keyClick(window().windowHandle(), Qt::Key_S, Qt::ControlModifier);
    QFileDialog *dialog = nullptr;
    // On timeout the null return makes the caller's QVERIFY(dialog) fail.
    if (!QTest::qWaitFor([&] { return (dialog = window().findChild<QFileDialog *>()) != nullptr; }))
        return nullptr;
    return dialog;
}

void TestCardSaving::animateAvatar()
{
    auto *box = window().control<PicBox>(u"图片框4");
    box->setPicture(gif_fixtures::colourCycle(2, 10, 4));
    QVERIFY(box->animator());
}

void TestCardSaving::holdSaves()
{
    // Both semaphores are drained first, so releases left over from an earlier save cannot make
    // held() pass or open the gate early.
    m_held.acquire(m_held.available());
    m_gate.acquire(m_gate.available());
    window().findChild<CardExport *>()->setStepHook([this] {
        // Runs for each save step in whichever thread performs the save: it reports the step
        // before waiting at the gate.
        m_held.release();
        // Once open, the gate stays open for every later step. A save that
        // held up the GUI thread would pass after a while, and fail the test
        // rather than hang it.
        if (m_gate.tryAcquire(1, 60000))
            m_gate.release();
    });
}

bool TestCardSaving::saveFinished()
{
    return QTest::qWaitFor([&] { return !window().findChild<QProgressDialog *>(); });
}

void TestCardSaving::menuShowsTheKeys()
{
    QTest::mouseClick(window().windowHandle(), Qt::RightButton, {}, QPoint(300, 40));
    QMenu *menu = openMenu();
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions[0]->text(), u"复制卡片图片");
    QCOMPARE(actions[0]->shortcut(), QKeySequence(u"Ctrl+Shift+C"_qs));
    QCOMPARE(actions[1]->text(), u"保存卡片图片…");
    QCOMPARE(actions[1]->shortcut(), QKeySequence(u"Ctrl+S"_qs));
    QCOMPARE(actions[2]->text(), u"保存卡片文件…");
    QCOMPARE(actions[2]->shortcut(), QKeySequence(u"Ctrl+Shift+S"_qs));
    QCOMPARE(actions[3]->text(), u"打开卡片文件…");
    QCOMPARE(actions[3]->shortcut(), QKeySequence(u"Ctrl+O"_qs));
}

void TestCardSaving::keysWorkFromAnywhere_data()
{
    QTest::addColumn<QString>("focus"); // empty: no field has the focus
    QTest::newRow("nickname field") << u"编辑框1"_qs;
    QTest::newRow("coin field") << u"编辑框9"_qs;
    QTest::newRow("reason field") << u"编辑框19"_qs;
    QTest::newRow("avatar field") << u"编辑框30"_qs;
    QTest::newRow("no field") << QString();
}

void TestCardSaving::keysWorkFromAnywhere()
{
    QFETCH(QString, focus);
    if (focus.isEmpty()) {
        if (QWidget *focused = window().focusWidget())
            focused->clearFocus();
    } else {
        window().control<EditBox>(focus)->setFocus();
        QTest::keyClicks(window().control<EditBox>(focus), "ab");
    }
    // Change events are counted before the shortcuts, so any text the keys typed into the field
    // would show up as an extra event below.
    const int events = m_card->changeEvents;

    QApplication::clipboard()->clear();
    QTest::keyClick(window().windowHandle(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+C must copy the card image itself, whatever has the focus; both sides are
    // compared in the same pixel format.
    QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), window().cardImage());

    QFileDialog *dialog = openSaveDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"保存卡片图片");
    dialog->reject();
    // The keys wrote nothing into the field.
    QCOMPARE(m_card->changeEvents, events);
    if (!focus.isEmpty())
        QCOMPARE(window().control<EditBox>(focus)->text(), u"ab");
}

void TestCardSaving::saveDialog_data()
{
    QTest::addColumn<bool>("animated");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("still card") << false << QStringList{u"PNG 图片 (*.png)"_qs} << u"评分卡片.png"_qs;
    QTest::newRow("animated avatar") << true << QStringList{u"动态 GIF (*.gif)"_qs, u"PNG 图片 (*.png)"_qs}
                                     << u"评分卡片.gif"_qs;
}

void TestCardSaving::saveDialog()
{
    QFETCH(bool, animated);
    QFETCH(QStringList, filters);
    QFETCH(QString, proposed);

    if (animated)
        animateAvatar();
    QFileDialog *dialog = openSaveDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->nameFilters(), filters);
    // A still card offers PNG alone; an animated avatar puts GIF first, selects it and proposes a
    // .gif name.
    QCOMPARE(dialog->selectedNameFilter(), filters.first());
    QCOMPARE(QDir(dialog->directory()), QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), proposed);
    // An existing file is replaced only after the dialog asked.
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    dialog->reject();
}

void TestCardSaving::savesThePng()
{
    window().control<EditBox>(u"编辑框2"_qs)->setFocus();
    card_test::typeText(window().control<EditBox>(u"编辑框2"_qs), u"保存的人");
    QFileDialog *dialog = openSaveDialog();
    QVERIFY(dialog);
    const QString path = m_folder.filePath(u"card.png"_qs);
    chooseInDialog(dialog, path);
    // The file is read only after saveFinished(), so it is complete; the absence of a message box
    // shows the save reported no error.
    QVERIFY(saveFinished());

    const QImage saved(path);
    QCOMPARE(saved.size(), QSize(kCardWidth, kCardHeight));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), window().cardImage());
    QVERIFY(!window().findChild<QMessageBox *>());
}

void TestCardSaving::savesTheGif()
{
    animateAvatar();
    QFileDialog *dialog = openSaveDialog();
    QVERIFY(dialog);
    const QString path = m_folder.filePath(u"card.gif"_qs);
    chooseInDialog(dialog, path);
    QVERIFY(saveFinished());

    QImageReader reader(path, "gif");
    QVERIFY(reader.canRead());
    QCOMPARE(reader.size(), QSize(kCardWidth, kCardHeight));
    // More than one frame shows the avatar's animation went into the file, not a single still
    // image.
    QVERIFY(reader.imageCount() > 1);
}

void TestCardSaving::failedSaveSaysWhyAndLeavesNothing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("missing folder") << m_folder.filePath(u"missing"_qs);
    // Not even root may create a file there.
    QTest::newRow("folder nobody can write") << u"/sys"_qs;
}

void TestCardSaving::failedSaveSaysWhyAndLeavesNothing()
{
    QFETCH(QString, folder);
    // Entries are listed before the attempt and compared after, so a stray or partial file fails
    // the test. For the missing folder both lists are empty, and any folder the save created would
    // add entries.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    QFileDialog *dialog = openSaveDialog();
    QVERIFY(dialog);
    // The dialog itself refuses a missing folder; the file name is handed on
    // as the dialog would.
    emit dialog->fileSelected(folder + u"/card.png"_qs);
    // The save is expected to go on after the reject, because the name already arrived through
    // fileSelected.
    dialog->reject();
    QVERIFY(saveFinished());

    QMessageBox *box = window().findChild<QMessageBox *>();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), u"保存失败");
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QVERIFY(!box->text().isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    box->accept();
}

void TestCardSaving::typedSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");

    const QString gif = u"动态 GIF (*.gif)"_qs;
    const QString png = u"PNG 图片 (*.png)"_qs;
    // The rows pin the suffix rule: a typed .png or .gif, in any letter case, decides the format
    // whatever the filter says. Any other name gets the chosen filter's suffix appended. A
    // trailing dot takes the suffix without doubling, so x. becomes x.png.
    QTest::newRow("no suffix, GIF chosen") << u"a"_qs << gif << u"a.gif"_qs << QByteArray("gif");
    QTest::newRow("no suffix, PNG chosen") << u"a"_qs << png << u"a.png"_qs << QByteArray("png");
    QTest::newRow("typed png beats the GIF filter") << u"a.png"_qs << gif << u"a.png"_qs << QByteArray("png");
    QTest::newRow("typed GIF beats the PNG filter") << u"a.GIF"_qs << png << u"a.GIF"_qs << QByteArray("gif");
    QTest::newRow("jpg gets the GIF suffix") << u"x.jpg"_qs << gif << u"x.jpg.gif"_qs << QByteArray("gif");
    QTest::newRow("jpg gets the PNG suffix") << u"x.jpg"_qs << png << u"x.jpg.png"_qs << QByteArray("png");
    QTest::newRow("a trailing dot takes the suffix") << u"x."_qs << png << u"x.png"_qs << QByteArray("png");
}

void TestCardSaving::typedSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);

    QTemporaryDir folder;
    // The avatar is animated so that both the GIF and the PNG filters are offered.
    animateAvatar();
    QFileDialog *dialog = openSaveDialog();
    QVERIFY(dialog);
    // As the user's choice in the type list does.
    dialog->selectNameFilter(filter);
    emit dialog->filterSelected(filter);
    chooseInDialog(dialog, folder.filePath(typed));
    QVERIFY(saveFinished());

    // Exactly one file is written, under the expected name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(QImageReader(folder.filePath(written)).format(), format);
    QVERIFY(!window().findChild<QMessageBox *>());
}

void TestCardSaving::addedSuffixAsksBeforeReplacing_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("replace") << QMessageBox::Yes;
    QTest::newRow("keep") << QMessageBox::No;
}

void TestCardSaving::addedSuffixAsksBeforeReplacing()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QTemporaryDir folder;
    // Only the name with the added suffix exists beforehand, as a 3-byte file. The typed x.jpg
    // does not exist, so the question must come from the save itself and name x.jpg.png.
    const QString path = folder.filePath(u"x.jpg.png"_qs);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QFileDialog *dialog = openSaveDialog();
    QVERIFY(dialog);
    chooseInDialog(dialog, folder.filePath(u"x.jpg"_qs));

    QMessageBox *ask = window().findChild<QMessageBox *>();
    QVERIFY(ask);
    QVERIFY(ask->text().contains(u"x.jpg.png"));
    ask->button(answer)->click();
    QVERIFY(saveFinished());
    if (answer == QMessageBox::Yes)
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), window().cardImage());
    else
        QCOMPARE(QFile(path).size(), 3);
}

void TestCardSaving::nextSaveStartsInTheLastFolder()
{
    QTemporaryDir folder;
    QFileDialog *dialog = openSaveDialog();
    QVERIFY(dialog);
    chooseInDialog(dialog, folder.filePath(u"card.png"_qs));
    QVERIFY(saveFinished());
    // The dialog must be gone and the window active again, because Ctrl+S is sent to the window's
    // own platform window.
    QTRY_VERIFY(!window().findChild<QFileDialog *>());
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));

    dialog = openSaveDialog();
    QVERIFY(dialog);
    // The second dialog starts in the folder of the previous save, not in the Pictures folder.
    QCOMPARE(QDir(dialog->directory()), QDir(folder.path()));
    dialog->reject();
}

void TestCardSaving::longSaveLeavesTheWindowAnswering()
{
    // The card as the user confirms the save is the card saved.
    const QString path = m_folder.filePath(u"held.png"_qs);
    QFile::remove(path);
    holdSaves();
    QFileDialog *dialog = openSaveDialog();
    QVERIFY(dialog);
    // Captured before accepting: the saved file must equal this image even though the card changes
    // while the save is held.
    const QImage confirmed = window().cardImage();
    chooseInDialog(dialog, path);
    QVERIFY(held());

    // The save is held on its worker, and the window goes on: a posted event
    // is handled, typing reaches the card, the progress dialog shows.
    bool posted = false;
    // A queued call runs only when the GUI thread's event loop turns, so this shows the loop is
    // not blocked by the held save.
    QMetaObject::invokeMethod(&window(), [&posted] { posted = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(posted);
    auto *nickname = window().control<EditBox>(u"编辑框1"_qs);
    nickname->setFocus();
    QTest::keyClicks(nickname, "later");
    QVERIFY(window().control<TransLabel>(u"透明标签13")->caption().endsWith(u"later"));
    auto *progress = window().findChild<QProgressDialog *>();
    QVERIFY(progress);
    QTRY_VERIFY(progress->isVisible());
    // Nothing is written while the save waits at its first step.
    QVERIFY(!QFile::exists(path));

    openGate();
    QVERIFY(saveFinished());
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), confirmed);
    // The typed text changed the card, so matching confirmed rather than the current card shows
    // the image was taken when the save was confirmed.
    QVERIFY(confirmed != window().cardImage());
}

void TestCardSaving::cancelledSaveLeavesNothing_data()
{
    QTest::addColumn<bool>("animated");
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << false << u"card.png"_qs;
    QTest::newRow("GIF") << true << u"card.gif"_qs;
}

void TestCardSaving::cancelledSaveLeavesNothing()
{
    QFETCH(bool, animated);
    QFETCH(QString, name);
    QTemporaryDir folder;
    if (animated)
        animateAvatar();
    holdSaves();
    QFileDialog *dialog = openSaveDialog();
    QVERIFY(dialog);
    chooseInDialog(dialog, folder.filePath(name));
    QVERIFY(held());

    auto *progress = window().findChild<QProgressDialog *>();
    QVERIFY(progress);
    auto *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel);
    // Cancel is clicked while the save is parked; the gate is then opened so the save can go on
    // past the cancel.
    cancel->click();
    openGate();
    QVERIFY(saveFinished());

    // Hidden and system entries are included, so no partial file may be left behind under any
    // name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!window().findChild<QMessageBox *>());
}

void TestCardSaving::accessibleCard()
{
    auto *card = window().control<QWidget>(u"图片框1");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), u"评分卡片");
    // rowOf() reads the description again on each call, so it sees captions changed later in the
    // test.
    const auto rowOf = [&](int row) { return accessible->text(QAccessible::Description).split(u'\n').value(row); };
    // The description splits into six lines on newlines; only row index 1 is checked in detail.
    QCOMPARE(accessible->text(QAccessible::Description).split(u'\n').size(), 6);

    const auto caption = [&](const char16_t *label) { return window().control<TransLabel>(QStringView(label))->caption(); };
    // Row index 1 is built from 透明标签14, 透明标签2, 透明标签8 and 透明标签19, in that order.
    QCOMPARE(rowOf(1), u"第2行：昵称 "_qs + caption(u"透明标签14") + u"，Qarnelo币 "_qs + caption(u"透明标签2")
                           + u"，热心值 "_qs + caption(u"透明标签8") + u"，理由 "_qs + caption(u"透明标签19"));

    // Kept current as the captions change.
    EditBox *nickname = window().control<EditBox>(u"编辑框2"_qs);
    nickname->setFocus();
    // Selecting all first makes the typed text replace the field's contents, so the row must start
    // and end with exactly the new texts.
    nickname->selectAll();
    card_test::typeText(nickname, u"新名字");
    EditBox *reason = window().control<EditBox>(u"编辑框23"_qs);
    reason->setFocus();
    reason->selectAll();
    QTest::keyClicks(reason, "thanks");
    QVERIFY(rowOf(1).startsWith(u"第2行：昵称 新名字，"));
    QVERIFY(rowOf(1).endsWith(u"，理由 thanks"));
}

QTEST_MAIN(TestCardSaving)
#include "test_card_saving.moc"

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/qt_translation.h"
#include "card_window/edit_box.h"
#include "card_window/trans_label.h"
#include "tests/card_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTestEventList>
#include <QtTest>

using card_window::EditBox;

// The card window is rebuilt before every test and dropped after it, so focus, field texts and the
// change-event counter start fresh each time.
class EditBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noChangeEventWhileBuilding();
    void changeEvents_data();
    void changeEvents();
    void tabCycle_data();
    void tabCycle();
    void tabbingInNeverSelectsAll();
    void selectionHiddenWhileUnfocused();
    void focusRememberedAcrossDeactivation();
    void pressesOnTheFrameKeepTheCaret_data();
    void pressesOnTheFrameKeepTheCaret();
    void textLineDrawnInsideEditingArea();
    void minimumHeight();
    void sunkenEdgeAndWhiteInside();
    void accessibleNames_data();
    void accessibleNames();
    void singleLineText_data();
    void singleLineText();
    void pastedLineBreaksBecomeSpaces_data();
    void pastedLineBreaksBecomeSpaces();
    void pasteIsUndoneOnItsOwn_data();
    void pasteIsUndoneOnItsOwn();
    void editingMenuInTheLocaleLanguage_data();
    void editingMenuInTheLocaleLanguage();
    void editingMenuInTheSystemLanguage();

private:
    EditBox *field(const char *name) const;
    QWidget *focused() const { return QApplication::focusWidget(); }
    static QAction *editingMenuAction(EditBox *box, const QString &text);

    std::unique_ptr<card_test::CardFixture> m_card;
};

void EditBoxTest::init()
{
    // A waited-for active window is needed before any test can rely on QApplication::focusWidget
    // pointing into the card.
    m_card = card_test::buildCardWindow();
    QVERIFY(m_card->window);
    QVERIFY(QTest::qWaitForWindowActive(m_card->window.get()));
}

void EditBoxTest::cleanup()
{
    m_card.reset();
}

// Looks up a field by its object name, given as a UTF-8 literal such as "编辑框1".
EditBox *EditBoxTest::field(const char *name) const
{
    return m_card->window->control<EditBox>(QString::fromUtf8(name));
}

// Filling and laying out the fields must not count as edits. Focus must start in 编辑框1, and every
// field must be empty with its caret at 0.
void EditBoxTest::noChangeEventWhileBuilding()
{
    QCOMPARE(m_card->changeEvents, 0);
    QCOMPARE(focused(), field("编辑框1"));
    for (EditBox *box : m_card->window->tabOrder()) {
        QVERIFY(box->text().isEmpty());
        QVERIFY(!box->hasSelectedText());
        QCOMPARE(box->cursorPosition(), 0);
    }
    QCOMPARE(m_card->window->control<card_window::TransLabel>(u"透明标签2")->caption(), QStringLiteral("+ 9999"));
}

// Each row lists keys sent to the empty field 编辑框11, the change events they must raise and the
// text left behind.
void EditBoxTest::changeEvents_data()
{
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<int>("expectedEvents");
    QTest::addColumn<QString>("expectedText");

    QTestEventList typed;
    typed.addKeyClicks("8a");
    QTest::newRow("one per typed character") << typed << 2 << "8a";

    // Three typed keys give three events, and typing over the selection is one replacement event,
    // for 4 in all.
    QTestEventList replaced;
    replaced.addKeyClicks("abc");
    replaced.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    replaced.addKeyClick(Qt::Key_X);
    QTest::newRow("select all and type") << replaced << 4 << "x";

    QTestEventList pasted;
    pasted.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    // The whole clipboard text arrives as a single change.
    QTest::newRow("paste") << pasted << 1 << "粘贴的 text";

    QTestEventList undone;
    undone.addKeyClicks("ab");
    undone.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    // The two typed keys give 2 events, and one Ctrl+Z undoes both together as a third event,
    // leaving the field empty.
    QTest::newRow("undo") << undone << 3 << "";

    QTestEventList cut;
    cut.addKeyClicks("ab");
    cut.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    cut.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    // Shift+Left selects "b" and cutting it is the third event.
    QTest::newRow("cut") << cut << 3 << "a";

    QTestEventList deleted;
    deleted.addKeyClicks("ab");
    deleted.addKeyClick(Qt::Key_Home);
    deleted.addKeyClick(Qt::Key_Delete);
    deleted.addKeyClick(Qt::Key_End);
    deleted.addKeyClick(Qt::Key_Backspace);
    // Delete at Home removes "a" (event 3) and Backspace at End removes "b" (event 4).
    QTest::newRow("delete and backspace") << deleted << 4 << "";

    QTestEventList moves;
    moves.addKeyClicks("ab");
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Shift})
        moves.addKeyClick(key);
    moves.addKeyClick(Qt::Key_Home, Qt::ShiftModifier);
    moves.addKeyClick(Qt::Key_C, Qt::ControlModifier);
    // Caret moves, selection and copy change no text, so only the two typed characters count.
    QTest::newRow("caret and selection moves, copy") << moves << 2 << "ab";

    QTestEventList nothingChanges;
    nothingChanges.addKeyClick(Qt::Key_Backspace);
    nothingChanges.addKeyClick(Qt::Key_Delete);
    nothingChanges.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    nothingChanges.addKeyClick(Qt::Key_Return);
    // On an empty field these keys have nothing to remove or undo, and Return does not add a line.
    QTest::newRow("keys that change nothing") << nothingChanges << 0 << "";

    QTestEventList tabbing;
    tabbing.addKeyClick(Qt::Key_Tab);
    tabbing.addKeyClick(Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::newRow("tab away and back") << tabbing << 0 << "";
}

void EditBoxTest::changeEvents()
{
    QFETCH(QTestEventList, events);
    QFETCH(int, expectedEvents);
    QFETCH(QString, expectedText);

    // Set for the paste row; the other rows never read it.
    QApplication::clipboard()->setText(QStringLiteral("粘贴的 text"));
    EditBox *coin = field("编辑框11");
    coin->setFocus();
    QCOMPARE(focused(), coin);
    // Tab goes to the window's filter, so every event goes to the focused field.
    for (QTestEvent *event : events)
        event->simulate(focused());
    QCOMPARE(m_card->changeEvents, expectedEvents);
    QCOMPARE(coin->text(), expectedText);
}

void EditBoxTest::tabCycle_data()
{
    QTest::addColumn<bool>("forward");
    QTest::newRow("Tab") << true;
    QTest::newRow("Shift+Tab") << false;
}

// The expected order runs 1 to 6 and then each further group of six backwards: 12 to 7, 18 to 13,
// 24 to 19, 30 to 25. Shift+Tab reverses all but the starting field, so it goes 1, 25, 26, and so
// on. Thirty steps visit every field and come back to the start, which makes 31 names to compare.
void EditBoxTest::tabCycle()
{
    QFETCH(bool, forward);
    QStringList expected;
    for (int number : {1, 2, 3, 4, 5, 6, 12, 11, 10, 9, 8, 7, 18, 17, 16, 15, 14, 13, 24, 23, 22, 21, 20, 19, 30,
                       29, 28, 27, 26, 25})
        expected.append(QStringLiteral("编辑框%1").arg(number));
    if (!forward)
        std::reverse(expected.begin() + 1, expected.end());
    expected.append(expected.first());

    QStringList visited{focused()->objectName()};
    for (int step = 0; step < 30; ++step) {
        if (forward)
            QTest::keyClick(focused(), Qt::Key_Tab);
        else
            QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        visited.append(focused()->objectName());
    }
    QCOMPARE(visited, expected);
    QCOMPARE(m_card->changeEvents, 0);
}

// Coming back with Shift+Tab must leave the caret where typing left it, at 5, the length of
// "first", rather than selecting the whole text.
void EditBoxTest::tabbingInNeverSelectsAll()
{
    QTest::keyClicks(focused(), "first");
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClicks(focused(), "second");
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    EditBox *nickname = field("编辑框1");
    QCOMPARE(focused(), nickname);
    QVERIFY(!nickname->hasSelectedText());
    QCOMPARE(nickname->cursorPosition(), 5);
}

// After "hello" and one Left, the caret is at 4, and two Shift+Left select "ll" from 2 to 4.
void EditBoxTest::selectionHiddenWhileUnfocused()
{
    EditBox *nickname = field("编辑框1");
    QTest::keyClicks(nickname, "hello");
    QTest::keyClick(nickname, Qt::Key_Left);
    QTest::keyClick(nickname, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(nickname, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(nickname->selectedText(), QStringLiteral("ll"));

    QTest::keyClick(nickname, Qt::Key_Tab);
    QVERIFY(!nickname->hasSelectedText());

    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), nickname);
    QCOMPARE(nickname->selectedText(), QStringLiteral("ll"));
    // The caret is back at the start of a selection made leftwards, so
    // extending it goes on leftwards.
    QCOMPARE(nickname->cursorPosition(), 2);
    QTest::keyClick(nickname, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(nickname->selectedText(), QStringLiteral("ell"));
    // Only the five typed characters changed text; focus moves and selection changes add none.
    QCOMPARE(m_card->changeEvents, 5);
}

// Shift+Home from the end of "88" selects both characters. The selection must vanish while another
// window is active and come back along with the focus.
void EditBoxTest::focusRememberedAcrossDeactivation()
{
    EditBox *coin = field("编辑框11");
    coin->setFocus();
    QTest::keyClicks(coin, "88");
    QTest::keyClick(coin, Qt::Key_Home, Qt::ShiftModifier);

    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!coin->hasSelectedText());

    m_card->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_card->window.get()));
    QCOMPARE(focused(), coin);
    QCOMPARE(coin->selectedText(), QStringLiteral("88"));
    QCOMPARE(m_card->changeEvents, 2);
}

// Presses on the 2-pixel frame, or in the bands that a taller field leaves around its centred text
// line, must not move the caret. Only a press on the line itself does.
void EditBoxTest::pressesOnTheFrameKeepTheCaret_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("caretMoves");

    QTest::newRow("21 high, top edge") << 21 << 0 << false;
    QTest::newRow("21 high, bottom edge") << 21 << 20 << false;
    QTest::newRow("21 high, text line") << 21 << 10 << true;
    QTest::newRow("41 high, band above the line") << 41 << 5 << false;
    QTest::newRow("41 high, band below the line") << 41 << 35 << false;
    QTest::newRow("41 high, text line") << 41 << 20 << true;
}

// The field is focused and typed into, so the caret starts at the end of "some words here", and a
// press near x = 8 on the line would move it towards the start.
void EditBoxTest::pressesOnTheFrameKeepTheCaret()
{
    QFETCH(int, height);
    QFETCH(int, y);
    QFETCH(bool, caretMoves);

    EditBox *reason = field("编辑框24");
    reason->resize(reason->width(), height);
    reason->setFocus();
    QTest::keyClicks(reason, "some words here");
    const int end = reason->cursorPosition();

    const QPoint nearStart(8, y);
    QTest::mouseClick(reason, Qt::LeftButton, {}, nearStart);
    // A drag from the same point selects only when it starts on the text line.
    QCOMPARE(reason->cursorPosition() != end, caretMoves);
    // Dragging from the press does not select either.
    QTest::mousePress(reason, Qt::LeftButton, {}, nearStart);
    QTest::mouseMove(reason, QPoint(reason->width() - 8, y));
    QTest::mouseRelease(reason, Qt::LeftButton, {}, QPoint(reason->width() - 8, y));
    QCOMPARE(reason->hasSelectedText(), caretMoves);
    // A double click selects a word only on the line as well.
    QTest::mouseDClick(reason, Qt::LeftButton, {}, nearStart);
    QCOMPARE(reason->hasSelectedText(), caretMoves);
}

// Grabs the field empty and after typing, so any changed pixel is ink from the text.
void EditBoxTest::textLineDrawnInsideEditingArea()
{
    EditBox *reason = field("编辑框24");
    reason->resize(reason->width(), 41);
    const QImage empty = reason->grab().toImage();
    card_test::typeText(reason, u"Wgjy|吴");
    const QImage typed = reason->grab().toImage();

    const QRect line = reason->editingRect();
    QCOMPARE(line.top(), 2 + (37 - line.height()) / 2);
    int inkTop = -1;
    int inkBottom = -1;
    // For each row the first changed pixel marks ink. inkTop keeps the first such row and
    // inkBottom the last.
    for (int y = 0; y < typed.height(); ++y) {
        for (int x = 0; x < typed.width(); ++x) {
            if (typed.pixel(x, y) != empty.pixel(x, y)) {
                if (inkTop < 0)
                    inkTop = y;
                inkBottom = y;
                break;
            }
        }
    }
    QVERIFY(inkTop >= line.top());
    QVERIFY(inkBottom <= line.bottom());
    // Centred by the line height: the ink is not pushed to either end.
    QVERIFY(inkTop > 2 + 4);
    QVERIFY(inkBottom < 41 - 2 - 4);
}

void EditBoxTest::minimumHeight()
{
    // A standalone box, apart from the card, shows the clamping on its own.
    EditBox box;
    // The least height is the bounding height of a CJK glyph plus 4. A request for 8 is raised to
    // it, while position and width stay as asked.
    const int least = box.fontMetrics().boundingRect(QStringLiteral("吴")).height() + 4;
    box.setGeometry(10, 20, 72, 8);
    QCOMPARE(box.geometry(), QRect(10, 20, 72, least));
    // The layout's 21-pixel fields keep their height with the card's face.
    QVERIFY(least <= 21);
    for (EditBox *laidOut : m_card->window->tabOrder())
        QCOMPARE(laidOut->height(), 21);
}

// Checks the sunken frame: the outer top-left edge is grey 128, the inner is 64, the outer
// bottom-right is white, and the inner bottom-right is the button colour. Everything inside is
// white.
void EditBoxTest::sunkenEdgeAndWhiteInside()
{
    EditBox *coin = field("编辑框11");
    QCOMPARE(coin->cursor().shape(), Qt::IBeamCursor);
    // Not focused, so no caret is drawn.
    const QImage pixels = card_test::backingStorePixels(m_card->window.get(), card_test::windowRectOf(coin));
    // The right and bottom indices are the last column and row of the captured field.
    const int right = pixels.width() - 1;
    const int bottom = pixels.height() - 1;
    QCOMPARE(QColor(pixels.pixel(0, 0)), QColor(128, 128, 128));
    QCOMPARE(QColor(pixels.pixel(1, 1)), QColor(64, 64, 64));
    QCOMPARE(QColor(pixels.pixel(right, bottom)), QColor(Qt::white));
    QCOMPARE(QColor(pixels.pixel(right - 1, bottom - 1)), QApplication::palette().color(QPalette::Button));
    // The interior runs from 2 to right - 2 and bottom - 2, skipping both frame rings.
    for (int y = 2; y < bottom - 1; ++y) {
        for (int x = 2; x < right - 1; ++x)
            QCOMPARE(QColor(pixels.pixel(x, y)), QColor(Qt::white));
    }
}

// Each row pairs a field's object name with its expected accessible name.
void EditBoxTest::accessibleNames_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("avatar, row 1") << "编辑框30" << "第1行 图标";
    QTest::newRow("nickname, row 1") << "编辑框1" << "第1行 昵称";
    QTest::newRow("coin, row 2") << "编辑框11" << "第2行 Qarnelo币";
    QTest::newRow("heat, row 6") << "编辑框13" << "第6行 热心值";
    QTest::newRow("reason, row 5") << "编辑框20" << "第5行 理由";
}

// Beyond the sampled rows, all 30 fields in the tab order must have distinct names.
void EditBoxTest::accessibleNames()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QCOMPARE(m_card->window->control<EditBox>(field)->accessibleName(), name);

    QSet<QString> names;
    for (EditBox *box : m_card->window->tabOrder())
        names.insert(box->accessibleName());
    QCOMPARE(names.size(), 30);
}

// Opens the field's editing menu as a right click does and returns its
// action with the text, shortcut aside.
QAction *EditBoxTest::editingMenuAction(EditBox *box, const QString &text)
{
    // The centre of the editing rect is used so the event lands on the text line, where the field
    // reacts. The menu opens as a popup, and callers must close it.
    const QPoint inside = box->editingRect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, box->mapToGlobal(inside));
    QApplication::sendEvent(box, &click);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        // Action texts may carry a shortcut after a tab, so only the part before it is matched.
        if (action->text().section(u'\t', 0, 0) == text)
            return action;
    }
    return nullptr;
}

void EditBoxTest::singleLineText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("no break") << "晨光 Aster" << "晨光 Aster";
    QTest::newRow("CR LF") << "a\r\nb" << "a b";
    QTest::newRow("LF") << "a\nb" << "a b";
    QTest::newRow("CR") << "a\rb" << "a b";
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << "a  b";
    QTest::newRow("blank line") << "a\r\n\r\nb" << "a  b";
    QTest::newRow("breaks at both ends") << "\nab\r" << " ab ";
    QTest::newRow("lone CR LF") << "\r\n" << " ";
    QTest::newRow("Unicode separators") << QStringLiteral("a\u2028b\u2029c") << "a b c";
    QTest::newRow("tab") << "a\tb" << "a b";
    QTest::newRow("cells of a spreadsheet row") << "晨光\t8\t+ 9999\r\n" << "晨光 8 + 9999 ";
    QTest::newRow("VT and FF") << "a\vb\fc" << "a b c";
    QTest::newRow("NEL") << QStringLiteral("a\u0085b") << "a b";
    QTest::newRow("each break its own space") << QStringLiteral("\ta\r\n\vb\u2029\f") << " a  b  ";
    QTest::newRow("other controls stay") << "a\bb\x1b" << "a\bb\x1b";
}

void EditBoxTest::singleLineText()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(card_window::singleLineText(text), line);
}

// Each way a text arrives whole in a field, into the nickname field of card
// row 2 whose label shows it.
void EditBoxTest::pastedLineBreaksBecomeSpaces_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Ctrl+V, CR LF") << "Ctrl+V" << "first line\r\nsecond line" << "ab first line second line";
    QTest::newRow("Ctrl+V, LF") << "Ctrl+V" << "first line\nsecond line" << "ab first line second line";
    QTest::newRow("Ctrl+V, CR") << "Ctrl+V" << "first line\rsecond line" << "ab first line second line";
    QTest::newRow("Shift+Insert, trailing LF") << "Shift+Insert" << "晨光\n" << "ab 晨光 ";
    QTest::newRow("editing menu, CR LF") << "menu" << "first line\r\nsecond line" << "ab first line second line";
    QTest::newRow("drop, LF") << "drop" << "first line\nsecond line" << "ab first line second line";
    QTest::newRow("input method, CR") << "input method" << "first line\rsecond line" << "ab first line second line";
    QTest::newRow("Ctrl+V, spreadsheet cells") << "Ctrl+V" << "晨光\t8\t+ 9999\r\n" << "ab 晨光 8 + 9999 ";
    QTest::newRow("editing menu, FF and NEL") << "menu" << QStringLiteral("first\fsecond\u0085third")
                                              << "ab first second third";
    QTest::newRow("drop, tab") << "drop" << "first\tsecond" << "ab first second";
    QTest::newRow("input method, VT") << "input method" << "first\vsecond" << "ab first second";
}

void EditBoxTest::pastedLineBreaksBecomeSpaces()
{
    QFETCH(QString, route);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);

    // "ab " is typed first, so each row's result starts with it, and the count of events it raised
    // is taken as the baseline.
    EditBox *nickname = field("编辑框2");
    nickname->setFocus();
    QTest::keyClicks(nickname, "ab ");
    const int typedEvents = m_card->changeEvents;
    QApplication::clipboard()->setText(pasted);
    if (route == "Ctrl+V") {
        QTest::keyClick(nickname, Qt::Key_V, Qt::ControlModifier);
    } else if (route == "Shift+Insert") {
        QTest::keyClick(nickname, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (route == "menu") {
        // The action is looked up through QLineEdit's own translation, so it is found whatever
        // catalogue is installed.
        QAction *paste = editingMenuAction(nickname, QLineEdit::tr("&Paste"));
        QVERIFY(paste);
        paste->trigger();
        // The menu stays open after the action is triggered, and the next lookup would otherwise
        // find the stale popup.
        QApplication::activePopupWidget()->close();
    } else if (route == "drop") {
        QMimeData data;
        data.setText(pasted);
        // Dropped at the bottom right of the editing rect, so the text is inserted after "ab ".
        const QPoint end = nickname->editingRect().bottomRight();
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(nickname, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(nickname, &drop);
        QVERIFY(drop.isAccepted());
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(pasted);
        QApplication::sendEvent(nickname, &commit);
    }
    // However it arrives, the whole text must raise exactly one change event, and the row's label
    // must show the same line.
    QCOMPARE(m_card->changeEvents, typedEvents + 1);
    QCOMPARE(nickname->text(), expected);
    QCOMPARE(m_card->window->control<card_window::TransLabel>(u"透明标签14")->caption(), expected);
}

void EditBoxTest::pasteIsUndoneOnItsOwn_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::newRow("line break") << "c\nd";
    QTest::newRow("tab") << "c\td";
}

// Undo goes back step by step: first the typed "e", then the paste as one step, then the typed
// "ab" as one group.
void EditBoxTest::pasteIsUndoneOnItsOwn()
{
    QFETCH(QString, pasted);
    EditBox *nickname = field("编辑框1");
    QTest::keyClicks(nickname, "ab");
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(nickname, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(nickname->text(), QStringLiteral("abc d"));
    QTest::keyClicks(nickname, "e");
    QTest::keyClick(nickname, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(nickname->text(), QStringLiteral("abc d"));
    QTest::keyClick(nickname, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(nickname->text(), QStringLiteral("ab"));
    QTest::keyClick(nickname, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(nickname->text(), QString());
}

void EditBoxTest::editingMenuInTheLocaleLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("texts");
    const QStringList english{"&Undo", "Cu&t", "&Copy", "&Paste", "Select All"};
    // Each row gives a locale and the menu texts expected in it.
    QTest::newRow("Chinese") << "zh_CN" << QStringList{"撤消(&U)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "全选"};
    QTest::newRow("C") << "C" << english;
    QTest::newRow("no catalogue") << "sw_KE" << english;
    // No texts are checked for a right-to-left locale; that row checks only that the layout stays
    // left to right and that paste still works.
    QTest::newRow("right to left") << "he_IL" << QStringList{};
}

void EditBoxTest::editingMenuInTheLocaleLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    // Installing the catalogue must not flip the application or the window to right to left.
    shell::installQtTranslation(QLocale(locale));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(m_card->window->layoutDirection(), Qt::LeftToRight);

    EditBox *nickname = field("编辑框1");
    QTest::keyClicks(nickname, "ab");
    // Selecting "ab" makes the later paste replace it, so "c\nd" leaves exactly "c d".
    QTest::keyClick(nickname, Qt::Key_Home, Qt::ShiftModifier);
    for (const QString &text : texts) {
        QVERIFY2(editingMenuAction(nickname, text), qPrintable(text));
        QApplication::activePopupWidget()->close();
    }
    // Paste is found in every language.
    QApplication::clipboard()->setText(QStringLiteral("c\nd"));
    QAction *paste = editingMenuAction(nickname, QLineEdit::tr("&Paste"));
    QVERIFY(paste);
    paste->trigger();
    QApplication::activePopupWidget()->close();
    QCOMPARE(nickname->text(), QStringLiteral("c d"));
}

void EditBoxTest::editingMenuInTheSystemLanguage()
{
    // CTest runs the suite under C.UTF-8 and zh_CN.UTF-8; the fixture loads
    // the catalogue as start-up does.
    const bool chinese = QLocale::system().language() == QLocale::Chinese;
    QVERIFY(editingMenuAction(field("编辑框1"), chinese ? QStringLiteral("粘贴(&P)") : QStringLiteral("&Paste")));
    QApplication::activePopupWidget()->close();
}

QTEST_MAIN(EditBoxTest)
#include "test_edit_box.moc"

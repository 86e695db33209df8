// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/edit_box.h"
#include "card_window/trans_label.h"
#include "tests/card_fixture.h"

#include <QClipboard>
#include <QtTest>

using card_window::EditBox;
using card_window::TransLabel;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Counting starts here, so paints delivered before the counter exists are never included.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes every event, paints included, on to the widget, so counting does
        // not change what gets drawn.
        return false;
    }
};

} // namespace

class TextBindingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachFieldFeedsOnlyItsLabel_data();
    void eachFieldFeedsOnlyItsLabel();
    void textPassedUnchanged_data();
    void textPassedUnchanged();
    void oneWritePerKeystroke();
    void pasteOverSelectionWritesOnce();
    void clearedNicknameLeavesTheCard();
    void longReasonPassedWhole();

private:
    // Controls are found by their object names through the window's control<T>(); allLabels()
    // collects every TransLabel below the window, bound or not.
    EditBox *field(QStringView name) const { return m_card->window->control<EditBox>(name); }
    TransLabel *label(QStringView name) const { return m_card->window->control<TransLabel>(name); }
    QList<TransLabel *> allLabels() const { return m_card->window->findChildren<TransLabel *>(); }

    // Owns the card window for one test: init builds a fresh one, and cleanup destroys it, so
    // captions and counters never carry over between tests.
    std::unique_ptr<card_test::CardFixture> m_card;
};

void TextBindingTest::init()
{
    m_card = card_test::buildCardWindow();
    QVERIFY(m_card->window);
    // Waiting for exposure gives the backing store real pixels before any test takes a snapshot of
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(m_card->window.get()));
    // The first tick fills the help label; no tick writes anything later.
    QTRY_VERIFY(m_card->ticks > 0);
}

void TextBindingTest::cleanup()
{
    m_card.reset();
}

void TextBindingTest::eachFieldFeedsOnlyItsLabel_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    const char *columns[] = {"nickname", "coin", "heat", "reason"};
    // fields[c][r] feeds labels[c][r]: in row 1 the nickname field 编辑框1 feeds 透明标签13, the coin
    // field 编辑框12 feeds 透明标签1, and the reason field 编辑框24 feeds 透明标签20.
    const int fields[4][6] = {{1, 2, 3, 4, 5, 6}, {12, 11, 10, 9, 8, 7}, {18, 17, 16, 15, 14, 13}, {24, 23, 22, 21, 20, 19}};
    const int labels[4][6] = {{13, 14, 15, 16, 17, 18}, {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {20, 19, 21, 22, 23, 24}};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 6; ++row) {
            // The row name carries both object names, so a failure shows at once which pair is
            // miswired.
            QTest::addRow("row %d %s: 编辑框%d to 透明标签%d", row + 1, columns[column], fields[column][row],
                          labels[column][row])
                << QStringLiteral("编辑框%1").arg(fields[column][row]) << QStringLiteral("透明标签%1").arg(labels[column][row]);
        }
    }
    // The avatar fields feed picture boxes, and a name that names no file
    // leaves their boxes as empty as before.
    for (int row = 0; row < 6; ++row) {
        // The avatar fields run from 编辑框30 in row 1 down to 编辑框25 in row 6; the empty label column
        // means no TransLabel may change.
        QTest::addRow("row %d avatar: 编辑框%d to no label", row + 1, 30 - row)
            << QStringLiteral("编辑框%1").arg(30 - row) << QString();
    }
}

void TextBindingTest::eachFieldFeedsOnlyItsLabel()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    EditBox *typedInto = this->field(field);
    typedInto->setFocus();
    // Lets the repaint from the focus change finish before captions and pixels are recorded, so it
    // does not count as a change caused by typing.
    QCoreApplication::processEvents();
    QHash<TransLabel *, QString> before;
    // Every caption is snapshotted so the test can later prove that typing touched no label except
    // the bound one.
    for (TransLabel *each : allLabels())
        before.insert(each, each->caption());
    const QImage pixelsBefore = card_test::backingStorePixels(m_card->window.get());

    // Gives each field distinct text: "编辑框12".mid(3) is "12", so the typed text is "t12", which is
    // three keystrokes.
    const QString text = QStringLiteral("t") + field.mid(3);
    QTest::keyClicks(typedInto, text);
    QCoreApplication::processEvents();

    // An empty label column marks an avatar row, which leaves bound null and requires every label
    // to keep its caption.
    TransLabel *bound = label.isEmpty() ? nullptr : this->label(label);
    if (bound)
        QCOMPARE(bound->caption(), text);
    for (TransLabel *each : allLabels()) {
        if (each != bound)
            QCOMPARE(each->caption(), before.value(each));
    }
    // On the screen only the field and its label changed.
    const QRect fieldRect = card_test::windowRectOf(typedInto);
    // With no bound label this rect is empty and contains no point, so the only changed pixels
    // allowed are inside the field.
    const QRect labelRect = bound ? card_test::windowRectOf(bound) : QRect();
    const QImage pixelsAfter = card_test::backingStorePixels(m_card->window.get());
    bool labelChanged = false;
    for (int y = 0; y < pixelsAfter.height(); ++y) {
        for (int x = 0; x < pixelsAfter.width(); ++x) {
            if (pixelsAfter.pixel(x, y) == pixelsBefore.pixel(x, y))
                continue;
            QVERIFY2(fieldRect.contains(x, y) || labelRect.contains(x, y),
                     qPrintable(QStringLiteral("changed at %1,%2").arg(x).arg(y)));
            // Records whether any change fell on the label, so the test can require that the bound
            // label was really repainted and not just given a new caption.
            labelChanged = labelChanged || labelRect.contains(x, y);
        }
    }
    // For avatar rows both sides are false; for the other rows the label's pixels must have
    // changed.
    QCOMPARE(labelChanged, bound != nullptr);
    // Counted since init built the fixture, one change per typed character: "t12" must give
    // exactly 3.
    QCOMPARE(m_card->changeEvents, text.size());
}

void TextBindingTest::textPassedUnchanged_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("label");
    // The rows check that nothing is trimmed, validated, prefixed or unescaped on the way from
    // field to caption.
    QTest::newRow("spaces kept in a nickname") << "编辑框1" << "  Kite " << "透明标签13";
    QTest::newRow("letters in a heat field") << "编辑框17" << "abc" << "透明标签8";
    QTest::newRow("no prefix on a coin") << "编辑框12" << "-5" << "透明标签1";
    QTest::newRow("ampersand passed on") << "编辑框23" << "a&b" << "透明标签19";
}

void TextBindingTest::textPassedUnchanged()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, label);
    this->field(field)->setFocus();
    QTest::keyClicks(this->field(field), typed);
    // The check runs without processing events, so the caption must already be written when
    // keyClicks returns.
    QCOMPARE(this->label(label)->caption(), typed);
}

void TextBindingTest::oneWritePerKeystroke()
{
    EditBox *coin = field(u"编辑框11");
    TransLabel *coinLabel = label(u"透明标签2");
    coin->setFocus();
    // Flushes paints still pending from the focus change, so they do not reach the counter
    // installed next.
    QCoreApplication::processEvents();
    PaintCounter counter(coinLabel);
    QTest::keyClick(coin, Qt::Key_8);
    // The label is repainted before the keystroke's handling returns.
    QCOMPARE(counter.paints, 1);
    QCOMPARE(coinLabel->caption(), QStringLiteral("8"));
    QTest::keyClick(coin, Qt::Key_8);
    QCOMPARE(counter.paints, 2);
    QCOMPARE(coinLabel->caption(), QStringLiteral("88"));
    QCoreApplication::processEvents();
    // Flushing the event queue adds no paint, so no deferred update is queued on top of the
    // immediate repaint.
    QCOMPARE(counter.paints, 2);
}

void TextBindingTest::pasteOverSelectionWritesOnce()
{
    EditBox *reason = field(u"编辑框24");
    reason->setFocus();
    // Typing happens before the counter exists, so the paints it causes are not counted.
    QTest::keyClicks(reason, "old reason");
    QApplication::clipboard()->setText(QStringLiteral("新的理由"));
    PaintCounter counter(label(u"透明标签20"));
    QTest::keyClick(reason, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(reason, Qt::Key_V, Qt::ControlModifier);
    // Select-all followed by paste replaces the text in one edit; a single paint means the label
    // never shows an emptied or partly replaced caption in between.
    QCOMPARE(counter.paints, 1);
    QCOMPARE(label(u"透明标签20")->caption(), QStringLiteral("新的理由"));
}

void TextBindingTest::clearedNicknameLeavesTheCard()
{
    TransLabel *nickname = label(u"透明标签16");
    const QRect rect = card_test::windowRectOf(nickname);
    nickname->hide();
    m_card->window->repaint();
    // Hiding the label and repainting synchronously captures exactly what the card shows in that
    // rect when the label draws nothing.
    const QImage cardOnly = card_test::backingStorePixels(m_card->window.get(), rect);
    nickname->show();
    m_card->window->repaint();

    EditBox *field = this->field(u"编辑框4");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Q);
    // Typing one letter and erasing it leaves an empty caption written through the normal binding
    // path.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(nickname->caption(), QString());
    // An empty caption must leave the card's own pixels untouched, so no fill or leftover ink may
    // remain.
    QCOMPARE(card_test::backingStorePixels(m_card->window.get(), rect), cardOnly);
}

void TextBindingTest::longReasonPassedWhole()
{
    EditBox *reason = field(u"编辑框24");
    reason->setFocus();
    // The sentence is 35 characters, so the text is 700 characters; both the field and the label
    // must keep every one of them.
    const QString text = QStringLiteral("a reason far longer than its label ").repeated(20);
    QTest::keyClicks(reason, text);
    QCOMPARE(reason->text(), text);
    QCOMPARE(label(u"透明标签20")->caption(), text);
}

QTEST_MAIN(TextBindingTest)
#include "test_text_binding.moc"

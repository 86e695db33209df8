// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/title_keeper.h"
#include "card_window/trans_label.h"
#include "tests/card_fixture.h"

#include <QAccessible>
#include <QtTest>

#include <malloc.h>

using card_window::TransLabel;

namespace {

const QString kExpectedTitle = QStringLiteral("Qarnelo论坛签名档评分图片生成器 - By：Morvane");
// Lines of the help text are separated by CR LF; the accessible-name test below expects them read
// back with LF only.
const QString kExpectedHelp = QStringLiteral("图片请放在软件目录下，输入完整文件名（含后缀），即改即生效。\r\n"
                                             "修改完直接截图即可，QQ截图默认快捷键为Ctrl+Alt+A。\r\n"
                                             "[Qarnelo] Morvane 制作。");

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    // Counting starts when the filter is installed; returning false from eventFilter leaves every
    // event to the widget.
    EventCounter(QWidget *widget, QEvent::Type type) : m_type(type) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

} // namespace

class TitleKeeperTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textOfBytes_data();
    void textOfBytes();
    void emptyUntilTheFirstTick();
    void firstTickWritesTitleAndHelpText();
    void outsideWriteUndoneByTheNextTick_data();
    void outsideWriteUndoneByTheNextTick();
    void laterTicksRepaintNothing();
    void fixedTextsAreReadByTheirCaptions_data();
    void fixedTextsAreReadByTheirCaptions();
    void ticksDoNotGrowMemory();

private:
    TransLabel *helpLabel() const { return m_card->window->control<TransLabel>(u"透明标签25"); }
    // Waits for count more ticks than have happened so far, not for an absolute total.
    void waitForTicks(int count);

    std::unique_ptr<card_test::CardFixture> m_card;
};

void TitleKeeperTest::init()
{
    // The globals are reset before the window is built, so a titleCopy left by an earlier test
    // cannot make the first tick look already done.
    shell::globals() = {};
    m_card = card_test::buildCardWindow();
    QVERIFY(m_card->window);
}

void TitleKeeperTest::cleanup()
{
    m_card.reset();
    // Resetting again after destroying the window leaves no title bytes behind for the next test
    // in the process.
    shell::globals() = {};
}

void TitleKeeperTest::waitForTicks(int count)
{
    const int target = m_card->ticks + count;
    // The 10-second timeout must cover the longest wait, the 100 ticks in
    // laterTicksRepaintNothing.
    QTRY_VERIFY_WITH_TIMEOUT(m_card->ticks >= target, 10000);
}

void TitleKeeperTest::textOfBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Conversion stops at the first zero byte: a leading zero gives an empty string, "ab\0cd\0"
    // gives "ab", and an array without a zero is used whole.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("zero first") << QByteArray("\0abc", 4) << QString();
    QTest::newRow("stops at the first zero") << QByteArray("ab\0cd\0", 6) << "ab";
    QTest::newRow("no zero") << QByteArray("abc") << "abc";
    // The title row checks that multi-byte UTF-8 sequences decode back to the same QString.
    QTest::newRow("the title") << kExpectedTitle.toUtf8() << kExpectedTitle;
}

void TitleKeeperTest::textOfBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(shell::textOfBytes(bytes), text);
}

void TitleKeeperTest::emptyUntilTheFirstTick()
{
    // This runs straight after init with no wait, relying on no tick having fired yet, and checks
    // that nothing is written before the first tick.
    QCOMPARE(m_card->ticks, 0);
    QCOMPARE(m_card->window->caption(), QString());
    QCOMPARE(helpLabel()->caption(), QString());
    QVERIFY(!shell::globals().titleCopy);
}

void TitleKeeperTest::firstTickWritesTitleAndHelpText()
{
    waitForTicks(1);
    QCOMPARE(m_card->window->caption(), kExpectedTitle);
    QCOMPARE(m_card->window->windowTitle(), kExpectedTitle);
    QCOMPARE(helpLabel()->caption(), kExpectedHelp);
    // The kept copy is the UTF-8 bytes of the title, and titleBytes() must view exactly those
    // bytes.
    QCOMPARE(shell::globals().titleCopy, std::optional<QByteArray>(kExpectedTitle.toUtf8()));
    QCOMPARE(shell::titleBytes(), QByteArrayView(kExpectedTitle.toUtf8()));
}

void TitleKeeperTest::outsideWriteUndoneByTheNextTick_data()
{
    QTest::addColumn<bool>("windowCaption");
    QTest::newRow("window caption") << true;
    QTest::newRow("help label caption") << false;
}

void TitleKeeperTest::outsideWriteUndoneByTheNextTick()
{
    QFETCH(bool, windowCaption);
    waitForTicks(1);
    // Each row overwrites only one of the two texts; the next tick must restore it and leave the
    // other text as it was.
    if (windowCaption)
        m_card->window->setCaption(QStringLiteral("another title"));
    else
        helpLabel()->setCaption(QStringLiteral("another help text"));
    waitForTicks(1);
    QCOMPARE(m_card->window->caption(), kExpectedTitle);
    QCOMPARE(m_card->window->windowTitle(), kExpectedTitle);
    QCOMPARE(helpLabel()->caption(), kExpectedHelp);
}

void TitleKeeperTest::laterTicksRepaintNothing()
{
    waitForTicks(1);
    // Flushes paints caused by the first tick's writes before the counters are installed.
    QCoreApplication::processEvents();
    EventCounter helpPaints(helpLabel(), QEvent::Paint);
    EventCounter titleChanges(m_card->window.get(), QEvent::WindowTitleChange);
    waitForTicks(100);
    QCOMPARE(helpPaints.count, 0);
    // Across 100 ticks that find both texts already correct, the help label is never repainted and
    // the window title never changes, so a tick only writes when something differs.
    QCOMPARE(titleChanges.count, 0);
}

void TitleKeeperTest::fixedTextsAreReadByTheirCaptions_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name"); // what assistive technology reads

    QString help = kExpectedHelp;
    // The accessible name of the help label carries LF where its caption has CR LF.
    help.replace(u"\r\n"_qs, u"\n"_qs);
    QTest::newRow("help text") << u"透明标签25"_qs << help;
    QTest::newRow("avatar heading") << u"透明标签26"_qs << u"图标"_qs;
    QTest::newRow("nickname heading") << u"透明标签27"_qs << u"昵称"_qs;
    QTest::newRow("coin heading") << u"透明标签28"_qs << u"Qarnelo币"_qs;
    QTest::newRow("heat heading") << u"透明标签29"_qs << u"热心值"_qs;
    QTest::newRow("reason heading") << u"透明标签30"_qs << u"理由"_qs;
    // Read through the card's description instead, row by row.
    QTest::newRow("a nickname on the card") << u"透明标签13"_qs << QString();
    QTest::newRow("a coin on the card") << u"透明标签1"_qs << QString();
}

void TitleKeeperTest::fixedTextsAreReadByTheirCaptions()
{
    QFETCH(QString, label);
    QFETCH(QString, name);

    // The first tick must have run so the help label already holds its text.
    waitForTicks(1);
    QAccessibleInterface *accessible =
        QAccessible::queryAccessibleInterface(m_card->window->control<TransLabel>(label));
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::StaticText);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

void TitleKeeperTest::ticksDoNotGrowMemory()
{
    // Warm up whatever Qt caches on the first calls, then compare the bytes
    // the allocator holds across many ticks.
    for (int tick = 0; tick < 100; ++tick)
        shell::keepTitleAndHelpText(*m_card->window, shell::globals().titleCopy);
    // mallinfo2().uordblks is glibc's count of bytes held in allocated blocks, read only after the
    // warm-up loop.
    const std::size_t before = mallinfo2().uordblks;
    for (int tick = 0; tick < 20000; ++tick)
        shell::keepTitleAndHelpText(*m_card->window, shell::globals().titleCopy);
    const std::size_t after = mallinfo2().uordblks;
    // With 1024 bytes of slack over 20000 calls, any per-call leak of even one byte would exceed
    // the limit.
    QVERIFY2(after <= before + 1024, qPrintable(QStringLiteral("%1 bytes more").arg(qint64(after - before))));
    // After all the direct calls, the kept title bytes still equal the expected title.
    QCOMPARE(shell::globals().titleCopy, std::optional<QByteArray>(kExpectedTitle.toUtf8()));
}

QTEST_MAIN(TitleKeeperTest)
#include "test_title_keeper.moc"

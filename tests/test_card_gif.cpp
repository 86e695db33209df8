// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_saving.h"
#include "card_window/frame_animator.h"
#include "card_window/pic_box.h"
#include "card_window/pictures/gif_timeline.h"
#include "tests/card_fixture.h"
#include "tests/gif_fixtures.h"
#include "tests/gif_readback.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

using namespace card_window;

// Checks the GIF timing helpers on their own, then writes whole cards as GIFs and reads them back.
class TestCardGif : public QObject {
    Q_OBJECT

private slots:
    void coveredLength_data();
    void coveredLength();
    void moments_data();
    void moments();
    void twoLoopLengths();
    void stillCardGivesOneFrame();
};

// The covered length is the common multiple of all loop lengths while that stays within 30000 ms.
// Past that, it is the longest loop. For example, 300 and 500 give 1500, but 7001 and 9000 would
// exceed 30 s, so 9000 is used. A single loop is its own length even above 30 s.
void TestCardGif::coveredLength_data()
{
    QTest::addColumn<QList<qint64>>("loops");
    QTest::addColumn<qint64>("covered");

    QTest::newRow("one loop") << QList<qint64>{700} << qint64(700);
    QTest::newRow("common multiple") << QList<qint64>{300, 500} << qint64(1500);
    QTest::newRow("common multiple of three") << QList<qint64>{400, 600, 1000} << qint64(6000);
    QTest::newRow("exactly 30 s") << QList<qint64>{10000, 30000} << qint64(30000);
    QTest::newRow("past 30 s: the longest loop") << QList<qint64>{7001, 9000} << qint64(9000);
    QTest::newRow("a single loop longer than 30 s") << QList<qint64>{45000} << qint64(45000);
}

void TestCardGif::coveredLength()
{
    QFETCH(QList<qint64>, loops);
    QFETCH(qint64, covered);
    // The Qt list is copied into the container coveredLengthMs takes.
    QCOMPARE(pictures::coveredLengthMs({loops.begin(), loops.end()}), covered);
}

void TestCardGif::moments_data()
{
    QTest::addColumn<QList<QList<int>>>("delays");
    QTest::addColumn<qint64>("covered");
    QTest::addColumn<QList<int>>("starts");   // centiseconds
    QTest::addColumn<QList<int>>("delaysCs");
    // Each moment has a start and a delay in centiseconds and the millisecond state it shows. The
    // states are the union of every animation's frame changes within the covered length.
    QTest::addColumn<QList<qint64>>("states"); // the moment each frame shows, ms

    QTest::newRow("one animation") << QList<QList<int>>{{100, 200, 50}} << qint64(350) << QList<int>{0, 10, 30}
                                   << QList<int>{10, 20, 5} << QList<qint64>{0, 100, 300};
    // A 200 ms loop and a 250 ms loop change at every multiple of 100 and 250 below 1000. The
    // delays are the gaps between those moments, for example 200 to 250 gives 5 cs.
    QTest::newRow("two loops meet at 500 ms")
        << QList<QList<int>>{{100, 100}, {250}} << qint64(1000)
        << QList<int>{0, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90}
        << QList<int>{10, 10, 5, 5, 10, 10, 10, 10, 5, 5, 10, 10}
        << QList<qint64>{0, 100, 200, 250, 300, 400, 500, 600, 700, 750, 800, 900};
    // 33 ms frames start at 3.3, 6.6, 9.9 cs: rounded from the start, not
    // added up, so the times do not drift.
    QTest::newRow("millisecond delays") << QList<QList<int>>{{33, 33, 34}} << qint64(100) << QList<int>{0, 3, 7}
                                        << QList<int>{3, 4, 3} << QList<qint64>{0, 33, 66};
    // Changes fall at 100 ms and 110 ms. The 110 ms change starts 1 cs later, so both become one
    // frame at 10 cs showing the 110 ms state.
    QTest::newRow("a change 1 cs after another joins it")
        << QList<QList<int>>{{100}, {110, 90}} << qint64(200) << QList<int>{0, 10} << QList<int>{10, 10}
        << QList<qint64>{0, 110};
    // The frame change at 95 ms would leave only 5 ms before the loop ends, so the 95 ms frame
    // absorbs it and runs 10 cs.
    QTest::newRow("a last frame shorter than 2 cs is left out")
        << QList<QList<int>>{{95, 5}} << qint64(100) << QList<int>{0} << QList<int>{10} << QList<qint64>{0};
}

void TestCardGif::moments()
{
    QFETCH(QList<QList<int>>, delays);
    QFETCH(qint64, covered);
    QFETCH(QList<int>, starts);
    QFETCH(QList<int>, delaysCs);
    QFETCH(QList<qint64>, states);

    std::vector<std::vector<int>> animations;
    for (const QList<int> &animation : delays)
        animations.emplace_back(animation.begin(), animation.end());
    std::vector<pictures::GifMoment> expected;
    for (qsizetype i = 0; i < starts.size(); ++i)
        expected.push_back({starts[i], delaysCs[i], states[i]});
    QCOMPARE(pictures::gifMoments(animations, covered), expected);
}

void TestCardGif::twoLoopLengths()
{
    auto card = card_test::buildCardWindow();
    CardWindow &window = *card->window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Row 1: red, green, blue for 100 ms each; row 6: red, green for 250 ms
    // each. The loops meet after 1.5 s.
    auto *first = window.control<PicBox>(u"图片框2");
    auto *sixth = window.control<PicBox>(u"图片框5");
    first->setPicture(gif_fixtures::colourCycle(3, 10, 4));
    sixth->setPicture(gif_fixtures::colourCycle(2, 25, 4));
    // Two avatars with different loop lengths make the card animate.
    QVERIFY(window.cardAnimates());

    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(writeAnimatedCard(window.cardSnapshot(), buffer));
    buffer.close();

    const auto structure = gif_readback::structureOf(bytes);
    QVERIFY(structure);
    // A loop count of 0 in the written file means loop forever.
    QCOMPARE(structure->loopCount, 0); // for ever
    // The moments are every multiple of 100 or 250 below 1500, where both loops meet again.
    const QList<int> times = {0, 100, 200, 250, 300, 400, 500, 600, 700, 750, 800, 900, 1000, 1100, 1200, 1250, 1300, 1400};
    QList<int> delays;
    for (qsizetype i = 0; i < times.size(); ++i)
        delays.append(((i + 1 < times.size() ? times[i + 1] : 1500) - times[i]) / 10);
    QCOMPARE(structure->delaysCs, delays);

    const QRect firstRect(22, 96, 24, 24);
    const QRect sixthRect(22, 281, 24, 24);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    QList<QRect> rects;
    // The first frame is the whole card; later ones the avatars that changed.
    for (const int time : times) {
        // Only the avatar whose colour changes is redrawn. At multiples of 500, such as 1000, both
        // change and the frame covers their union.
        const bool firstChanges = time % 100 == 0;
        const bool sixthChanges = time % 250 == 0;
        rects.append(time == 0                      ? QRect(0, 0, kCardWidth, kCardHeight)
                         : firstChanges && sixthChanges ? firstRect.united(sixthRect)
                         : firstChanges                 ? firstRect
                                                        : sixthRect);
    }
    QCOMPARE(structure->rects, rects);

    // Every frame as Qt's reader shows it, against the card drawn for that moment.
    QImageReader reader(&buffer, "gif");
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // QImageReader reports an endless loop as -1.
    QCOMPARE(reader.loopCount(), -1);
    const QImage still = window.cardImage();
    for (qsizetype i = 0; i < times.size(); ++i) {
        QImage expected = still;
        QPainter painter(&expected);
        // Row 1 shows colour (t / 100) % 3 and row 6 shows (t / 250) % 2. For example, at 750 ms
        // these are blue and green.
        painter.fillRect(firstRect, colours[(times[i] / 100) % 3]);
        painter.fillRect(sixthRect, colours[(times[i] / 250) % 2]);
        painter.end();
        const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!frame.isNull(), qPrintable(reader.errorString()));
        // The reader reports the delay in milliseconds, hence ×10.
        QCOMPARE(reader.nextImageDelay(), delays[i] * 10);
        // The avatars' flat colours come out exactly; the rest of the card
        // went through a palette of 256 colours.
        QCOMPARE(frame.copy(firstRect), expected.copy(firstRect));
        QCOMPARE(frame.copy(sixthRect), expected.copy(sixthRect));
        // Outside the avatars, only small average errors are allowed: mean under 0.2, and under 1%
        // of pixels off by more than 8.
        const auto [mean, farShare] = gif_readback::differenceOf(frame, expected);
        QVERIFY2(mean < 0.2 && farShare < 0.01, qPrintable(u"frame %1: mean %2, off by more than 8: %3"_qs.arg(i).arg(mean).arg(farShare)));
    }
    // No frames past the 18 moments.
    QVERIFY(!reader.canRead());
}

void TestCardGif::stillCardGivesOneFrame()
{
    auto card = card_test::buildCardWindow();
    CardWindow &window = *card->window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // With no animated avatar, the card yields a single GIF frame.
    QVERIFY(!window.cardAnimates());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(writeAnimatedCard(window.cardSnapshot(), buffer));

    buffer.close();
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), 1);
    const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
    // That frame matches the still card within the same tolerance as the animated frames.
    const auto [mean, farShare] = gif_readback::differenceOf(frame, window.cardImage());
    QVERIFY2(mean < 0.2 && farShare < 0.01, qPrintable(u"mean %1, off by more than 8: %2"_qs.arg(mean).arg(farShare)));
}

QTEST_MAIN(TestCardGif)
#include "test_card_gif.moc"

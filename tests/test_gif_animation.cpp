// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_window.h"
#include "card_window/frame_animator.h"
#include "card_window/pic_box.h"
#include "card_window/pictures/gif.h"
#include "card_window/pictures/gif_player.h"
#include "tests/gif_fixtures.h"
#include "tests/webp_fixtures.h"

#include <QtTest>

#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace gif_fixtures;
using card_window::FrameAnimator;
using card_window::PicBox;

namespace {

std::unique_ptr<pictures::FrameSource> playerOf(const QByteArray &bytes)
{
    auto picture = pictures::decodePicture(
        {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())}, {0xffffff, 0, 0});
    return picture ? std::move(picture->animation) : nullptr;
}

// What a 24 x 24 box stretching the canvas asks for.
FrameAnimator::Drawing stretchedTo24(QSize canvas)
{
    return {QRect(QPoint(), canvas), QSize(24, 24), true};
}

// What a box paint does with the animator.
QImage paintOnce(FrameAnimator &animator)
{
    return animator.frameForPaint(stretchedTo24(animator.size()));
}

// A source of frames for checking what the animator does with one: frames
// that change one pixel of the canvas at a time, with the given delay. It
// records which threads read the canvas and counts the frames composed.
class RecordingSource : public pictures::FrameSource {
public:
    RecordingSource(int width, int height, int delayMs)
        : m_canvas(*pictures::allocateImage(width, height, 0xff000000u)), m_delayMs(delayMs)
    {
    }

    int advance() override
    {
        const int index = m_advances++;
        m_canvas.pixels[std::size_t(index) % m_canvas.pixels.size()] = 0xffffffffu;
        return index;
    }
    const pictures::Image &canvas() const override
    {
        if (QThread::currentThread() == qApp->thread())
            ++m_guiThreadReads;
        return m_canvas;
    }
    pictures::PixelRect changedRect() const override
    {
        const int index = (m_advances - 1) % int(m_canvas.pixels.size());
        return {index % m_canvas.width, index / m_canvas.width, 1, 1};
    }
    int delayMs() const override { return m_delayMs; }
    std::unique_ptr<pictures::FrameSource> playFromStart() const override
    {
        return std::make_unique<RecordingSource>(m_canvas.width, m_canvas.height, m_delayMs);
    }

    std::atomic<int> m_advances{0};
    mutable std::atomic<int> m_guiThreadReads{0};

private:
    pictures::Image m_canvas;
    int m_delayMs;
};

// Time that passes only when told: a frame's work moves it on, and the
// worker's wait is recorded and jumps to its end at once, so the waits the
// worker chooses do not depend on the machine's speed.
class SteppedTime {
public:
    using TimePoint = FrameAnimator::Clock::TimePoint;

    FrameAnimator::Clock clock()
    {
        return {[this] { return TimePoint(std::chrono::milliseconds(m_nowMs.load())); },
                [this](TimePoint nextStart) {
                    const qint64 nextMs =
                        std::chrono::duration_cast<std::chrono::milliseconds>(nextStart.time_since_epoch()).count();
                    const std::lock_guard lock(m_lock);
                    m_waitsMs.append(nextMs - m_nowMs);
                    m_nowMs = nextMs;
                    // Enough seen: let the test stop the worker without it spinning.
                    if (m_waitsMs.size() > 8)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }};
    }
    void pass(int ms) { m_nowMs += ms; }
    QList<qint64> waitsMs() const
    {
        const std::lock_guard lock(m_lock);
        return m_waitsMs;
    }

private:
    std::atomic<qint64> m_nowMs{0};
    mutable std::mutex m_lock;
    QList<qint64> m_waitsMs; // from the end of each frame's work to the next frame's start
};

// Frames whose work takes a given time on a SteppedTime.
class WorkingSource : public RecordingSource {
public:
    WorkingSource(SteppedTime &time, int workMs, int delayMs) : RecordingSource(2, 2, delayMs), m_time(time), m_workMs(workMs) {}

    int advance() override
    {
        m_time.pass(m_workMs);
        return RecordingSource::advance();
    }

private:
    SteppedTime &m_time;
    int m_workMs;
};

struct FrameChange {
    int frame;
    qint64 atMs;
};

// Polls the frame on the canvas every millisecond and records each change.
QList<FrameChange> watchFrames(const std::function<int()> &currentFrame, int changes, int timeoutMs = 5000)
{
    QList<FrameChange> seen;
    QElapsedTimer clock;
    clock.start();
    int last = -2;
    while (seen.size() < changes && clock.elapsed() < timeoutMs) {
        const int frame = currentFrame();
        if (frame != last && frame >= 0)
            seen.append({frame, clock.elapsed()});
        last = frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return seen;
}

QRgb shownColour(PicBox &box)
{
    return box.grab().toImage().pixel(box.width() / 2, box.height() / 2);
}

// Two frames over one pixel: red with index 1 transparent, then white.
QByteArray transparentPair(bool animated)
{
    gif_writer::Gif gif{1, 1, {kRed, kGreen, kWhite}, 0, {}, true};
    gif.frames.push_back(solidFrame(1, 1, 1, gif_writer::ControlBlock{0, true, 1, 100}));
    if (animated)
        gif.frames.push_back(solidFrame(1, 1, 1, gif_writer::ControlBlock{0, true, 1, 100}));
    return bytesOf(gif);
}

} // namespace

class TestGifAnimation : public QObject {
    Q_OBJECT
private slots:
    void framesPlayInOrderForEver();
    void frameDelays_data();
    void frameDelays();
    void waitsKeepWorkToAQuarter_data();
    void waitsKeepWorkToAQuarter();
    void playFromStartPlaysACopy_data();
    void playFromStartPlaysACopy();
    void stopEndsTheWorkerInItsWait();
    void paintsDrawThePreparedFrameOnly();
    void preparedFrameAveragesTheCanvas();
    void newDrawingSizeComesWithTheNextFrame();
    void firstPaintStartsTheAnimation();
    void transparencyStillVersusAnimated();
    void sameGifAgainRestartsAtFirstFrame();
    void newPictureStopsTheAnimationFirst();
    void animatedWebpPlaysInTheBox();
    void stressSixBoxes();
    void closingTheWindowWhileAvatarsAnimate();
};

void TestGifAnimation::framesPlayInOrderForEver()
{
    QWidget box;
    FrameAnimator animator(&box, playerOf(colourCycle(3, 1)));
    paintOnce(animator);
    const auto seen = watchFrames([&] { return animator.currentFrame(); }, 8);
    QList<int> order;
    for (const FrameChange &change : seen)
        order.append(change.frame);
    QCOMPARE(order, (QList<int>{0, 1, 2, 0, 1, 2, 0, 1}));
}

void TestGifAnimation::frameDelays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expectedMs");

    QTest::newRow("delay 0 runs at 50 ms") << colourCycle(4, 0) << 50;
    gif_writer::Gif none{1, 1, {kRed, kGreen}, 0, {solidFrame(1, 1, 0), solidFrame(1, 1, 1)}, true};
    QTest::newRow("no control block runs at 50 ms") << bytesOf(none) << 50;
    QTest::newRow("delay 3 runs at 30 ms") << colourCycle(4, 3) << 30;
    QTest::newRow("delay 12 runs at 120 ms") << colourCycle(4, 12) << 120;
}

// Each frame asks for its delay, and the animator never changes frames
// sooner than that. Only the lower bound is checked: a loaded machine makes
// frames late, never early.
void TestGifAnimation::frameDelays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expectedMs);

    auto player = playerOf(bytes);
    for (int frame = 0; frame < 4; ++frame) {
        player->advance();
        QCOMPARE(player->delayMs(), expectedMs);
    }

    QWidget box;
    FrameAnimator animator(&box, playerOf(bytes));
    paintOnce(animator);
    const auto seen = watchFrames([&] { return animator.currentFrame(); }, 4);
    QCOMPARE(seen.size(), 4);
    const double meanMs = double(seen.last().atMs - seen.first().atMs) / (seen.size() - 1);
    QVERIFY2(meanMs >= expectedMs - 3, qPrintable(QStringLiteral("mean %1 ms").arg(meanMs)));
}

void TestGifAnimation::waitsKeepWorkToAQuarter_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("workMs");
    QTest::addColumn<int>("periodMs"); // from one frame's start to the next's

    QTest::newRow("no work") << 50 << 0 << 50;
    QTest::newRow("work a tenth of the delay") << 100 << 10 << 100;
    QTest::newRow("work a quarter of the delay") << 100 << 25 << 100;
    QTest::newRow("work a third of the delay") << 90 << 30 << 120;
    QTest::newRow("10 ms frames, 5 ms of work") << 10 << 5 << 20;
    QTest::newRow("work longer than the delay") << 10 << 400 << 1600;
}

// A frame whose work fits a quarter of its delay keeps its delay exactly;
// one whose work does not waits until its work is a quarter of its period.
void TestGifAnimation::waitsKeepWorkToAQuarter()
{
    QFETCH(int, delayMs);
    QFETCH(int, workMs);
    QFETCH(int, periodMs);

    SteppedTime time;
    QWidget box;
    FrameAnimator animator(&box, std::make_unique<WorkingSource>(time, workMs, delayMs), time.clock());
    paintOnce(animator);
    QTRY_VERIFY(time.waitsMs().size() >= 4);
    animator.stop();
    for (const qint64 wait : time.waitsMs())
        QCOMPARE(wait + workMs, periodMs);
}

void TestGifAnimation::playFromStartPlaysACopy_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Frame 1 is put back by disposal 3 before frame 2, which only covers a
    // corner: a copy sharing the restore buffer or the canvas would show it.
    gif_writer::Gif gif{4, 4, {kRed, kGreen, kBlue}, 0, {}, true};
    gif.frames.push_back(solidFrame(4, 4, 0, gif_writer::ControlBlock{0, false, 0, 5}));
    gif.frames.push_back(solidFrame(4, 4, 1, gif_writer::ControlBlock{3, false, 0, 5}));
    gif.frames.push_back(solidFrame(2, 2, 2, gif_writer::ControlBlock{0, false, 0, 5}));
    QTest::newRow("gif") << bytesOf(gif);

    webp_fixtures::Frame cleared = webp_fixtures::solidFrame(0, 0, 4, 4, 0x8000ff00u, 50);
    cleared.disposeToBackground = true;
    const auto webp = webp_fixtures::animationFile(
        4, 4, {webp_fixtures::solidFrame(0, 0, 4, 4, 0xffff0000u, 50), cleared,
               webp_fixtures::solidFrame(2, 2, 2, 2, 0x800000ffu, 50)});
    QTest::newRow("webp") << QByteArray(reinterpret_cast<const char *>(webp.data()), qsizetype(webp.size()));
}

// A copy made halfway through starts at the first frame and shows the frames
// the original showed, and neither one's playing changes the other's canvas.
void TestGifAnimation::playFromStartPlaysACopy()
{
    QFETCH(QByteArray, bytes);

    auto picture = pictures::decodePicture(
        {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())}, {0xfff0f0f0u, 0, 0});
    QVERIFY(picture);
    auto original = std::move(picture->animation);
    QVERIFY(original);
    QList<std::vector<std::uint32_t>> shown;
    QList<int> delays;
    const auto showNext = [&] {
        original->advance();
        shown.append(original->canvas().pixels);
        delays.append(original->delayMs());
    };
    showNext();
    showNext();
    auto copy = original->playFromStart();
    QVERIFY(copy);
    QCOMPARE(copy->canvas().pixels, std::vector<std::uint32_t>(16, 0xfff0f0f0u));
    showNext();
    const std::vector<std::uint32_t> originalCanvas = original->canvas().pixels;
    for (int frame = 0; frame < 3; ++frame) {
        QCOMPARE(copy->advance(), frame);
        QCOMPARE(copy->canvas().pixels, shown[frame]);
        QCOMPARE(copy->delayMs(), delays[frame]);
    }
    QCOMPARE(original->canvas().pixels, originalCanvas);
    QCOMPARE(original->advance(), 0);
}

// The worker waits an hour after its first frame: stop() returns only because
// the wait is cut short (a hang fails the suite), and once it has returned the
// worker has ended and composes nothing more.
void TestGifAnimation::stopEndsTheWorkerInItsWait()
{
    QWidget box;
    auto source = std::make_unique<RecordingSource>(4, 4, 3600 * 1000);
    RecordingSource *recorder = source.get();
    FrameAnimator animator(&box, std::move(source));
    paintOnce(animator);
    QTRY_COMPARE(animator.currentFrame(), 0);
    animator.stop();
    QVERIFY(!animator.isRunning());
    QCoreApplication::processEvents();
    QTest::qWait(50);
    QCOMPARE(recorder->m_advances.load(), 1);
    QCOMPARE(animator.currentFrame(), 0);
}

// A 4096 x 1024 canvas in a 24 x 24 box: the worker hands over a frame of
// the box's size, and paints never read the canvas.
void TestGifAnimation::paintsDrawThePreparedFrameOnly()
{
    QWidget box;
    auto source = std::make_unique<RecordingSource>(4096, 1024, 10);
    RecordingSource *recorder = source.get();
    FrameAnimator animator(&box, std::move(source));
    recorder->m_guiThreadReads = 0;
    QVERIFY(paintOnce(animator).isNull());
    QTRY_VERIFY(animator.currentFrame() >= 2);
    for (int paint = 0; paint < 5; ++paint) {
        const QImage frame = paintOnce(animator);
        QCOMPARE(frame.size(), QSize(24, 24));
        QTest::qWait(10);
    }
    QCOMPARE(recorder->m_guiThreadReads.load(), 0);
}

// The prepared frame is the canvas averaged down to the box: a frame of one
// colour shows in every pixel, with no trace of the background.
void TestGifAnimation::preparedFrameAveragesTheCanvas()
{
    gif_writer::Gif gif{300, 100, {kRed, kGreen}, 0, {}, true};
    gif.frames.push_back(solidFrame(300, 100, 0, gif_writer::ControlBlock{0, false, 0, 100}));
    gif.frames.push_back(solidFrame(300, 100, 1, gif_writer::ControlBlock{0, false, 0, 100}));
    QWidget box;
    FrameAnimator animator(&box, playerOf(bytesOf(gif)));
    paintOnce(animator);
    QTRY_COMPARE(animator.currentFrame(), 0);
    const QImage frame = paintOnce(animator);
    QCOMPARE(frame.size(), QSize(24, 24));
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x)
            QCOMPARE(frame.pixel(x, y), qRgb(255, 0, 0));
    }
}

// A paint that asks for another drawing size gets a frame of that size from
// the worker's next frame on, made whole from the canvas.
void TestGifAnimation::newDrawingSizeComesWithTheNextFrame()
{
    QWidget box;
    FrameAnimator animator(&box, playerOf(colourCycle(2, 20, 40)));
    paintOnce(animator);
    QTRY_VERIFY(!paintOnce(animator).isNull());
    const FrameAnimator::Drawing smaller{QRect(0, 0, 40, 40), QSize(12, 30), true};
    QImage frame = animator.frameForPaint(smaller);
    QVERIFY(frame.isNull());
    QTRY_VERIFY(!(frame = animator.frameForPaint(smaller)).isNull());
    QCOMPARE(frame.size(), QSize(12, 30));
    // One whole frame of one colour, red or green, without the background.
    QVERIFY(frame.pixel(0, 0) == qRgb(255, 0, 0) || frame.pixel(0, 0) == qRgb(0, 255, 0));
    QCOMPARE(frame.pixel(11, 29), frame.pixel(0, 0));
}

void TestGifAnimation::firstPaintStartsTheAnimation()
{
    QWidget box;
    FrameAnimator animator(&box, playerOf(colourCycle(2, 1)));
    QTest::qWait(30);
    QVERIFY(!animator.isRunning());
    QCOMPARE(animator.currentFrame(), -1);
    paintOnce(animator);
    QVERIFY(animator.isRunning());
    QTRY_VERIFY(animator.currentFrame() >= 0);
}

// A still GIF shows its transparent index in the stored colour; the same
// transparency in an animation shows the box colour.
void TestGifAnimation::transparencyStillVersusAnimated()
{
    PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(PicBox::DisplayMode::Stretched);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    box.setPicture(transparentPair(false));
    QVERIFY(!box.animator());
    QCOMPARE(shownColour(box), QColor(Qt::green).rgb());

    box.setPicture(transparentPair(true));
    QVERIFY(box.animator());
    QTRY_COMPARE(box.animator()->currentFrame(), 0);
    QCOMPARE(shownColour(box), box.backgroundColor().rgb());
}

void TestGifAnimation::sameGifAgainRestartsAtFirstFrame()
{
    // Frame 0 stays 300 ms, the other two 20 ms each.
    gif_writer::Gif gif{2, 2, {kRed, kGreen, kBlue}, 0, {}, true};
    for (int i = 0; i < 3; ++i)
        gif.frames.push_back(solidFrame(2, 2, std::uint8_t(i), gif_writer::ControlBlock{0, false, 0, i == 0 ? 30 : 2}));
    const QByteArray bytes = bytesOf(gif);

    PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(PicBox::DisplayMode::Stretched);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setPicture(bytes);
    QTRY_VERIFY(box.animator()->currentFrame() >= 1);

    box.setPicture(bytes);
    const auto seen = watchFrames([&] {
        QCoreApplication::processEvents(); // lets the first paint come
        return box.animator()->currentFrame();
    }, 1);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().frame, 0);
    QCOMPARE(shownColour(box), QColor(Qt::red).rgb());
}

// An animated WebP takes the same path: played by the box's worker, each
// frame composed and shown in turn, with the box colour where the frame is
// transparent.
void TestGifAnimation::animatedWebpPlaysInTheBox()
{
    webp_fixtures::Frame clear = webp_fixtures::solidFrame(0, 0, 4, 4, 0x000000ffu, 60);
    clear.blend = false;
    const auto bytes =
        webp_fixtures::animationFile(4, 4, {webp_fixtures::solidFrame(0, 0, 4, 4, 0xffff0000u, 60), clear});
    PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(PicBox::DisplayMode::Stretched);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setPicture(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
    QVERIFY(box.animator());
    QCOMPARE(box.animator()->size(), QSize(4, 4));

    QSet<QRgb> shown;
    QElapsedTimer clock;
    clock.start();
    while (shown.size() < 2 && clock.elapsed() < 5000) {
        QTest::qWait(10);
        if (box.animator()->currentFrame() >= 0)
            shown.insert(shownColour(box));
    }
    QCOMPARE(shown, (QSet<QRgb>{QColor(Qt::red).rgb(), box.backgroundColor().rgb()}));
}

void TestGifAnimation::newPictureStopsTheAnimationFirst()
{
    PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(PicBox::DisplayMode::Stretched);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setPicture(colourCycle(3, 1));
    QTRY_VERIFY(box.animator() && box.animator()->currentFrame() >= 1);

    box.setPicture(bytesOf({1, 1, {kWhite}, 0, {solidFrame(1, 1, 0)}, true}));
    QVERIFY(!box.animator());
    // Nothing draws over the new picture afterwards.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(shownColour(box), QColor(Qt::white).rgb());
        QTest::qWait(10);
    }
}

// Six boxes get pictures set over and over while their GIFs play, paints
// and copies of their animations played from the start come in between, and
// the window goes while they still play. Run it under
// ThreadSanitizer to see the frame hand-over and the stop handshake hold.
void TestGifAnimation::stressSixBoxes()
{
    const QList<QByteArray> pictures{
        colourCycle(4, 0), colourCycle(3, 1, 40), colourCycle(2, 2, 7),
        transparentPair(true), transparentPair(false), QByteArray("not a picture"), QByteArray()};
    auto *window = new QWidget;
    QList<PicBox *> boxes;
    for (int i = 0; i < 6; ++i) {
        auto *box = new PicBox(window);
        box->setGeometry(0, i * 30, 24, 24);
        box->setDisplayMode(PicBox::DisplayMode::Stretched);
        boxes.append(box);
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QRandomGenerator random(6);
    for (int round = 0; round < 300; ++round) {
        PicBox *box = boxes[random.bounded(int(boxes.size()))];
        box->setPicture(pictures[random.bounded(int(pictures.size()))]);
        if (round % 3 == 0)
            box->repaint();
        // Copies played beside the worker, as saving the card plays them.
        if (round % 7 == 0 && box->animator()) {
            if (auto copy = box->animator()->playFromStart())
                QCOMPARE(copy->advance(), 0);
        }
        QCoreApplication::processEvents();
        if (round % 25 == 0)
            QTest::qWait(random.bounded(20));
    }
    for (PicBox *box : boxes)
        box->setPicture(pictures[0]);
    window->repaint();
    QTRY_VERIFY(std::all_of(boxes.begin(), boxes.end(),
                            [](PicBox *box) { return box->animator()->currentFrame() >= 1; }));
    delete window;
    // Repaint requests still queued for the boxes are dropped with them.
    QTest::qWait(60);
}

// The card window goes with its six avatars playing: each box stops its
// worker before it is destroyed, and repaints still queued are dropped.
void TestGifAnimation::closingTheWindowWhileAvatarsAnimate()
{
    card_window::CardWindowHandlers handlers;
    handlers.created = [](card_window::CardWindow &) {};
    handlers.changed = [](card_window::CardWindow &, card_window::EditBox &) {};
    handlers.tick = [](card_window::CardWindow &) {};
    handlers.logoPressed = [](card_window::CardWindow &) {};
    auto window = card_window::CardWindow::buildAndShow(std::move(handlers));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QList<PicBox *> avatars;
    for (int number = 2; number <= 7; ++number) {
        auto *box = window->control<PicBox>(QStringLiteral("图片框%1").arg(number));
        QVERIFY(box);
        box->setPicture(colourCycle(3, 0));
        avatars.append(box);
    }
    QTRY_VERIFY(std::all_of(avatars.begin(), avatars.end(),
                            [](PicBox *box) { return box->animator()->currentFrame() >= 1; }));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    window.reset();
    QTest::qWait(60);
}

QTEST_MAIN(TestGifAnimation)
#include "test_gif_animation.moc"

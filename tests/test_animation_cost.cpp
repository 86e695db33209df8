// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What an animation costs while a box plays it, for files anyone can make
// with a canvas far larger than their bytes (the WebP is under 200 bytes, the animated PNG under 100 KB): the images held (one canvas,
// whatever the file asks for) and the worker's waits against the work it
// measured (a quarter of a core at most). The worker's wait is taken over by
// the test, so no check depends on the machine's speed.

#include "card_window/frame_animator.h"
#include "card_window/pictures/frame_source.h"
#include "card_window/pictures/picture.h"
#include "tests/apng_fixtures.h"
#include "tests/gif_fixtures.h"
#include "tests/webp_fixtures.h"

#include <QtTest>

#include <fstream>
#include <mutex>
#include <string>

using card_window::FrameAnimator;

namespace {

constexpr int kWidth = 16000;
constexpr int kHeight = 4000;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kCanvasMiB = double(kWidth) * kHeight * 4 / kMiB;

// Peak resident memory in MiB since the last resetPeak().
double peakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

double residentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The worker's own measure of each frame: it reads the clock when the frame
// starts and when its work ends, then waits; the wait is only recorded.
class FrameLog {
public:
    using TimePoint = FrameAnimator::Clock::TimePoint;
    struct Frame {
        TimePoint start;
        TimePoint workEnd;
        TimePoint nextStart;
    };

    FrameAnimator::Clock clock()
    {
        return {[this] {
                    const TimePoint now = std::chrono::steady_clock::now();
                    const std::lock_guard lock(m_lock);
                    m_reads.push_back(now);
                    return now;
                },
                [this](TimePoint nextStart) {
                    const std::lock_guard lock(m_lock);
                    if (m_reads.size() >= 2)
                        m_frames.push_back({m_reads[m_reads.size() - 2], m_reads.back(), nextStart});
                    m_reads.clear();
                }};
    }
    QList<Frame> frames() const
    {
        const std::lock_guard lock(m_lock);
        return m_frames;
    }

private:
    mutable std::mutex m_lock;
    std::vector<TimePoint> m_reads;
    QList<Frame> m_frames;
};

QByteArray toByteArray(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

class TestAnimationCost : public QObject {
    Q_OBJECT
private slots:
    void hugeCanvases_data();
    void hugeCanvases();
};

void TestAnimationCost::hugeCanvases_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("delayMs");
    // Besides the canvas: what the decoded picture keeps for its later
    // frames, and what decoding one frame needs while it runs.
    QTest::addColumn<double>("otherMiB");

    // libwebp decodes a lossless frame whole into pixels of its own before
    // handing them over; the frames need no buffer of ours, having no alpha.
    const auto webp = webp_fixtures::solidAnimation(kWidth, kHeight, {0xffff0000u, 0xff00ff00u, 0xff0000ffu}, 1);
    QTest::newRow("webp, 1 ms frames") << toByteArray(webp) << 100 << kCanvasMiB;
    // The frames' colour indices, a byte a pixel.
    // Frames that replace are decoded straight into the canvas.
    QTest::newRow("animated png, 1 ms frames") << apng_fixtures::solidAnimation(kWidth, kHeight, 3, 1) << 100 << 0.0;
    QTest::newRow("gif, 10 ms frames") << gif_fixtures::colourCycle(3, 1, kWidth, kHeight) << 10
                                       << 3 * double(kWidth) * kHeight / kMiB;
}

// Played for two loops: no more than one canvas and what the format needs
// beside it is held at any moment, and every frame waits its delay, or four
// times its work when that is longer.
void TestAnimationCost::hugeCanvases()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, delayMs);
    QFETCH(double, otherMiB);

    const double before = residentMiB();
    resetPeak();
    auto picture = pictures::decodePicture(
        {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())}, {0xfff0f0f0u, 0, 0});
    QVERIFY(picture && picture->animation);
    FrameLog log;
    QWidget box;
    {
        FrameAnimator animator(&box, std::move(picture->animation), log.clock());
        QCOMPARE(animator.size(), QSize(kWidth, kHeight));
        animator.frameForPaint({QRect(0, 0, kWidth, kHeight), QSize(24, 24), true});
        QTRY_VERIFY_WITH_TIMEOUT(log.frames().size() >= 6, 60000);
    }
    const double held = peakMiB() - before;
    QVERIFY2(held < kCanvasMiB + otherMiB + 32, qPrintable(QStringLiteral("%1 MiB held").arg(held)));

    for (const FrameLog::Frame &frame : log.frames()) {
        const auto work = frame.workEnd - frame.start;
        QCOMPARE(frame.nextStart - frame.start, std::max<decltype(work)>(std::chrono::milliseconds(delayMs), 4 * work));
    }
}

QTEST_MAIN(TestAnimationCost)
#include "test_animation_cost.moc"

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/frame_animator.h"

#include "card_window/qt_image.h"

#include <QMetaObject>
#include <QWidget>

#include <algorithm>

namespace card_window {

namespace {

// A frame's work may take this share of the time until the next frame.
constexpr int kWorkShareDivisor = 4;

} // namespace

// A null source leaves m_size empty, and every frameForPaint() then gives a null image without
// starting a worker.
FrameAnimator::FrameAnimator(QWidget *box, std::unique_ptr<pictures::FrameSource> source, Clock clock)
    : m_box(box), m_source(std::move(source)), m_clock(std::move(clock))
{
    if (m_source)
        m_size = {m_source->canvas().width, m_source->canvas().height};
    // Only now is filled in; an empty waitUntil is what makes waitUntil() use the condition
    // variable instead.
    if (!m_clock.now)
        m_clock.now = [] { return std::chrono::steady_clock::now(); };
}

FrameAnimator::~FrameAnimator()
{
    stop();
}

QImage FrameAnimator::frameForPaint(const Drawing &drawing)
{
    if (!m_source)
        return {};
    // The drawing is stored before the thread starts, so the worker's first prepare() already uses
    // it.
    if (!m_started) {
        m_requested = drawing;
        m_started = true;
        m_worker = std::thread(&FrameAnimator::run, this);
        return {};
    }
    const std::lock_guard lock(m_frameLock);
    m_requested = drawing;
    // A paint for a new drawing, say 100×80 resized to 200×160, gets null until the worker's next
    // frame is prepared for it.
    if (m_preparedFor != drawing || m_prepared.isNull())
        return {};
    return qImageCopy(m_prepared, QImage::Format_RGB32);
}

std::unique_ptr<pictures::FrameSource> FrameAnimator::playFromStart() const
{
    return m_source ? m_source->playFromStart() : nullptr;
}

void FrameAnimator::stop()
{
    // A worker that never started, or one already joined, makes this call do nothing.
    if (!m_worker.joinable())
        return;
    {
        const std::lock_guard lock(m_stopLock);
        m_stopRequested = true;
    }
    m_stopChanged.notify_all();
    m_worker.join();
}

FrameAnimator::Preparation FrameAnimator::prepare(const Drawing &drawing) const
{
    Preparation preparation{drawing, {}, {}};
    // The source is clipped to the canvas: (-10,0,50,50) on a 40×40 canvas becomes (0,0,40,40).
    const QRect source = drawing.source & QRect(QPoint(), m_size);
    auto frame = pictures::allocateImage(drawing.size.width(), drawing.size.height());
    // An empty clip or a failed allocation leaves a preparation with no scaler and an empty frame.
    if (source.isEmpty() || !frame)
        return preparation;
    preparation.scaler.emplace(pictures::PixelRect{source.x(), source.y(), source.width(), source.height()},
                               drawing.size.width(), drawing.size.height(),
                               drawing.smooth ? pictures::AreaScaler::Filter::Average
                                              : pictures::AreaScaler::Filter::Pick);
    preparation.frame = std::move(*frame);
    const pictures::Image &canvas = m_source->canvas();
    // A new preparation is scaled from the whole canvas once. Later frames update only the changed
    // rectangle.
    preparation.scaler->update(canvas, {0, 0, canvas.width, canvas.height}, preparation.frame);
    return preparation;
}

void FrameAnimator::run()
{
    QWidget *box = m_box;
    const auto requested = [this] {
        const std::lock_guard lock(m_frameLock);
        return m_requested;
    };
    std::optional<Preparation> preparation;
    for (;;) {
        const Clock::TimePoint frameStart = m_clock.now();
        const int frame = m_source->advance();
        // A paint that asked for another drawing gets it with this frame.
        if (const Drawing drawing = requested(); !preparation || drawing != preparation->drawing)
            preparation = prepare(drawing);
        else if (preparation->scaler)
            preparation->scaler->update(m_source->canvas(), m_source->changedRect(), preparation->frame);
        {
            const std::lock_guard lock(m_frameLock);
            // assign() reuses m_prepared's storage, so a frame of the same size needs no new
            // allocation under the lock.
            m_prepared.pixels.assign(preparation->frame.pixels.begin(), preparation->frame.pixels.end());
            m_prepared.width = preparation->frame.width;
            m_prepared.height = preparation->frame.height;
            m_preparedFor = preparation->drawing;
            m_currentFrame.store(frame);
        }
        // Queued with the box as context: it runs on the GUI thread, and is
        // dropped if the box is gone by then.
        QMetaObject::invokeMethod(box, [box] { box->update(); }, Qt::QueuedConnection);

        const auto work = m_clock.now() - frameStart;
        const auto delay = std::chrono::milliseconds(m_source->delayMs());
        // With a 20 ms delay, 10 ms of work waits until frameStart+40 ms, and 3 ms of work waits
        // until frameStart+20 ms.
        if (waitUntil(frameStart + std::max<Clock::TimePoint::duration>(delay, kWorkShareDivisor * work)))
            return;
    }
}

bool FrameAnimator::waitUntil(Clock::TimePoint start)
{
    std::unique_lock lock(m_stopLock);
    if (!m_clock.waitUntil)
        return m_stopChanged.wait_until(lock, start, [this] { return m_stopRequested; });
    // The lock is released during the clock's own wait so that stop() can set the flag. The flag
    // is read once that wait returns.
    lock.unlock();
    m_clock.waitUntil(start);
    lock.lock();
    return m_stopRequested;
}

} // namespace card_window

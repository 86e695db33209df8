/*
 * Plays a GIF or an animated WebP for one widget. Each public constructor creates a player for its
 * kind and keeps it in a variant, or keeps none when creation fails. The first canvasForPaint()
 * starts a worker thread. In a loop, the worker advances the player under the canvas lock, records
 * the frame index and its delay, queues a repaint of the box, and waits on the stop condition
 * until that frame's delay has passed. Later paints copy the canvas under the same lock. stop(),
 * which the destructor also calls, sets the flag, wakes the worker and joins it.
 */
#include "gif_animator.h"

#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace card_window {

// Created is whatever the player's create() returns. When it tests false, m_player stays empty:
// size() is empty and canvasForPaint() never starts a worker.
template <typename Created>
GifAnimator::GifAnimator(QWidget *box, Created player) : m_box(box)
{
    if (player)
        m_player.emplace(std::move(*player));
}

GifAnimator::GifAnimator(QWidget *box, std::shared_ptr<const pictures::GifAnimation> animation,
                         std::uint32_t background)
    : GifAnimator(box, pictures::GifPlayer::create(std::move(animation), background))
{
}

GifAnimator::GifAnimator(QWidget *box, std::shared_ptr<const pictures::WebpAnimation> animation,
                         std::uint32_t background)
    : GifAnimator(box, pictures::WebpPlayer::create(std::move(animation), background))
{
}

GifAnimator::~GifAnimator()
{
    stop();
}

const pictures::Image &GifAnimator::canvas() const
{
    // Callers must first make sure m_player holds a player; both callers here check it.
    return std::visit([](const auto &player) -> const pictures::Image & { return player.canvas(); }, *m_player);
}

QSize GifAnimator::size() const
{
    if (!m_player)
        return {};
    return {canvas().width, canvas().height};
}

QImage GifAnimator::canvasForPaint()
{
    if (!m_player)
        return {};
    if (!m_started) {
        m_started = true;
        m_worker = std::thread(&GifAnimator::run, this);
        return {};
    }
    // The lock is held only for a copy; scaling and drawing happen outside it.
    const QSize canvasSize = size();
    // The image is allocated before the lock is taken. If allocation fails, the null image is
    // returned at once.
    QImage frame(canvasSize, QImage::Format_RGB32);
    if (frame.isNull())
        return frame;
    const std::lock_guard lock(m_canvasLock);
    const auto &pixels = canvas().pixels;
    // The canvas is packed at width pixels per row, while QImage rows may be padded, so the copy
    // goes row by row through scanLine(). Format_RGB32 ignores the top byte.
    for (int y = 0; y < canvasSize.height(); ++y) {
        const auto row = pixels.begin() + std::ptrdiff_t(y) * canvasSize.width();
        std::copy(row, row + canvasSize.width(), reinterpret_cast<std::uint32_t *>(frame.scanLine(y)));
    }
    return frame;
}

void GifAnimator::stop()
{
    if (!m_worker.joinable())
        return;
    {
        const std::lock_guard lock(m_stopLock);
        m_stopRequested = true;
    }
    m_stopChanged.notify_all();
    m_worker.join();
}

void GifAnimator::run()
{
    using Clock = std::chrono::steady_clock;
    QWidget *box = m_box;
    for (;;) {
        const auto frameStart = Clock::now();
        int delayMs;
        {
            const std::lock_guard lock(m_canvasLock);
            std::visit(
                [&](auto &player) {
                    // Advancing under the canvas lock keeps a paint from copying a half-composed
                    // frame.
                    const int frame = player.advance();
                    m_currentFrame.store(frame);
                    delayMs = player.delayMs(frame);
                },
                *m_player);
        }
        // Queued with the box as context: it runs on the GUI thread, and is
        // dropped if the box is gone by then.
        QMetaObject::invokeMethod(box, [box] { box->update(); }, Qt::QueuedConnection);

        std::unique_lock lock(m_stopLock);
        // The deadline counts from the frame's start, so the time spent composing is part of the
        // delay. The predicate returns true on a stop, ending the loop.
        if (m_stopChanged.wait_until(lock, frameStart + std::chrono::milliseconds(delayMs),
                                     [this] { return m_stopRequested; }))
            return;
    }
}

} // namespace card_window

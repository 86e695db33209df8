#include "frame_animator.h"

#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace card_window {

FrameAnimator::FrameAnimator(QWidget *box, std::unique_ptr<pictures::FrameSource> source)
    : m_box(box), m_source(std::move(source))
{
    if (m_source)
        m_size = {m_source->canvas().width, m_source->canvas().height};
}

FrameAnimator::~FrameAnimator()
{
    stop();
}

void FrameAnimator::prepareFor(const Drawing &drawing)
{
    m_drawing = drawing;
    m_preparedWhole = false;
    m_scaler.reset();
    m_prepared = {};
    const QRect source = drawing.source & QRect(QPoint(), m_size);
    auto frame = pictures::allocateImage(drawing.size.width(), drawing.size.height());
    if (source.isEmpty() || !frame)
        return;
    m_scaler.emplace(pictures::PixelRect{source.x(), source.y(), source.width(), source.height()},
                     drawing.size.width(), drawing.size.height(),
                     drawing.smooth ? pictures::AreaScaler::Filter::Average : pictures::AreaScaler::Filter::Pick);
    m_prepared = std::move(*frame);
}

QImage FrameAnimator::frameForPaint(const Drawing &drawing)
{
    if (!m_source)
        return {};
    if (!m_started) {
        {
            const std::lock_guard lock(m_canvasLock);
            prepareFor(drawing);
        }
        m_started = true;
        m_worker = std::thread(&FrameAnimator::run, this);
        return {};
    }
    QImage frame(drawing.size, QImage::Format_RGB32);
    if (frame.isNull())
        return frame;
    const std::lock_guard lock(m_canvasLock);
    // A new drawing size is prepared by the worker at its next frame.
    if (!(drawing == m_drawing))
        prepareFor(drawing);
    if (!m_preparedWhole)
        return {};
    for (int y = 0; y < m_prepared.height; ++y) {
        const auto row = m_prepared.pixels.begin() + std::ptrdiff_t(y) * m_prepared.width;
        std::copy(row, row + m_prepared.width, reinterpret_cast<std::uint32_t *>(frame.scanLine(y)));
    }
    return frame;
}

void FrameAnimator::stop()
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

void FrameAnimator::run()
{
    using Clock = std::chrono::steady_clock;
    QWidget *box = m_box;
    for (;;) {
        const auto frameStart = Clock::now();
        int delayMs;
        {
            const std::lock_guard lock(m_canvasLock);
            m_currentFrame.store(m_source->advance());
            delayMs = m_source->delayMs();
            if (m_scaler) {
                const pictures::Image &canvas = m_source->canvas();
                const pictures::PixelRect whole{0, 0, canvas.width, canvas.height};
                m_scaler->update(canvas, m_preparedWhole ? m_source->changedRect() : whole, m_prepared);
                m_preparedWhole = true;
            }
        }
        // Queued with the box as context: it runs on the GUI thread, and is
        // dropped if the box is gone by then.
        QMetaObject::invokeMethod(box, [box] { box->update(); }, Qt::QueuedConnection);

        std::unique_lock lock(m_stopLock);
        if (m_stopChanged.wait_until(lock, frameStart + std::chrono::milliseconds(delayMs),
                                     [this] { return m_stopRequested; }))
            return;
    }
}

} // namespace card_window

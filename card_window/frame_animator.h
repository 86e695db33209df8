#pragma once

#include "card_window/pictures/area_scaler.h"
#include "card_window/pictures/frame_source.h"

#include <QImage>
#include <QRect>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QWidget;

namespace card_window {

// Plays an animation for one picture box. A worker thread has the frame
// source compose each frame onto its canvas, updates what the box draws of
// it (scaled to the drawing size, for the changed part only), hands that
// prepared frame over and asks the box to repaint; a paint copies only the
// prepared frame. Only the worker touches the canvas, so the lock guards just
// the hand-over of box-sized frames and is never held for longer than a copy
// of one. The worker never waits for the GUI thread, so stopping (flag, then
// join) from it cannot deadlock.
class FrameAnimator {
public:
    // What a box draws of the canvas: the source rectangle of the canvas,
    // resampled to size.
    struct Drawing {
        QRect source;
        QSize size;
        bool smooth = true; // average; otherwise pick pixels
        bool operator==(const Drawing &) const = default;
    };

    FrameAnimator(QWidget *box, std::unique_ptr<pictures::FrameSource> source);
    ~FrameAnimator();

    FrameAnimator(const FrameAnimator &) = delete;
    FrameAnimator &operator=(const FrameAnimator &) = delete;

    // The canvas size, the size of the picture for the display mode.
    QSize size() const { return m_size; }

    // For a paint of the box: the first call starts the worker and gives a
    // null image (the box shows its background), as do calls before the
    // worker has prepared a frame for this drawing (it does at its next
    // frame); later ones give a copy of the prepared frame, of drawing.size.
    QImage frameForPaint(const Drawing &drawing);

    // Asks the worker to stop and waits until it has; the worker notices the
    // request at once, even in the middle of a frame's wait. No frame is
    // composed after it returns.
    void stop();

    bool isRunning() const { return m_worker.joinable(); }
    // The index of the frame handed over for paints, -1 before the first.
    int currentFrame() const { return m_currentFrame.load(); }

private:
    // What the worker keeps to update the frame for one drawing.
    struct Preparation {
        Drawing drawing;
        std::optional<pictures::AreaScaler> scaler;
        pictures::Image frame;
    };

    void run();
    // The worker's frame for drawing, made whole from the canvas.
    Preparation prepare(const Drawing &drawing) const;

    QWidget *m_box;
    std::unique_ptr<pictures::FrameSource> m_source; // the worker's only, once it runs
    QSize m_size;
    std::mutex m_frameLock;
    // Guarded by m_frameLock: what paints ask for, and the frame handed over.
    Drawing m_requested;
    std::optional<Drawing> m_preparedFor;
    pictures::Image m_prepared;

    std::mutex m_stopLock;
    std::condition_variable m_stopChanged;
    bool m_stopRequested = false;
    bool m_started = false;
    std::atomic<int> m_currentFrame{-1};
    std::thread m_worker;
};

} // namespace card_window

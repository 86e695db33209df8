// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/area_scaler.h"
#include "card_window/pictures/frame_source.h"

#include <QImage>
#include <QRect>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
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
//
// An animation takes no more than a quarter of a core: a frame gives way to
// the next after its delay, or after four times its work (composing,
// shrinking, handing over) when that is longer.
class FrameAnimator {
public:
    // The worker's time: the clock that measures a frame's work and the wait
    // for the next frame's start. Left empty, the steady clock and a wait that
    // stop() cuts short; a test gives its own to see which wait follows which
    // work. The worker asks for a stop after every wait.
    struct Clock {
        using TimePoint = std::chrono::steady_clock::time_point;
        std::function<TimePoint()> now;
        std::function<void(TimePoint)> waitUntil;
    };

    // What a box draws of the canvas: the source rectangle of the canvas,
    // resampled to size.
    struct Drawing {
        QRect source;
        QSize size;
        bool smooth = true; // average; otherwise pick pixels
        bool operator==(const Drawing &) const = default;
    };

    FrameAnimator(QWidget *box, std::unique_ptr<pictures::FrameSource> source, Clock clock = {});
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

    // The animation from its first frame in a source of its own, which shares
    // nothing with the worker's but the decoded data; null when its canvas
    // cannot be had. Safe while the worker plays.
    std::unique_ptr<pictures::FrameSource> playFromStart() const;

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
    // Waits until the next frame's start; true when the worker is to stop.
    bool waitUntil(Clock::TimePoint start);

    QWidget *m_box;
    std::unique_ptr<pictures::FrameSource> m_source; // the worker's only, once it runs
    Clock m_clock; // the worker's only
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

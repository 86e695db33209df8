// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pic_box.h"

#include "card_window/assets/artwork.h"
#include "card_window/frame_animator.h"
#include "card_window/pictures/rendition.h"
#include "card_window/qt_image.h"

#include <QApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QThreadPool>

#include <atomic>
#include <mutex>

// Debian's Qt is not built with ThreadSanitizer, which so cannot see Qt's
// thread pool hand a task to its worker under Qt's own locks; a
// ThreadSanitizer build is told of that hand-over, others compile nothing.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#include <sanitizer/tsan_interface.h>
#define PIC_BOX_TELLS_THREAD_SANITIZER
#endif
#endif

namespace card_window {

namespace {

#ifdef PIC_BOX_TELLS_THREAD_SANITIZER
char g_handOver;
void handOverToWorker() { __tsan_release(&g_handOver); }
void takeOverFromGuiThread() { __tsan_acquire(&g_handOver); }
#else
void handOverToWorker() {}
void takeOverFromGuiThread() {}
#endif


} // namespace

// Where workers hand finished loads back. The box clears its pointer under
// the lock before it goes, and a worker posts to the box under that lock
// only, so no worker reaches a box that is gone; the box's own destruction
// then drops what was posted to it. The GUI thread holds the lock for no
// longer than a pointer write, and no worker waits for the GUI thread.
struct PicBox::LoadChannel {
    std::mutex lock;
    PicBox *box = nullptr; // guarded by lock
    // The ticket of the latest load or set; written by the GUI thread only.
    std::atomic<std::uint64_t> latest{0};
};

PicBox::PicBox(QWidget *parent)
    : QWidget(parent), m_background(QApplication::palette().color(QPalette::Button)),
      m_loads(std::make_shared<LoadChannel>())
{
    m_loads->box = this;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

// No load may reach the box from now on, and the animation worker draws
// into it, so both go before anything else.
PicBox::~PicBox()
{
    {
        const std::lock_guard lock(m_loads->lock);
        m_loads->box = nullptr;
    }
    m_animator.reset();
}

PicBox *PicBox::fromLayout(int row, QWidget *parent)
{
    auto *box = new PicBox(parent);
    // Sized first: its picture is decoded for its size.
    const Rect &rect = kLayout[std::size_t(row)].rect;
    box->setGeometry(rect.left, rect.top, rect.width, rect.height);
    if (const BoxSettings *settings = settingsOf(kBoxSettings, row)) {
        box->setDisplayMode(settings->displayMode);
        if (settings->picture)
            box->setPicture(artworkBytes(*settings->picture));
    }
    return box;
}

void PicBox::setDisplayMode(DisplayMode mode)
{
    m_displayMode = mode;
    update();
}

pictures::DrawingTarget PicBox::drawingTarget() const
{
    return {m_background.rgb(), width(), height(),
            m_displayMode == DisplayMode::Stretched ? pictures::Fit::Stretched : pictures::Fit::NaturalSize,
            averagesWhenScaling()};
}

void PicBox::setPicture(const QByteArray &bytes)
{
    const auto data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    showPicture(pictures::decodePicture({data, std::size_t(bytes.size())}, drawingTarget()));
}

void PicBox::loadPicture(Load load)
{
    const std::uint64_t ticket = m_loads->latest.load() + 1;
    m_loads->latest.store(ticket);
    m_loading = true;
    std::function<void()> task = [channel = m_loads, ticket, load = std::move(load), target = drawingTarget()] {
        takeOverFromGuiThread();
        // A load overtaken before a worker took it up is not run at all.
        if (channel->latest.load() != ticket)
            return;
        auto loaded = std::make_shared<Loaded>(load(target));
        const std::lock_guard lock(channel->lock);
        if (PicBox *box = channel->box; box && channel->latest.load() == ticket) {
            QMetaObject::invokeMethod(box, [box, ticket, loaded] { box->finishLoad(ticket, *loaded); },
                                      Qt::QueuedConnection);
        }
    };
    handOverToWorker();
    QThreadPool::globalInstance()->start(std::move(task));
}

// The ticket is checked again here, on the GUI thread, where later loads
// and sets are started: a load overtaken after it was posted never shows.
void PicBox::finishLoad(std::uint64_t ticket, Loaded &loaded)
{
    if (ticket != m_loads->latest.load())
        return;
    showPicture(std::move(loaded.picture));
    if (loaded.shown)
        loaded.shown();
}

void PicBox::showPicture(pictures::Result<pictures::DecodedPicture> picture)
{
    m_loads->latest.store(m_loads->latest.load() + 1);
    m_loading = false;
    m_animator.reset();
    m_still = {};
    m_scaled = {};
    if (picture) {
        m_still = std::move(picture->still);
        if (picture->animation)
            m_animator = std::make_unique<FrameAnimator>(this, std::move(picture->animation));
    }
    update();
}

std::unique_ptr<pictures::FrameSource> PicBox::animationFromStart() const
{
    return m_animator ? m_animator->playFromStart() : nullptr;
}

bool PicBox::hasPicture() const
{
    return !m_still.isNull() || m_animator;
}

QList<QSize> PicBox::heldImageSizes() const
{
    QList<QSize> sizes;
    if (!m_still.isNull())
        sizes.append(QSize(m_still.width, m_still.height));
    if (!m_scaled.isNull())
        sizes.append(QSize(m_scaled.width, m_scaled.height));
    return sizes;
}

QRect PicBox::targetRect(QSize imageSize) const
{
    return m_displayMode == DisplayMode::Stretched ? rect() : QRect(QPoint(), imageSize);
}

// A still is decoded to what the box draws; only a box resized or switched
// since draws it anew, from what it kept.
void PicBox::drawStill(QPainter &painter)
{
    const pictures::Rendition rendition = pictures::renditionOf(m_still.width, m_still.height, drawingTarget());
    const pictures::Image *shown = &m_still;
    if (!rendition.isWhole(m_still.width, m_still.height)) {
        if (m_scaled.width != rendition.width || m_scaled.height != rendition.height) {
            auto scaled = pictures::renderStill(m_still, drawingTarget());
            m_scaled = scaled ? std::move(*scaled) : pictures::Image();
            if (m_scaled.isNull())
                return;
        }
        shown = &m_scaled;
    }
    // A view of the pixels, which are opaque after composing.
    painter.drawImage(QPoint(), qImageView(*shown, QImage::Format_RGB32));
}

void PicBox::drawAnimation(QPainter &painter)
{
    // The worker prepares what is drawn, so a paint costs the box's size
    // whatever the canvas size: only the visible part is asked for.
    const QSize size = m_animator->size();
    const pictures::Rendition rendition = pictures::renditionOf(size.width(), size.height(), drawingTarget());
    const pictures::PixelRect &source = rendition.source;
    const FrameAnimator::Drawing drawing{QRect(source.left, source.top, source.width, source.height),
                                         QSize(rendition.width, rendition.height),
                                         rendition.filter == pictures::AreaScaler::Filter::Average};
    const QImage frame = m_animator->frameForPaint(drawing);
    if (!frame.isNull())
        painter.drawImage(QPoint(), frame);
}

void PicBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (m_animator)
        drawAnimation(painter);
    else if (!m_still.isNull())
        drawStill(painter);
}

void PicBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonPressed(event->position().toPoint(), event->modifiers());
    QWidget::mousePressEvent(event);
}

// The second press of a double click is reported as a double click, which no
// handler takes; the default would turn it into another press.
void PicBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace card_window

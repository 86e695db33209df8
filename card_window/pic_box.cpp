#include "card_window/pic_box.h"

#include "card_window/assets/artwork.h"
#include "card_window/frame_animator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>

namespace card_window {

namespace {

int borderWidth(PicBox::BorderStyle style)
{
    switch (style) {
    case PicBox::BorderStyle::None:
        return 0;
    case PicBox::BorderStyle::SunkenClientEdge:
        return 2;
    case PicBox::BorderStyle::RaisedDialogFrame:
        return 3;
    case PicBox::BorderStyle::ThinSunkenEdge:
    case PicBox::BorderStyle::Line:
        return 1;
    case PicBox::BorderStyle::ClientEdgeInDialogFrame:
        return 5;
    }
    return 0;
}

} // namespace

PicBox::PicBox(QWidget *parent) : QWidget(parent), m_background(QApplication::palette().color(QPalette::Button))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

// The animation worker draws into this box, so it goes before anything else.
PicBox::~PicBox()
{
    m_animator.reset();
}

PicBox *PicBox::fromLayout(int row, QWidget *parent)
{
    auto *box = new PicBox(parent);
    if (const BoxSettings *settings = settingsOf(kBoxSettings, row)) {
        box->setDisplayMode(settings->displayMode);
        if (settings->picture)
            box->setPicture(artworkBytes(*settings->picture));
    }
    return box;
}

void PicBox::setBackgroundColor(QColor color)
{
    m_background = color;
    // The picture was composed over the old colour in place: decode it anew.
    setPicture(m_pictureData);
}

void PicBox::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    const int width = borderWidth(style);
    setContentsMargins(width, width, width, width);
    update();
}

void PicBox::setDisplayMode(DisplayMode mode)
{
    m_displayMode = mode;
    update();
}

void PicBox::setPicture(const QByteArray &bytes)
{
    m_animator.reset();
    m_pictureData = bytes;
    m_scaled = QImage();
    m_picture.reset();
    const auto data = reinterpret_cast<const std::uint8_t *>(m_pictureData.constData());
    m_picture = pictures::decodePicture({data, std::size_t(m_pictureData.size())});
    // Composed once, in place, so that a picture costs one full-size image.
    if (m_picture)
        pictures::composeOver(m_picture->image.pixels, pictures::compositingOf(m_picture->format), m_background.rgb());
    if (m_playsAnimation && m_picture) {
        if (auto source = pictures::makeFrameSource(*m_picture, m_background.rgb()))
            m_animator = std::make_unique<FrameAnimator>(this, std::move(source));
    }
    update();
}

std::unique_ptr<pictures::FrameSource> PicBox::animationFromStart() const
{
    if (!m_picture)
        return nullptr;
    return pictures::makeFrameSource(*m_picture, m_background.rgb());
}

QList<QSize> PicBox::heldImageSizes() const
{
    QList<QSize> sizes;
    if (m_picture && !m_picture->image.isNull())
        sizes.append({m_picture->image.width, m_picture->image.height});
    if (!m_scaled.isNull())
        sizes.append(m_scaled.size());
    return sizes;
}

QRect PicBox::targetRect(QSize imageSize) const
{
    const QRect client = contentsRect();
    switch (m_displayMode) {
    case DisplayMode::NaturalSize:
        return {client.topLeft(), imageSize};
    case DisplayMode::Stretched:
        return client;
    case DisplayMode::Centred: {
        const QSize size = imageSize.width() <= client.width() && imageSize.height() <= client.height()
            ? imageSize
            : imageSize.scaled(client.size(), Qt::KeepAspectRatio);
        return {client.topLeft() + QPoint((client.width() - size.width()) / 2, (client.height() - size.height()) / 2),
                size};
    }
    }
    return client;
}

void PicBox::drawPicture(QPainter &painter, const QImage &picture, QImage &scaled)
{
    if (picture.isNull())
        return;
    const QRect target = targetRect(picture.size());
    if (target.isEmpty())
        return;
    const QImage *shown = &picture;
    if (target.size() != picture.size()) {
        if (scaled.size() != target.size()) {
            // Shrinking averages neighbouring pixels; displays of 16 bits or
            // fewer per pixel only pick pixels.
            const auto filter = depth() > 16 ? Qt::SmoothTransformation : Qt::FastTransformation;
            scaled = picture.scaled(target.size(), Qt::IgnoreAspectRatio, filter);
        }
        shown = &scaled;
    }
    painter.save();
    painter.setClipRect(contentsRect());
    painter.drawImage(target.topLeft(), *shown);
    painter.restore();
}

void PicBox::drawAnimation(QPainter &painter)
{
    // The worker prepares what is drawn, so a paint costs the box's size
    // whatever the canvas size: only the visible part is asked for.
    const QRect target = targetRect(m_animator->size());
    const QRect visible = target & contentsRect();
    FrameAnimator::Drawing drawing;
    drawing.smooth = depth() > 16;
    QPoint at = target.topLeft();
    if (target.size() == m_animator->size()) {
        drawing.source = visible.translated(-target.topLeft());
        drawing.size = visible.size();
        at = visible.topLeft();
    } else {
        drawing.source = QRect(QPoint(), m_animator->size());
        drawing.size = target.size();
    }
    const QImage frame = m_animator->frameForPaint(drawing);
    if (frame.isNull())
        return;
    painter.save();
    painter.setClipRect(contentsRect());
    painter.drawImage(at, frame);
    painter.restore();
}

void PicBox::drawBorder(QPainter &painter) const
{
    const QRect outer = rect();
    const QPalette &colors = palette();
    switch (m_borderStyle) {
    case BorderStyle::None:
        break;
    case BorderStyle::SunkenClientEdge:
        qDrawWinPanel(&painter, outer, colors, true);
        break;
    case BorderStyle::RaisedDialogFrame:
        qDrawWinPanel(&painter, outer, colors, false);
        qDrawPlainRect(&painter, outer.adjusted(2, 2, -2, -2), colors.color(QPalette::Button));
        break;
    case BorderStyle::ThinSunkenEdge:
        qDrawShadePanel(&painter, outer, colors, true, 1);
        break;
    case BorderStyle::ClientEdgeInDialogFrame:
        qDrawWinPanel(&painter, outer, colors, false);
        qDrawPlainRect(&painter, outer.adjusted(2, 2, -2, -2), colors.color(QPalette::Button));
        qDrawWinPanel(&painter, outer.adjusted(3, 3, -3, -3), colors, true);
        break;
    case BorderStyle::Line:
        qDrawPlainRect(&painter, outer, colors.color(QPalette::WindowText));
        break;
    }
}

void PicBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    drawBorder(painter);
    if (m_animator) {
        drawAnimation(painter);
    } else if (m_picture && !m_picture->image.isNull()) {
        // A view of the decoded pixels, which are opaque after composing.
        const pictures::Image &image = m_picture->image;
        drawPicture(painter, QImage(reinterpret_cast<const uchar *>(image.pixels.data()), image.width, image.height,
                                    QImage::Format_RGB32), m_scaled);
    }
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

#pragma once

#include "card_window/layout_table.h"
#include "card_window/pictures/frame_source.h"
#include "card_window/pictures/picture.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

namespace card_window {

class FrameAnimator;

// A box that shows one picture given as the bytes of an encoded image file.
class PicBox : public QWidget {
    Q_OBJECT
public:
    using DisplayMode = card_window::DisplayMode;
    enum class BorderStyle {
        None = 0,
        SunkenClientEdge = 1,
        RaisedDialogFrame = 2,
        ThinSunkenEdge = 3,
        ClientEdgeInDialogFrame = 4,
        Line = 5,
    };

    // The background is the system's 3D face colour as it is now.
    explicit PicBox(QWidget *parent = nullptr);
    ~PicBox() override;
    // A box with the settings and the picture the layout gives the row.
    static PicBox *fromLayout(int row, QWidget *parent);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(QColor color);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode mode);
    bool playsAnimation() const { return m_playsAnimation; }
    void setPlaysAnimation(bool plays) { m_playsAnimation = plays; }

    // Keeps the bytes (shared, as Qt's arrays are) and shows their picture,
    // or none.
    void setPicture(const QByteArray &bytes);
    QByteArray pictureData() const { return m_pictureData; }
    bool hasPicture() const { return m_picture.has_value(); }
    // The sizes of the images the box holds for its still picture: the
    // decoded one, then the one scaled for the last paint; for memory checks.
    QList<QSize> heldImageSizes() const;
    // The player of an animated picture, or null.
    const FrameAnimator *animator() const { return m_animator.get(); }
    // A player of the box's animation of its own, from the first frame, or
    // null for a still picture or none; the box's player is left alone.
    std::unique_ptr<pictures::FrameSource> animationFromStart() const;
    // Where a picture of that size is drawn, by the display mode.
    QRect targetRect(QSize imageSize) const;

signals:
    void leftButtonPressed(QPoint position, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Draws the picture by the display mode, scaling it into scaled when the
    // target size differs and scaled does not have it yet.
    void drawPicture(QPainter &painter, const QImage &picture, QImage &scaled);
    // Draws the animation's prepared frame by the display mode.
    void drawAnimation(QPainter &painter);
    void drawBorder(QPainter &painter) const;

    QColor m_background;
    BorderStyle m_borderStyle = BorderStyle::None;
    DisplayMode m_displayMode = DisplayMode::NaturalSize;
    bool m_playsAnimation = true;
    QByteArray m_pictureData;
    std::optional<pictures::DecodedPicture> m_picture;
    // The picture scaled for the last target size asked for, or null.
    QImage m_scaled;
    std::unique_ptr<FrameAnimator> m_animator;
};

} // namespace card_window

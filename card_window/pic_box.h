// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/layout_table.h"
#include "card_window/pictures/frame_source.h"
#include "card_window/pictures/picture.h"

#include <QByteArray>
#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace card_window {

class FrameAnimator;

// A box that shows one picture, decoded from the bytes of an encoded image
// file, over its background colour.
class PicBox : public QWidget {
    Q_OBJECT
public:
    using DisplayMode = card_window::DisplayMode;
    // What a load gives: the picture or none, and what to run on the GUI
    // thread once the box shows it (nothing for a load that was overtaken).
    struct Loaded {
        pictures::Result<pictures::DecodedPicture> picture;
        std::function<void()> shown;
    };
    // Runs on a worker thread: it may touch no widget.
    using Load = std::function<Loaded(const pictures::DrawingTarget &target)>;

    // The background is the system's 3D face colour as it is now.
    explicit PicBox(QWidget *parent = nullptr);
    ~PicBox() override;
    // A box with the settings and the picture the layout gives the row.
    static PicBox *fromLayout(int row, QWidget *parent);

    QColor backgroundColor() const { return m_background; }
    DisplayMode displayMode() const { return m_displayMode; }
    // Set before the picture, which is decoded for the mode's drawing size.
    void setDisplayMode(DisplayMode mode);
    // What this box's pictures are decoded for: its background and, when
    // stretched, its size.
    pictures::DrawingTarget drawingTarget() const;

    // Decodes the bytes now and shows their picture, or none; a load still
    // running never shows.
    void setPicture(const QByteArray &bytes);
    // Runs load on a worker thread and shows its picture when it is done,
    // keeping the old one until then. Only the latest load or set shows: one
    // overtaken by a later call is dropped, unstarted if it can be.
    void loadPicture(Load load);

    bool hasPicture() const;
    // Whether a load is running whose picture the box will show.
    bool isLoading() const { return m_loading; }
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
    // Shrinking averages neighbouring pixels; displays of 16 bits or fewer
    // per pixel only pick pixels.
    bool averagesWhenScaling() const { return depth() > 16; }

signals:
    void leftButtonPressed(QPoint position, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct LoadChannel;

    // Replaces what the box shows; any picture load started before is dropped.
    void showPicture(pictures::Result<pictures::DecodedPicture> picture);
    void finishLoad(std::uint64_t ticket, Loaded &loaded);
    void drawStill(QPainter &painter);
    // Draws the animation's prepared frame by the display mode.
    void drawAnimation(QPainter &painter);

    QColor m_background;
    DisplayMode m_displayMode = DisplayMode::NaturalSize;
    // The still picture, composed and opaque; empty when there is none.
    pictures::Image m_still;
    // The still scaled for the last target size asked for, or empty.
    pictures::Image m_scaled;
    std::unique_ptr<FrameAnimator> m_animator;
    std::shared_ptr<LoadChannel> m_loads;
    bool m_loading = false;
};

} // namespace card_window

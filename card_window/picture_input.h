// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace card_window {

class EditBox;

// A field's new text, written as if the user had typed it.
struct FieldEdit {
    QString field;
    QString text;
    bool operator==(const FieldEdit &) const = default;
};

// Whether files dropped on the control, or chosen in its menu, go into
// avatar fields.
using TakesPictureFiles = std::function<bool(QStringView control)>;
// What files dropped on such a control write into fields; empty refuses.
using PicturePlacement = std::function<QList<FieldEdit>(QStringView control, const QList<QUrl> &files)>;
// The folder the picture dialog of an avatar field starts in.
using PictureFolder = std::function<QString(const EditBox &field)>;
// Writes the edits into their fields, each as one user edit.
using FieldEditWriter = std::function<void(const QList<FieldEdit> &edits)>;

// Picture files dropped on the controls that take them, or chosen with the
// picture dialog from an avatar field's menu, written into fields as typed.
class PictureInput : public QObject {
    Q_OBJECT
public:
    PictureInput(QWidget &window, TakesPictureFiles takes, PicturePlacement placement, PictureFolder folder,
                 FieldEditWriter write);

    // Lets the control take dropped picture files, and gives an avatar field
    // the menu entry that opens the picture dialog; nothing for a control
    // that takes no pictures.
    void attach(QWidget &control);

    // Opens the dialog that chooses a picture for the avatar field.
    void choosePicture(EditBox &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Drag and drop of files on a control that takes pictures; true when the
    // event is dealt with.
    bool takePictureDrag(QWidget &control, QEvent *event);

    QWidget &m_window;
    TakesPictureFiles m_takes;
    PicturePlacement m_placement;
    PictureFolder m_folder;
    FieldEditWriter m_write;
    // What files dragged over a control that takes pictures would write.
    QList<FieldEdit> m_dragEdits;
};

} // namespace card_window

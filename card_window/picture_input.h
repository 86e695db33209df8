// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace card_window {

class EditBox;

// A field's new text, written as if the user had typed it.
struct FieldEdit {
    QString field;
    QString text;
    bool operator==(const FieldEdit &) const = default;
};

// Whether files dropped on the control go into avatar fields.
using TakesPictureFiles = std::function<bool(QStringView control)>;
// What files dropped on such a control write into fields; empty refuses,
// nothing leaves the drop to the control's own behaviour.
using PicturePlacement =
    std::function<std::optional<QList<FieldEdit>>(QStringView control, const QList<QUrl> &files)>;
// What pasting the clipboard into an avatar field writes into fields; empty
// refuses, nothing pastes the clipboard's text.
using PastePlacement = std::function<std::optional<QList<FieldEdit>>(QStringView field, const QMimeData &clipboard)>;
// The folder the picture dialog of an avatar field starts in, given the
// folder of the last file chosen with it in this run (empty before).
using PictureFolder = std::function<QString(const EditBox &field, const QString &lastChosenFolder)>;
// Writes the edits into their fields, each as one user edit.
using FieldEditWriter = std::function<void(const QList<FieldEdit> &edits)>;

// Picture files dropped on the controls that take them, pasted into an
// avatar field or chosen with the picture dialog from its menu, written into
// fields as typed.
class PictureInput : public QObject {
    Q_OBJECT
public:
    PictureInput(QWidget &window, TakesPictureFiles takes, PicturePlacement placement, PastePlacement paste,
                 PictureFolder folder, FieldEditWriter write);

    // Lets the control take dropped picture files, and gives an avatar field
    // the menu entry that opens the picture dialog and the paste of copied
    // files; nothing for a control that takes no pictures.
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
    PastePlacement m_paste;
    PictureFolder m_folder;
    // The folder of the file last chosen with the dialog.
    QString m_lastChosenFolder;
    FieldEditWriter m_write;
    // What files dragged over a control that takes pictures would write;
    // nothing while the control's own behaviour takes the drag.
    std::optional<QList<FieldEdit>> m_dragEdits;
};

} // namespace card_window

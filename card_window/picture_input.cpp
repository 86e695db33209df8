// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/picture_input.h"

#include "card_window/edit_box.h"
#include "card_window/layout_table.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>

#include <utility>

namespace card_window {

namespace {

// The formats by their usual extensions, in both cases, since the
// dialog matches names case by case; the content decides all the same.
const QString kPictureFilter = QStringLiteral(
    "图片 (*.png *.jpg *.jpeg *.bmp *.ico *.cur *.gif *.pcx *.webp *.heic *.heif *.hif *.avif *.jxl "
    "*.PNG *.JPG *.JPEG *.BMP *.ICO *.CUR *.GIF *.PCX *.WEBP *.HEIC *.HEIF *.HIF *.AVIF *.JXL);;所有文件 (*)");

} // namespace

PictureInput::PictureInput(QWidget &window, TakesPictureFiles takes, PicturePlacement placement,
                           PastePlacement paste, PictureFolder folder, FieldEditWriter write)
    : QObject(&window), m_window(window), m_takes(std::move(takes)), m_placement(std::move(placement)),
      m_paste(std::move(paste)), m_folder(std::move(folder)), m_write(std::move(write))
{
}

void PictureInput::attach(QWidget &control)
{
    if (!m_takes || !m_takes(control.objectName()))
        return;
    control.setAcceptDrops(true);
    control.installEventFilter(this);
    auto *field = qobject_cast<EditBox *>(&control);
    if (!field || !isAvatarField(layoutRowOf(control.objectName().toStdString())))
        return;
    auto *choose = new QAction(QStringLiteral("选择图片…"), field);
    connect(choose, &QAction::triggered, this, [this, field] { choosePicture(*field); });
    field->setLeadingMenuActions({choose});
    field->setPasteTaker([this, field](const QMimeData &clipboard) {
        const auto edits = m_paste ? m_paste(field->objectName(), clipboard) : std::nullopt;
        if (!edits)
            return false;
        // Copied files the field cannot take (a folder) are not pasted as
        // text either.
        if (edits->isEmpty())
            QApplication::beep();
        m_write(*edits);
        return true;
    });
}

void PictureInput::choosePicture(EditBox &field)
{
    const QString folder = m_folder ? m_folder(field, m_lastChosenFolder) : QString();
    auto *dialog = new QFileDialog(&m_window, QStringLiteral("选择头像图片"), folder, kPictureFilter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    const QString fieldName = field.objectName();
    connect(dialog, &QFileDialog::fileSelected, this, [this, fieldName](const QString &fileName) {
        m_lastChosenFolder = QFileInfo(fileName).absolutePath();
        if (m_placement)
            m_write(m_placement(fieldName, {QUrl::fromLocalFile(fileName)}).value_or(QList<FieldEdit>{}));
    });
    dialog->open();
}

bool PictureInput::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *widget = qobject_cast<QWidget *>(watched); widget && takePictureDrag(*widget, event))
        return true;
    return QObject::eventFilter(watched, event);
}

bool PictureInput::takePictureDrag(QWidget &control, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drag = static_cast<QDropEvent *>(event);
    const QMimeData *data = drag->mimeData();
    // Anything but files keeps the control's own behaviour (a field takes text).
    if (!data || !data->hasUrls() || !m_placement)
        return false;
    // The files are asked for as the drag enters a control and moves over
    // it, and the drop writes what was worked out then: on X11, asking the
    // dragging program for them once more with the drop now and then gives
    // none. Qt sends a drop only after a move over the same control.
    if (type != QEvent::Drop)
        m_dragEdits = m_placement(control.objectName(), data->urls());
    // Not files for the avatars: a web address is text to a text field.
    if (!m_dragEdits)
        return false;
    if (m_dragEdits->isEmpty()) {
        // Left ignored, the pointer shows that nothing can be dropped here.
        drag->ignore();
        return true;
    }
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (type == QEvent::Drop)
        m_write(*std::exchange(m_dragEdits, {}));
    return true;
}

} // namespace card_window

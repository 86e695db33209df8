// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/card_window.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace card_editing {

// The text an avatar field needs to name the file at path, both the path and
// the base directory (which ends with "/") being absolute file system bytes:
// the path relative to the base directory, climbing with "../" where it lies
// outside. Nothing when the field's text cannot hold those bytes exactly.
std::optional<QString> relativeFieldText(QByteArrayView baseDirectory, QByteArrayView path);

// Whether the path (file system bytes) names a regular file, following links.
bool isRegularFile(const QByteArray &path);

// Whether files dropped on the control go into avatar fields: the thirty
// fields of the grid and the six avatar pictures do.
bool takesPictureFiles(QStringView control);

// What files dropped on the control write: the avatar field of the control's
// card row (an avatar field or picture, or a nickname, coin, heat or reason
// field) takes the first, the avatar fields of the rows below take the next
// ones in card order. Empty, so refused as a whole, when a file is a folder,
// has a name the field's text cannot hold, or finds no row below, and when a
// web address is dropped on an avatar. Nothing when the drop is not one for
// the avatars (a web address on a text field, a control off the grid and the
// avatars): the control's own behaviour takes it.
std::optional<QList<card_window::FieldEdit>> picturePlacement(QByteArrayView baseDirectory, QStringView control,
                                                              const QList<QUrl> &files);

// The files a file manager put on the clipboard when they were copied: as
// x-special/gnome-copied-files, as a text/uri-list, or as text of file:// lines
// (with or without the lines that name the clipboard's format and the copy or
// cut). Empty when the clipboard holds anything else.
QList<QUrl> copiedFiles(const QMimeData &clipboard);

// What pasting the clipboard into the control writes when it holds copied
// files and the control is an avatar field: what dropping them there would
// write. Nothing when the clipboard's text is to be pasted as it is.
std::optional<QList<card_window::FieldEdit>> pastePlacement(QByteArrayView baseDirectory, QStringView control,
                                                            const QMimeData &clipboard);

// Where the picture dialog of an avatar field starts: the folder of the file
// its text names when that file exists, or else the base directory. A base
// directory the user may not write (an installed program's /usr/bin) holds
// programs, not pictures, and is never where the dialog starts: then the
// folder last chosen in this run, the user's Pictures folder or the home
// folder, the first of them that exists.
QString pictureDialogFolder(QByteArrayView baseDirectory, QStringView typedName, const QString &lastChosenFolder);

// Binds the window's picture file handlers to the routines above, with the
// base directory as it is when a file arrives.
void bindPictureFiles(card_window::CardWindowHandlers &handlers, std::function<QByteArray()> baseDirectory);

} // namespace card_editing

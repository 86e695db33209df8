// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/card_window.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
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

// Whether files dropped on the control, or chosen in its menu, go into an
// avatar field: the six avatar fields and the six avatar pictures do.
bool takesPictureFiles(QStringView control);

// What files dropped on the control write: the control's avatar field takes
// the first, the avatar fields of the rows below take the next ones in card
// order, and files past row 6 are left out. Empty, so refused as a whole,
// when any file is no local file (a web address), is a folder, or has a name
// the field's text cannot hold.
QList<card_window::FieldEdit> picturePlacement(QByteArrayView baseDirectory, QStringView control,
                                               const QList<QUrl> &files);

// Where the picture dialog of an avatar field starts: the folder of the file
// its text names when that file exists, or else the base directory.
QString pictureDialogFolder(QByteArrayView baseDirectory, QStringView typedName);

// Binds the window's picture file handlers to the routines above, with the
// base directory as it is when a file arrives.
void bindPictureFiles(card_window::CardWindowHandlers &handlers, std::function<QByteArray()> baseDirectory);

} // namespace card_editing

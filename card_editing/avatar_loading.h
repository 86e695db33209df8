// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/picture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace card_window {
class EditBox;
class PicBox;
} // namespace card_window

namespace card_editing {

// The file an avatar field names: the bytes of the base directory (which
// ends with "/") immediately followed by the typed name, exactly as typed, in
// the file system's encoding. When nothing lies at that path and the name is
// an absolute path, the name itself. Asks the file system, so it may block.
QByteArray avatarPath(QByteArrayView baseDirectory, QStringView typedName);

// The tooltip of an avatar field whose name finds no file: where names are
// looked up from.
QString noSuchFileText(QByteArrayView baseDirectory);

// What a named file gives an avatar box: its picture, or none and why, in
// the words the field's tooltip shows.
struct AvatarFile {
    pictures::Result<pictures::DecodedPicture> picture;
    QString whyNoPicture; // empty when there is a picture
};

// Reads and decodes the file at path for the target; safe on any thread.
AvatarFile readAvatarFile(const QByteArray &path, const pictures::DrawingTarget &target);

// Reads the file that the field's text names from the base directory, off
// the GUI thread, and sets it as the picture of the box the field feeds once
// it is decoded; anything unreadable empties the box. The field's tooltip
// then says why a name that is not empty shows no picture, and is empty
// otherwise.
void loadAvatar(card_window::EditBox &field, card_window::PicBox &box, const QByteArray &baseDirectory);

} // namespace card_editing

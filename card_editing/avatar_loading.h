#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace card_window {
class EditBox;
class PicBox;
} // namespace card_window

namespace card_editing {

// The file an avatar field names: the bytes of the base directory (which
// ends with "/") immediately followed by the typed name, exactly as typed, in
// the file system's encoding.
QByteArray avatarPath(QByteArrayView baseDirectory, QStringView typedName);

// Reads the file named by the base directory and the field's text and sets it
// as the picture of the box the field feeds; anything unreadable empties the
// box.
void loadAvatar(const card_window::EditBox &field, card_window::PicBox &box, const QByteArray &baseDirectory);

} // namespace card_editing

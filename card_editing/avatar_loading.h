#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace card_window {
class CardWindow;
}

namespace card_editing {

// The avatar picture box the field feeds, or an empty name when the field has
// no avatar binding.
QStringView avatarBindingBoxOf(QStringView fieldName);

// The card row (0 to 5) whose avatar field or avatar picture the control is,
// or -1.
int avatarRowOf(QStringView controlName);
// The avatar field of a card row (0 to 5).
QStringView avatarFieldOfRow(int row);
// The number of card rows.
inline constexpr int kAvatarRows = 6;

// The file an avatar field names: the bytes of the base directory (which
// ends with "/") immediately followed by the typed name, exactly as typed, in
// the file system's encoding.
QByteArray avatarPath(QByteArrayView baseDirectory, QStringView typedName);

// Reads the file named by the base directory and the field's text and sets it
// as the picture of the box; anything unreadable empties the box.
void loadAvatar(card_window::CardWindow &window, QStringView fieldName, QStringView boxName,
                const QByteArray &baseDirectory);

} // namespace card_editing

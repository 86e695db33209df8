#include "card_editing/avatar_loading.h"

#include "card_editing/read_whole_file.h"
#include "card_window/edit_box.h"
#include "card_window/pic_box.h"
#include "common/system_values.h"

#include <QFile>

namespace card_editing {

QByteArray avatarPath(QByteArrayView baseDirectory, QStringView typedName)
{
    // No trimming, no extension, no separator check: the file system
    // resolves subfolders and ".." as they stand.
    return common::joinBytes({baseDirectory, QFile::encodeName(typedName.toString())});
}

void loadAvatar(const card_window::EditBox &field, card_window::PicBox &box, const QByteArray &baseDirectory)
{
    // Every change reads the file anew; an unreadable name empties the box,
    // so a previous picture never stays behind.
    box.setPicture(readWholeFile(avatarPath(baseDirectory, field.text())));
}

} // namespace card_editing

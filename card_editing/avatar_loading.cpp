// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/avatar_loading.h"

#include "card_editing/read_whole_file.h"
#include "card_window/edit_box.h"
#include "card_window/pic_box.h"
#include "common/system_values.h"

#include <QFile>
#include <QPointer>

#include <sys/stat.h>

namespace card_editing {

namespace {

const QString kNoSuchFile = QStringLiteral("找不到这个文件");
const QString kNotAPicture = QStringLiteral("不是可以显示的图片");
const QString kTooLarge = QStringLiteral("图片太大");

const QString &whyNoBytes(Unread why)
{
    switch (why) {
    case Unread::NoSuchFile:
        return kNoSuchFile;
    case Unread::TooLarge:
        return kTooLarge;
    case Unread::NotAPicture:
        break;
    }
    return kNotAPicture;
}

} // namespace

QByteArray avatarPath(QByteArrayView baseDirectory, QStringView typedName)
{
    // No trimming, no extension, no separator check: the file system
    // resolves subfolders and ".." as they stand.
    const QByteArray name = QFile::encodeName(typedName.toString());
    QByteArray joined = common::joinBytes({baseDirectory, name});
    // A full path typed or pasted would otherwise name a file nobody has,
    // "/usr/bin//home/me/me.png"; it is read as itself only when the join
    // finds nothing, so every name the join finds keeps its file.
    struct stat status;
    if (name.startsWith('/') && !joined.contains('\0') && ::stat(joined.constData(), &status) != 0)
        return name;
    return joined;
}

QString noSuchFileText(QByteArrayView baseDirectory)
{
    // The folder as a user writes it: no trailing separator but the root's.
    QByteArrayView folder = baseDirectory;
    if (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return kNoSuchFile + QStringLiteral("（从程序所在的文件夹找起：%1）").arg(QFile::decodeName(folder.toByteArray()));
}

AvatarFile readAvatarFile(const QByteArray &path, const pictures::DrawingTarget &target)
{
    const FileBytes file = readWholeFile(path);
    if (file.bytes.isEmpty())
        return {pictures::Refusal::NotAPicture, whyNoBytes(file.why)};
    auto picture = pictures::decodePicture({reinterpret_cast<const std::uint8_t *>(file.bytes.constData()),
                                            std::size_t(file.bytes.size())},
                                           target);
    const QString why =
        picture ? QString() : picture.refusal() == pictures::Refusal::TooLarge ? kTooLarge : kNotAPicture;
    return {std::move(picture), why};
}

void loadAvatar(card_window::EditBox &field, card_window::PicBox &box, const QByteArray &baseDirectory)
{
    // Every change reads the file anew; an unreadable name empties the box,
    // so a previous picture never stays behind. The bytes are let go once
    // decoded: the box keeps the picture only. The path is looked up on the
    // worker too, since asking the file system may block.
    box.loadPicture([baseDirectory, name = field.text(), field = QPointer(&field)](
                        const pictures::DrawingTarget &target) {
        AvatarFile file = readAvatarFile(avatarPath(baseDirectory, name), target);
        QString why;
        if (!name.isEmpty())
            why = file.whyNoPicture == kNoSuchFile ? noSuchFileText(baseDirectory) : file.whyNoPicture;
        return card_window::PicBox::Loaded{std::move(file.picture), [field, why] {
            if (field)
                field->setToolTip(why);
        }};
    });
}

} // namespace card_editing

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
    return common::joinBytes({baseDirectory, QFile::encodeName(typedName.toString())});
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
    // decoded: the box keeps the picture only.
    const bool named = !field.text().isEmpty();
    box.loadPicture([path = avatarPath(baseDirectory, field.text()), named,
                     field = QPointer(&field)](const pictures::DrawingTarget &target) {
        AvatarFile file = readAvatarFile(path, target);
        const QString why = named ? file.whyNoPicture : QString();
        return card_window::PicBox::Loaded{std::move(file.picture), [field, why] {
            if (field)
                field->setToolTip(why);
        }};
    });
}

} // namespace card_editing

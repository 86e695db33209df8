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
#include <unistd.h>

namespace card_editing {

namespace {

const QString kNoSuchFile = QStringLiteral("找不到这个文件");
const QString kNotAPicture = QStringLiteral("不是可以显示的图片");
const QString kTooLarge = QStringLiteral("图片太大");

// Why a file gave no bytes: it is there to read but no picture, or it is
// not there, not a regular file or not readable.
const QString &whyNoBytes(const QByteArray &path)
{
    struct stat status;
    const bool readable = !path.contains('\0') && ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode)
        && ::access(path.constData(), R_OK) == 0;
    return readable ? kNotAPicture : kNoSuchFile;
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
    const QByteArray bytes = readWholeFile(path);
    if (bytes.isEmpty())
        return {std::nullopt, whyNoBytes(path)};
    auto refusal = pictures::Refusal::NotAPicture;
    auto picture = pictures::decodePicture({reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                            std::size_t(bytes.size())},
                                           target, &refusal);
    if (!picture)
        return {std::nullopt, refusal == pictures::Refusal::TooLarge ? kTooLarge : kNotAPicture};
    return {std::move(picture), {}};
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

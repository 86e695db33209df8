#include "card_editing/picture_files.h"

#include "card_editing/avatar_loading.h"
#include "card_window/edit_box.h"

#include <QFile>

#include <sys/stat.h>

namespace card_editing {

namespace {

// The parts of an absolute path between its separators, "." and empty parts
// left out and ".." taking the part before it back, as the kernel reads a
// path without links.
std::optional<QList<QByteArray>> pathParts(QByteArrayView path)
{
    if (!path.startsWith('/'))
        return std::nullopt;
    QList<QByteArray> parts;
    for (const QByteArray &part : path.toByteArray().split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return parts;
}

bool isFolder(const QByteArray &path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The bytes of a local file's path as the URL carries them: percent-encoded
// bytes stay bytes, where decoding the URL as text would replace any that are
// not UTF-8.
std::optional<QByteArray> localFileBytes(const QUrl &url)
{
    if (!url.isLocalFile() || !url.host().isEmpty())
        return std::nullopt;
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

} // namespace

std::optional<QString> relativeFieldText(QByteArrayView baseDirectory, QByteArrayView path)
{
    const auto base = pathParts(baseDirectory);
    const auto target = pathParts(path);
    if (!base || !target || target->isEmpty())
        return std::nullopt;
    qsizetype shared = 0;
    while (shared < base->size() && shared < target->size() && (*base)[shared] == (*target)[shared])
        ++shared;
    QByteArray relative;
    for (qsizetype i = shared; i < base->size(); ++i)
        relative += "../";
    relative += target->sliced(shared).join('/');
    // The field holds text and loading encodes it again: bytes that do not
    // come back the same would name another file.
    const QString text = QFile::decodeName(relative);
    if (QFile::encodeName(text) != relative)
        return std::nullopt;
    return text;
}

bool takesPictureFiles(QStringView control)
{
    return avatarRowOf(control) >= 0;
}

QList<card_window::FieldEdit> picturePlacement(QByteArrayView baseDirectory, QStringView control,
                                               const QList<QUrl> &files)
{
    const int firstRow = avatarRowOf(control);
    if (firstRow < 0)
        return {};
    QList<card_window::FieldEdit> edits;
    for (const QUrl &file : files) {
        const auto path = localFileBytes(file);
        if (!path || isFolder(*path))
            return {};
        const auto text = relativeFieldText(baseDirectory, *path);
        if (!text)
            return {};
        const int row = firstRow + int(edits.size());
        if (row < kAvatarRows)
            edits.append({avatarFieldOfRow(row).toString(), *text});
    }
    return edits;
}

QString pictureDialogFolder(QByteArrayView baseDirectory, QStringView typedName)
{
    const QByteArray path = avatarPath(baseDirectory, typedName);
    struct stat status {};
    if (!typedName.isEmpty() && ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode))
        return QFile::decodeName(path.left(path.lastIndexOf('/') + 1));
    return QFile::decodeName(baseDirectory.toByteArray());
}

void bindPictureFiles(card_window::CardWindowHandlers &handlers, std::function<QByteArray()> baseDirectory)
{
    handlers.takesPictureFiles = takesPictureFiles;
    handlers.picturePlacement = [baseDirectory](QStringView control, const QList<QUrl> &files) {
        return picturePlacement(baseDirectory(), control, files);
    };
    handlers.pictureFolder = [baseDirectory](const card_window::EditBox &field) {
        return pictureDialogFolder(baseDirectory(), field.text());
    };
}

} // namespace card_editing

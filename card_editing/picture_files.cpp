// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/picture_files.h"

#include "card_editing/avatar_loading.h"
#include "card_window/edit_box.h"
#include "card_window/layout_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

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

// Whether two paths name the same folder, however they are spelt.
bool sameFolder(const QByteArray &a, const QByteArray &b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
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

// Where a control stands on the card: the card row (0 to 5) of an avatar
// field, an avatar picture or a text field of the grid, -1 for any other.
struct CardPlace {
    int row = -1;
    bool textField = false;
};

CardPlace placeOf(QStringView control)
{
    const int layoutRow = card_window::layoutRowOf(control.toString().toStdString());
    if (layoutRow < 0)
        return {};
    const card_window::LayoutEntry &entry = card_window::kLayout[std::size_t(layoutRow)];
    for (std::size_t row = 0; row < card_window::kAvatarRows.size(); ++row) {
        const card_window::AvatarRow &avatar = card_window::kAvatarRows[row];
        if (avatar.field == layoutRow || avatar.box == layoutRow)
            return {int(row), false};
        if (entry.grid.row >= 1 && entry.grid.row == card_window::kLayout[std::size_t(avatar.field)].grid.row)
            return {int(row), true};
    }
    return {};
}

// The lines of a clipboard text that name files: every line a file:// URL,
// empty lines and the comments of a text/uri-list left out. Empty when a
// line is anything else.
QList<QUrl> fileUrlsOfLines(const QList<QByteArray> &lines)
{
    QList<QUrl> files;
    for (const QByteArray &line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QUrl url(QString::fromUtf8(trimmed));
        if (!url.isValid() || !url.isLocalFile())
            return {};
        files.append(url);
    }
    return files;
}

QString avatarFieldOfRow(std::size_t row)
{
    const std::string_view name = card_window::kLayout[std::size_t(card_window::kAvatarRows[row].field)].name;
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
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

bool isRegularFile(const QByteArray &path)
{
    struct stat status {};
    return !path.contains('\0') && ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool takesPictureFiles(QStringView control)
{
    return placeOf(control).row >= 0;
}

std::optional<QList<card_window::FieldEdit>> picturePlacement(QByteArrayView baseDirectory, QStringView control,
                                                              const QList<QUrl> &files)
{
    const CardPlace place = placeOf(control);
    if (place.row < 0)
        return std::nullopt;
    // A web address dropped on a text field is text to it.
    if (place.textField && !std::all_of(files.begin(), files.end(), [](const QUrl &file) { return file.isLocalFile(); }))
        return std::nullopt;
    const int firstRow = place.row;
    // Files past the last row would be lost without a word, so the drop is
    // refused as a whole.
    if (files.isEmpty() || std::size_t(firstRow) + std::size_t(files.size()) > card_window::kAvatarRows.size())
        return QList<card_window::FieldEdit>{};
    QList<card_window::FieldEdit> edits;
    for (const QUrl &file : files) {
        const auto path = localFileBytes(file);
        if (!path || isFolder(*path))
            return QList<card_window::FieldEdit>{};
        const auto text = relativeFieldText(baseDirectory, *path);
        if (!text)
            return QList<card_window::FieldEdit>{};
        edits.append({avatarFieldOfRow(std::size_t(firstRow) + std::size_t(edits.size())), *text});
    }
    return edits;
}

QList<QUrl> copiedFiles(const QMimeData &clipboard)
{
    static const QString kGnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
    if (clipboard.hasFormat(kGnomeCopiedFiles)) {
        // The first line says whether the files were copied or cut.
        QList<QByteArray> lines = clipboard.data(kGnomeCopiedFiles).split('\n');
        lines.removeFirst();
        return fileUrlsOfLines(lines);
    }
    static const QString kUriList = QStringLiteral("text/uri-list");
    if (clipboard.hasFormat(kUriList))
        return fileUrlsOfLines(clipboard.data(kUriList).split('\n'));
    // Some file managers put the files as text only, GNOME's behind a line
    // that names its format and one that says copy or cut.
    QList<QByteArray> lines = clipboard.text().toUtf8().split('\n');
    if (lines.size() >= 2 && lines[0].trimmed() == "x-special/nautilus-clipboard")
        lines = lines.sliced(2);
    return fileUrlsOfLines(lines);
}

std::optional<QList<card_window::FieldEdit>> pastePlacement(QByteArrayView baseDirectory, QStringView control,
                                                            const QMimeData &clipboard)
{
    if (!card_window::isAvatarField(card_window::layoutRowOf(control.toString().toStdString())))
        return std::nullopt;
    const QList<QUrl> files = copiedFiles(clipboard);
    if (files.isEmpty())
        return std::nullopt;
    return picturePlacement(baseDirectory, control, files);
}

QString pictureDialogFolder(QByteArrayView baseDirectory, QStringView typedName, const QString &lastChosenFolder)
{
    const QByteArray base = baseDirectory.toByteArray();
    const bool baseWritable = !base.contains('\0') && ::access(base.constData(), W_OK) == 0;
    if (!typedName.isEmpty()) {
        const QByteArray path = avatarPath(baseDirectory, typedName);
        const QByteArray folder = path.left(path.lastIndexOf('/') + 1);
        if (isRegularFile(path) && (baseWritable || !sameFolder(folder, base))) {
            return QFile::decodeName(folder);
        }
    }
    if (baseWritable)
        return QFile::decodeName(base);
    for (const QString &folder : {lastChosenFolder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

void bindPictureFiles(card_window::CardWindowHandlers &handlers, std::function<QByteArray()> baseDirectory)
{
    handlers.takesPictureFiles = takesPictureFiles;
    handlers.picturePlacement = [baseDirectory](QStringView control, const QList<QUrl> &files) {
        return picturePlacement(baseDirectory(), control, files);
    };
    handlers.pastePlacement = [baseDirectory](QStringView field, const QMimeData &clipboard) {
        return pastePlacement(baseDirectory(), field, clipboard);
    };
    handlers.pictureFolder = [baseDirectory](const card_window::EditBox &field, const QString &lastChosenFolder) {
        return pictureDialogFolder(baseDirectory(), field.text(), lastChosenFolder);
    };
}

} // namespace card_editing

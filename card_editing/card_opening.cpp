// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/card_opening.h"

#include "card_editing/avatar_loading.h"
#include "card_editing/picture_files.h"
#include "card_window/edit_box.h"
#include "card_window/layout_table.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace card_editing {

namespace {

using card_window::GridColumn;

// Which text of a card row each grid column holds.
constexpr std::pair<GridColumn, QString CardRowTexts::*> kColumnTexts[] = {
    {GridColumn::Avatar, &CardRowTexts::avatar}, {GridColumn::Nickname, &CardRowTexts::nickname},
    {GridColumn::Coin, &CardRowTexts::coin},     {GridColumn::Heat, &CardRowTexts::heat},
    {GridColumn::Reason, &CardRowTexts::reason},
};

const card_window::EditBox *fieldAt(const card_window::CardWindow &window, std::size_t cardRow, GridColumn column)
{
    return window.control<card_window::EditBox>(card_window::fieldRowAt(cardRow, column));
}

// The absolute path of the file the avatar name finds, lexically cleaned;
// empty when it finds none or when text cannot hold the path's bytes.
QString absolutePictureName(QByteArrayView baseDirectory, const QString &name)
{
    const QByteArray path = avatarPath(baseDirectory, name);
    if (name.isEmpty() || !isRegularFile(path))
        return {};
    const QString text = QFile::decodeName(path);
    return QFile::encodeName(text) == path ? QDir::cleanPath(text) : QString();
}

// The text as typing it into the field would leave it: one line, cut to
// what the field holds, never between the halves of a surrogate pair.
QString fittedText(const card_window::EditBox &field, const QString &text)
{
    QString line = card_window::singleLineText(text);
    if (line.size() > field.maxLength()) {
        line.truncate(field.maxLength());
        if (!line.isEmpty() && line.back().isHighSurrogate())
            line.chop(1);
    }
    return line;
}

// The avatar name the field gets: the saved one, unless it finds no file
// while the saved absolute path still does.
QString avatarName(QByteArrayView baseDirectory, const QString &name, const QString &savedPath)
{
    if (name.isEmpty() || savedPath.isEmpty() || isRegularFile(avatarPath(baseDirectory, name)))
        return name;
    const QByteArray saved = QFile::encodeName(savedPath);
    if (!isRegularFile(saved))
        return name;
    return relativeFieldText(baseDirectory, saved).value_or(name);
}

struct FileBytes {
    QByteArray bytes;
    QString whyNot;
};

// At most one byte more than a card file may hold, of a regular file; never
// blocks on a FIFO or a device.
FileBytes readCardBytes(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    if (path.isEmpty() || path.contains('\0'))
        return {{}, QStringLiteral("找不到这个文件")};
    int descriptor;
    do {
        descriptor = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return {{}, qt_error_string(errno)};
    FileBytes read;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        read.whyNot = QStringLiteral("不是普通文件");
    } else {
        read.bytes.resize(kMostCardFileBytes + 1);
        qsizetype done = 0;
        while (done < read.bytes.size()) {
            const ssize_t got = ::read(descriptor, read.bytes.data() + done, std::size_t(read.bytes.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                read.whyNot = qt_error_string(errno);
                break;
            }
            if (got == 0)
                break;
            done += got;
        }
        read.bytes.truncate(done);
    }
    ::close(descriptor);
    return read;
}

} // namespace

CardTexts cardTextsOf(const card_window::CardWindow &window, QByteArrayView baseDirectory)
{
    CardTexts card;
    for (std::size_t row = 0; row < card.size(); ++row) {
        for (const auto &[column, text] : kColumnTexts) {
            if (const auto *field = fieldAt(window, row, column))
                card[row].*text = field->text();
        }
        card[row].avatarPath = absolutePictureName(baseDirectory, card[row].avatar);
    }
    return card;
}

QList<card_window::FieldEdit> cardEdits(const card_window::CardWindow &window, const CardTexts &card,
                                        QByteArrayView baseDirectory)
{
    QList<card_window::FieldEdit> edits;
    for (std::size_t row = 0; row < card.size(); ++row) {
        for (const auto &[column, text] : kColumnTexts) {
            const auto *field = fieldAt(window, row, column);
            if (!field)
                continue;
            QString wanted = fittedText(*field, card[row].*text);
            if (column == GridColumn::Avatar)
                wanted = fittedText(*field, avatarName(baseDirectory, wanted, card[row].avatarPath));
            if (wanted != field->text())
                edits.append({field->objectName(), wanted});
        }
    }
    return edits;
}

card_window::CardFileOpening openCardFile(const card_window::CardWindow &window, const QString &fileName,
                                          QByteArrayView baseDirectory)
{
    const FileBytes file = readCardBytes(fileName);
    if (!file.whyNot.isEmpty())
        return {{}, file.whyNot};
    const CardFileReading reading = readCardFile(file.bytes);
    if (!reading.card)
        return {{}, reading.whyNot};
    return {cardEdits(window, *reading.card, baseDirectory), {}};
}

void bindCardFiles(card_window::CardWindowHandlers &handlers, std::function<QByteArray()> baseDirectory)
{
    handlers.cardFileContent = [baseDirectory](const card_window::CardWindow &window) {
        return cardFileBytes(cardTextsOf(window, baseDirectory()));
    };
    handlers.cardFileOpening = [baseDirectory](const card_window::CardWindow &window, const QString &fileName) {
        return openCardFile(window, fileName, baseDirectory());
    };
}

} // namespace card_editing

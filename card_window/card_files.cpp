// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_files.h"

#include "card_window/card_window.h"

#include <QAction>
#include <QDir>
#include <QDragMoveEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace card_window {

namespace {

const QString kCardFileSuffix = QStringLiteral("ratingcard");
const QString kCardFileFilter = QStringLiteral("评分卡片 (*.ratingcard)");

// The card file a drag carries: one local file named *.ratingcard, else empty.
QString cardFileIn(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString name = urls.first().toLocalFile();
    return QFileInfo(name).suffix().compare(kCardFileSuffix, Qt::CaseInsensitive) == 0 ? name : QString();
}

// Where a card file dialog starts: the folder of the last card file while it
// is there, else the documents folder, else home.
QString startingFolder(const QString &lastFolder)
{
    for (const QString &folder : {lastFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
        if (!folder.isEmpty() && QDir(folder).exists())
            return folder;
    }
    return QDir::homePath();
}

void showFailure(QWidget &parent, const QString &title, const QString &reason)
{
    auto *box = new QMessageBox(QMessageBox::Critical, title, reason, QMessageBox::Ok, &parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

CardFiles::CardFiles(CardWindow &window, CardFileContent content, CardFileOpener opener, FieldEditWriter write)
    : QObject(&window), m_window(window), m_content(std::move(content)), m_opener(std::move(opener)),
      m_write(std::move(write))
{
    m_saveAction = new QAction(QStringLiteral("保存卡片文件…"), this);
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(m_saveAction, &QAction::triggered, this, &CardFiles::saveCardFile);
    m_openAction = new QAction(QStringLiteral("打开卡片文件…"), this);
    m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_openAction, &QAction::triggered, this, &CardFiles::chooseCardFile);
    // Card files may be dropped anywhere; other drops go to the controls
    // that take them.
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

void CardFiles::attach(QWidget &control)
{
    control.installEventFilter(this);
}

void CardFiles::saveCardFile()
{
    auto *dialog =
        new QFileDialog(&m_window, QStringLiteral("保存卡片文件"), startingFolder(m_lastFolder), kCardFileFilter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(kCardFileSuffix);
    dialog->selectFile(QStringLiteral("评分卡片.") + kCardFileSuffix);
    connect(dialog, &QFileDialog::fileSelected, this, [this](QString fileName) {
        // A dialog of the desktop's own may leave the suffix to the program.
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += u'.' + kCardFileSuffix;
        m_lastFolder = QFileInfo(fileName).absolutePath();
        if (const auto failure = writeCardFile(fileName))
            showFailure(m_window, QStringLiteral("保存失败"), *failure);
    });
    dialog->open();
}

std::optional<QString> CardFiles::writeCardFile(const QString &fileName)
{
    if (!m_content)
        return QStringLiteral("无法写入卡片文件");
    // Written under a temporary name and renamed at the end: a failure
    // leaves the old file, or none.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray content = m_content(m_window);
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

void CardFiles::chooseCardFile()
{
    auto *dialog =
        new QFileDialog(&m_window, QStringLiteral("打开卡片文件"), startingFolder(m_lastFolder), kCardFileFilter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &fileName) {
        m_lastFolder = QFileInfo(fileName).absolutePath();
        openCardFileOrSayWhy(fileName);
    });
    dialog->open();
}

std::optional<QString> CardFiles::openCardFile(const QString &fileName)
{
    if (!m_opener)
        return QStringLiteral("无法打开卡片文件");
    const CardFileOpening opening = m_opener(m_window, fileName);
    if (!opening.whyNot.isEmpty())
        return opening.whyNot;
    m_write(opening.edits);
    return std::nullopt;
}

void CardFiles::openCardFileOrSayWhy(const QString &fileName)
{
    if (const auto failure = openCardFile(fileName))
        showFailure(m_window, QStringLiteral("打开失败"), *failure);
}

bool CardFiles::eventFilter(QObject *watched, QEvent *event)
{
    if (takeCardFileDrag(event))
        return true;
    return QObject::eventFilter(watched, event);
}

bool CardFiles::takeCardFileDrag(QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drag = static_cast<QDropEvent *>(event);
    // As with pictures, the drop opens what the drag carried while it
    // entered and moved: on X11 the drop itself now and then carries nothing.
    if (type != QEvent::Drop)
        m_dragCardFile = cardFileIn(drag->mimeData());
    if (m_dragCardFile.isEmpty())
        return false;
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (type == QEvent::Drop)
        openCardFileOrSayWhy(std::exchange(m_dragCardFile, {}));
    return true;
}

} // namespace card_window

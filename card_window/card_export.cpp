// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_export.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardPaths>

#include <memory>

namespace card_window {

namespace {

// typeOfFilter matches these texts exactly, so the filters handed to the dialog must be these same
// strings.
const QString kGifFilter = QStringLiteral("动态 GIF (*.gif)");
const QString kPngFilter = QStringLiteral("PNG 图片 (*.png)");
const QString kSaveTitle = QStringLiteral("保存卡片图片");

// A save shorter than this shows no progress dialog.
constexpr int kProgressDelayMs = 400;

// Every type other than GIF gets the PNG suffix.
QString suffixOf(CardFileType type)
{
    return type == CardFileType::Gif ? QStringLiteral("gif") : QStringLiteral("png");
}

// Any filter text other than the GIF one, an empty one included, counts as PNG.
CardFileType typeOfFilter(const QString &filter)
{
    return filter == kGifFilter ? CardFileType::Gif : CardFileType::Png;
}

} // namespace

// Parented to the window, so it is deleted with it; both actions are children of this object.
CardExport::CardExport(QWidget &window, Card card) : QObject(&window), m_window(window), m_card(std::move(card))
{
    m_copyAction = new QAction(QStringLiteral("复制卡片图片"), this);
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(m_copyAction, &QAction::triggered, this, &CardExport::copyCard);
    m_saveAction = new QAction(QStringLiteral("保存卡片图片…"), this);
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_saveAction, &QAction::triggered, this, &CardExport::saveCard);
}

CardExport::~CardExport()
{
    // Set before joining so that the worker's step callback answers false and the save stops; the
    // queued calls it leaves behind are dropped once this object is gone.
    m_cancelled = true;
    if (m_worker.joinable())
        m_worker.join();
}

void CardExport::copyCard()
{
    QGuiApplication::clipboard()->setImage(m_card.image());
}

void CardExport::saveCard()
{
    // Tried in order: the last folder saved to, the Pictures folder, then home, each only if it
    // exists.
    QString folder = m_lastFolder;
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    auto *dialog = new QFileDialog(&m_window, kSaveTitle, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    // GIF is listed first, and so is the default, only when an avatar animates: then the suggested
    // name is "评分卡片.gif", otherwise "评分卡片.png".
    if (m_card.animates())
        filters.append(kGifFilter);
    filters.append(kPngFilter);
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.first());
    const QString suffix = suffixOf(typeOfFilter(filters.first()));
    dialog->setDefaultSuffix(suffix);
    dialog->selectFile(QStringLiteral("评分卡片.") + suffix);
    // Keeps the suffix the dialog adds in step with the filter the user switches to.
    connect(dialog, &QFileDialog::filterSelected, dialog,
            [dialog](const QString &filter) { dialog->setDefaultSuffix(suffixOf(typeOfFilter(filter))); });
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString &fileName) {
        // A typed extension the program writes decides the type; any other
        // is kept as part of the name, and the chosen type's suffix follows.
        const QString typed = QFileInfo(fileName).suffix().toLower();
        // For example "card.GIF" saves as GIF straight away, since the dialog already asked about
        // that exact name.
        if (typed == u"gif" || typed == u"png") {
            startSave(fileName, typed == u"gif" ? CardFileType::Gif : CardFileType::Png);
            return;
        }
        // For example "card.jpg" under the PNG filter becomes "card.jpg.png", and "card." becomes
        // "card.png"; the dialog never saw these names.
        const CardFileType type = typeOfFilter(dialog->selectedNameFilter());
        const QString stem = fileName.endsWith(u'.') ? fileName.chopped(1) : fileName;
        confirmAndSave(stem + u'.' + suffixOf(type), type);
    });
    dialog->open();
}

void CardExport::confirmAndSave(const QString &fileName, CardFileType type)
{
    if (!QFileInfo::exists(fileName)) {
        startSave(fileName, type);
        return;
    }
    // The dialog asked about the name as typed, not about this one.
    auto *ask = new QMessageBox(QMessageBox::Warning, kSaveTitle,
                                QStringLiteral("“%1”已存在。\n要替换它吗？").arg(QFileInfo(fileName).fileName()),
                                QMessageBox::Yes | QMessageBox::No, &m_window);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    // An accidental Enter keeps the existing file.
    ask->setDefaultButton(QMessageBox::No);
    connect(ask, &QMessageBox::buttonClicked, this, [this, ask, fileName, type](QAbstractButton *button) {
        if (ask->standardButton(button) == QMessageBox::Yes)
            startSave(fileName, type);
    });
    ask->open();
}

void CardExport::startSave(const QString &fileName, CardFileType type)
{
    // One save at a time: the worker stays joinable until finishSave joins it, and a request
    // arriving meanwhile is dropped.
    if (m_worker.joinable())
        return;
    // Re-enabled by finishSave whatever the outcome.
    m_saveAction->setEnabled(false);
    m_cancelled = false;
    // Shown only once the save has taken longer than a moment; not modal, so
    // the window goes on while it runs.
    auto *progress = new QProgressDialog(QStringLiteral("正在保存卡片图片…"), QStringLiteral("取消"), 0, 0, &m_window);
    progress->setWindowTitle(QStringLiteral("正在保存"));
    // Without these two, reaching the maximum would hide or reset the dialog before finishSave
    // deletes it.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(kProgressDelayMs);
    // Starts the wait after which the dialog shows.
    progress->setValue(0);
    connect(progress, &QProgressDialog::canceled, this, [this] { m_cancelled = true; });
    m_progress = progress;

    // What the user saw when confirming is what gets saved.
    auto snapshot = std::make_shared<const CardSnapshot>(m_card.snapshot());
    // The worker uses this object directly; the destructor joins it before the object is gone.
    m_worker = std::thread([this, snapshot, fileName, type] {
        const std::optional<QString> failure =
            writeCardFile(*snapshot, fileName, type, [this](int done, int total) {
                if (m_stepHook)
                    m_stepHook();
                // Progress goes to the GUI thread by a queued call, so the worker never waits on
                // it.
                QMetaObject::invokeMethod(
                    this, [this, done, total] { showProgress(done, total); }, Qt::QueuedConnection);
                // Answering false asks writeCardFile to stop at this step.
                return !m_cancelled;
            });
        // Queued after writeCardFile returns, so finishSave runs on the GUI thread once the worker
        // has nothing left to do.
        QMetaObject::invokeMethod(
            this, [this, fileName, failure] { finishSave(fileName, failure); }, Qt::QueuedConnection);
    });
}

void CardExport::showProgress(int done, int total)
{
    // The pointer is null once the dialog is deleted; after a cancel the dialog is left as it is.
    if (!m_progress || m_cancelled)
        return;
    m_progress->setMaximum(total);
    m_progress->setValue(done);
}

void CardExport::finishSave(const QString &fileName, const std::optional<QString> &failure)
{
    // The worker has handed over its result and only returns now.
    m_worker.join();
    m_saveAction->setEnabled(true);
    if (m_progress)
        m_progress->deleteLater();
    // A cancelled save reports nothing and leaves the folder where the next dialog starts
    // unchanged.
    if (m_cancelled)
        return;
    if (!failure) {
        // Only a successful save moves where the next dialog starts.
        m_lastFolder = QFileInfo(fileName).absolutePath();
        return;
    }
    // The text writeCardFile gave back is shown as it is.
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("保存失败"), *failure, QMessageBox::Ok, &m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace card_window

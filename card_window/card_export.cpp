// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_export.h"

#include "card_window/card_saving.h"
#include "card_window/card_window.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>

namespace card_window {

namespace {

const QString kGifFilter = QStringLiteral("动态 GIF (*.gif)");
const QString kPngFilter = QStringLiteral("PNG 图片 (*.png)");

} // namespace

CardExport::CardExport(CardWindow &window) : QObject(&window), m_window(window)
{
    m_copyAction = new QAction(QStringLiteral("复制卡片图片"), this);
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(m_copyAction, &QAction::triggered, this, &CardExport::copyCard);
    m_saveAction = new QAction(QStringLiteral("保存卡片图片…"), this);
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_saveAction, &QAction::triggered, this, &CardExport::saveCard);
}

void CardExport::copyCard()
{
    QGuiApplication::clipboard()->setImage(m_window.cardImage());
}

void CardExport::saveCard()
{
    const bool animated = cardAnimates(m_window);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    auto *dialog = new QFileDialog(&m_window, QStringLiteral("保存卡片图片"), folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    if (animated)
        filters.append(kGifFilter);
    filters.append(kPngFilter);
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.first());
    const auto suffixOf = [](const QString &filter) {
        return filter == kGifFilter ? QStringLiteral("gif") : QStringLiteral("png");
    };
    dialog->setDefaultSuffix(suffixOf(filters.first()));
    dialog->selectFile(QStringLiteral("评分卡片.") + suffixOf(filters.first()));
    connect(dialog, &QFileDialog::filterSelected, dialog,
            [dialog, suffixOf](const QString &filter) { dialog->setDefaultSuffix(suffixOf(filter)); });
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString &fileName) {
        // A typed extension decides the type; otherwise the chosen filter does.
        const QString suffix = QFileInfo(fileName).suffix().toLower();
        const bool gif = suffix == u"gif" || (suffix != u"png" && dialog->selectedNameFilter() == kGifFilter);
        if (const auto failure = writeCard(fileName, gif)) {
            auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("保存失败"), *failure,
                                        QMessageBox::Ok, &m_window);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
    });
    dialog->open();
}

std::optional<QString> CardExport::writeCard(const QString &fileName, bool animated)
{
    // Written under a temporary name and renamed at the end: a failure
    // leaves the old file, or none.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const bool written = animated ? writeAnimatedCard(m_window, file) : m_window.cardImage().save(&file, "PNG");
    if (!written) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                      : QStringLiteral("无法写入图片");
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace card_window

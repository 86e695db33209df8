// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_export.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStandardPaths>

namespace card_window {

namespace {

const QString kGifFilter = QStringLiteral("动态 GIF (*.gif)");
const QString kPngFilter = QStringLiteral("PNG 图片 (*.png)");

} // namespace

CardExport::CardExport(QWidget &window, Card card) : QObject(&window), m_window(window), m_card(std::move(card))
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
    QGuiApplication::clipboard()->setImage(m_card.image());
}

void CardExport::saveCard()
{
    const bool animated = m_card.animates();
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
        const CardFileType type = gif ? CardFileType::Gif : CardFileType::Png;
        if (const auto failure = writeCardFile(m_card.snapshot(), fileName, type)) {
            auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("保存失败"), *failure,
                                        QMessageBox::Ok, &m_window);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
    });
    dialog->open();
}

} // namespace card_window

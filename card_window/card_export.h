// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QAction;

namespace card_window {

class CardWindow;

// The card menu's copy and save: their actions, the save dialog and the
// files it writes.
class CardExport : public QObject {
    Q_OBJECT
public:
    explicit CardExport(CardWindow &window);

    // "复制卡片图片" and "保存卡片图片…", with their keys.
    QList<QAction *> actions() const { return {m_copyAction, m_saveAction}; }

    // Puts the card on the clipboard.
    void copyCard();
    // Asks where to save the card, then writes it whole or reports why not.
    void saveCard();
    // Writes the card into the file: an animated GIF when asked for, else a
    // PNG. On failure, the system's reason.
    std::optional<QString> writeCard(const QString &fileName, bool animated);

private:
    CardWindow &m_window;
    QAction *m_copyAction = nullptr;
    QAction *m_saveAction = nullptr;
};

} // namespace card_window

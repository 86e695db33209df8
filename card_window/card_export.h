// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/card_saving.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace card_window {

// The card menu's copy and save: their actions, the save dialog and the
// files it writes.
class CardExport : public QObject {
    Q_OBJECT
public:
    // What the export asks of the window, on the GUI thread.
    struct Card {
        std::function<QImage()> image;          // the card as drawn now
        std::function<bool()> animates;         // whether an avatar plays an animation
        std::function<CardSnapshot()> snapshot; // what saving draws
    };

    CardExport(QWidget &window, Card card);

    // "复制卡片图片" and "保存卡片图片…", with their keys.
    QList<QAction *> actions() const { return {m_copyAction, m_saveAction}; }

    // Puts the card on the clipboard.
    void copyCard();
    // Asks where to save the card, then writes it whole or reports why not.
    void saveCard();

private:
    QWidget &m_window;
    Card m_card;
    QAction *m_copyAction = nullptr;
    QAction *m_saveAction = nullptr;
};

} // namespace card_window

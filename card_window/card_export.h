// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/card_saving.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class QAction;
class QProgressDialog;
class QWidget;

namespace card_window {

// The card menu's copy and save: their actions, the save dialog, and the
// save itself, which runs on a worker of its own behind a progress dialog
// that can cancel it, while the window goes on.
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
    // Cancels a save still running and waits for its worker, which never
    // waits for the GUI thread.
    ~CardExport() override;

    // "复制卡片图片" and "保存卡片图片…", with their keys.
    QList<QAction *> actions() const { return {m_copyAction, m_saveAction}; }

    // Puts the card on the clipboard.
    void copyCard();
    // Asks where to save the card, then writes it whole on the worker or
    // reports why not.
    void saveCard();

    // Test seam: runs on the worker before each step of a save.
    void setStepHook(std::function<void()> hook) { m_stepHook = std::move(hook); }

private:
    // Asks before replacing a file the dialog did not ask about, then saves.
    void confirmAndSave(const QString &fileName, CardFileType type);
    // Takes the snapshot and starts the worker.
    void startSave(const QString &fileName, CardFileType type);
    void showProgress(int done, int total);
    void finishSave(const QString &fileName, const std::optional<QString> &failure);

    QWidget &m_window;
    Card m_card;
    QAction *m_copyAction = nullptr;
    QAction *m_saveAction = nullptr;
    // Where the save dialog starts: the folder of the last save in this run.
    QString m_lastFolder;
    std::function<void()> m_stepHook;
    std::thread m_worker;
    std::atomic<bool> m_cancelled{false};
    QPointer<QProgressDialog> m_progress;
};

} // namespace card_window

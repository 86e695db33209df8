// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/picture_input.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace card_window {

class CardWindow;

// What opening a card file writes into the fields, or why it cannot be
// opened (then nothing is written).
struct CardFileOpening {
    QList<FieldEdit> edits;
    QString whyNot;
};

// The bytes of a card file of the fields as they stand.
using CardFileContent = std::function<QByteArray(const CardWindow &window)>;
// What opening the card file writes.
using CardFileOpener = std::function<CardFileOpening(const CardWindow &window, const QString &fileName)>;

// The card menu's card files: their actions, the save and open dialogs, and
// card files dropped anywhere on the window. What a card file holds and what
// opening it writes are the handlers'.
class CardFiles : public QObject {
    Q_OBJECT
public:
    CardFiles(CardWindow &window, CardFileContent content, CardFileOpener opener, FieldEditWriter write);

    // "保存卡片文件…" and "打开卡片文件…", with their keys.
    QList<QAction *> actions() const { return {m_saveAction, m_openAction}; }

    // Lets a card file dropped on the control open; the window itself takes
    // the drops that no control takes.
    void attach(QWidget &control);

    // Asks where to save the card file, then writes it whole or reports why not.
    void saveCardFile();
    // Writes the card file of the fields as they stand. On failure, the
    // system's reason.
    std::optional<QString> writeCardFile(const QString &fileName);
    // Asks which card file to open, then opens it or reports why not.
    void chooseCardFile();
    // Writes the card file's texts into the fields, each that differs as one
    // user edit. On failure nothing changes, and the reason.
    std::optional<QString> openCardFile(const QString &fileName);
    // The same, with a message box "打开失败" that says why.
    void openCardFileOrSayWhy(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Drag and drop of one card file; true when the event is dealt with.
    bool takeCardFileDrag(QEvent *event);

    CardWindow &m_window;
    CardFileContent m_content;
    CardFileOpener m_opener;
    FieldEditWriter m_write;
    QAction *m_saveAction = nullptr;
    QAction *m_openAction = nullptr;
    // The card file a drag carries, or empty.
    QString m_dragCardFile;
    // The folder of the last card file saved or opened in this run.
    QString m_lastFolder;
};

} // namespace card_window

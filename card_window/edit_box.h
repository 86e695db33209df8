// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/layout_table.h"

#include <QClipboard>
#include <QLineEdit>

#include <functional>

class QMimeData;

namespace card_window {

// The accessible name of a field of the editing grid, such as "第2行 Qarnelo币":
// its grid row and its column heading; empty for a control off the grid.
QString gridPlaceOf(GridPlace place);
// The caption of the heading of a grid column, such as "昵称".
QString gridHeadingOf(int column);

// The text with every tab and every line or paragraph break (CR LF, CR, LF,
// VT, FF, NEL and the Unicode line and paragraph separators) made one space:
// a field holds one line of plain spaces, while its label would start a new
// line there that the label's height cuts off.
QString singleLineText(QStringView text);

// A single-line input field of the editing grid, drawn with a classic sunken
// edge. Its text line sits in the vertical middle of the space inside the edge
// by the height of a "W"; a press in the bands above and below that line falls
// on the frame and leaves the caret alone. Entering the field never selects
// its text, and the selection it had is hidden while it is unfocused and shown
// again when the focus comes back. Text that arrives whole (pasted, dropped
// or committed by an input method) has its tabs and line breaks made spaces,
// so the field, its content and the card agree.
class EditBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EditBox(QWidget *parent = nullptr);
    // A field with the settings of the grid and the accessible name of its place.
    static EditBox *fromLayout(int row, QWidget *parent);

    // The area that takes part in editing: the text line, inside the edge.
    QRect editingRect() const;

    // Entries put at the top of the field's menu, above Qt's own.
    void setLeadingMenuActions(const QList<QAction *> &actions) { m_leadingActions = actions; }
    // Replaces the whole text as one user edit would: one change event, and
    // one step that undo takes back.
    void replaceTextAsEdit(const QString &text);
    // Offered what a paste brings before it goes in as text; returns true
    // when it has taken it.
    void setPasteTaker(std::function<bool(const QMimeData &pasted)> take) { m_pasteTaker = std::move(take); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void placeTextLine();
    // QLineEdit::paste() with the clipboard's tabs and line breaks made
    // spaces, unless the paste taker takes what the clipboard holds.
    void pasteOneLine(QClipboard::Mode mode);
    void endUndoStep();
    bool claimsPress(const QMouseEvent *event) const;

    // The selection while the field is unfocused; anchor == cursor when none.
    int m_savedAnchor = 0;
    int m_savedCursor = 0;
    bool m_hasSavedSelection = false;
    // A press on the frame: its moves and release must not select either.
    bool m_pressOnFrame = false;
    QList<QAction *> m_leadingActions;
    std::function<bool(const QMimeData &)> m_pasteTaker;
};

} // namespace card_window

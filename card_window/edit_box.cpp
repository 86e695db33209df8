// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/edit_box.h"

#include "card_window/card_fonts.h"
#include "card_window/trans_label.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace card_window {

namespace {

// The platform's three-dimensional edge is two pixels on every side.
constexpr int kEdgePx = 2;

// A classic client edge: shadow over dark shadow at the top and left, light
// over the face colour at the bottom and right.
QPalette clientEdgePalette()
{
    QPalette palette;
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Light, QColor(255, 255, 255));
    palette.setColor(QPalette::Shadow, QColor(64, 64, 64));
    palette.setColor(QPalette::Midlight, QApplication::palette().color(QPalette::Button));
    return palette;
}

// A tab or a break of line or paragraph: in a field, a tab jumps to a tab
// stop and the others draw as a crossed box.
bool isLineBreakOrTab(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085: // next line (NEL)
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
        return true;
    default:
        return false;
    }
}

} // namespace

QString gridHeadingOf(int column)
{
    const int heading = layoutRowAt({0, column});
    return heading < 0 ? QString() : startingCaptionOf(heading).toString();
}

QString gridPlaceOf(GridPlace place)
{
    if (place.row < 1)
        return {};
    return QStringLiteral("第%1行 %2").arg(place.row).arg(gridHeadingOf(place.column));
}

QString singleLineText(QStringView text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The LF of a CR LF pair makes its one space.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        line.append(isLineBreakOrTab(c) ? QChar(u' ') : c);
    }
    return line;
}

EditBox::EditBox(QWidget *parent) : QLineEdit(parent)
{
    // The edge is drawn here, not by the style, so that it looks the same
    // under every style and leaves the whole inside to the white background.
    setFrame(false);
    setFont(cardFont(CardFace::YaHei));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    // No field is less tall than a line of "吴" and the edge above and below
    // it; setGeometry keeps the left, top and width and grows the height.
    setMinimumHeight(fontMetrics().boundingRect(QStringLiteral("吴")).height() + 2 * kEdgePx);
}

EditBox *EditBox::fromLayout(int row, QWidget *parent)
{
    auto *field = new EditBox(parent);
    field->setAccessibleName(gridPlaceOf(kLayout[std::size_t(row)].grid));
    return field;
}

QRect EditBox::editingRect() const
{
    const QRect inside = rect().adjusted(kEdgePx, kEdgePx, -kEdgePx, -kEdgePx);
    const int lineHeight = fontMetrics().boundingRect(QStringLiteral("W")).height();
    // Integer division rounds the half towards zero.
    return {inside.left(), inside.top() + (inside.height() - lineHeight) / 2, inside.width(), lineHeight};
}

void EditBox::placeTextLine()
{
    // QLineEdit centres its line in what the margins leave, so margins that
    // leave exactly the line put it where editingRect() says.
    const QRect line = editingRect();
    setTextMargins(kEdgePx, line.top(), kEdgePx, std::max(0, height() - 1 - line.bottom()));
}

void EditBox::resizeEvent(QResizeEvent *event)
{
    placeTextLine();
    QLineEdit::resizeEvent(event);
}

void EditBox::focusInEvent(QFocusEvent *event)
{
    if (m_hasSavedSelection) {
        m_hasSavedSelection = false;
        const int length = int(text().size());
        if (m_savedAnchor <= length && m_savedCursor <= length)
            setSelection(m_savedAnchor, m_savedCursor - m_savedAnchor);
    }
    // QLineEdit selects all of its text when the focus comes by Tab or a
    // shortcut; a field of the card never does.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
        return;
    }
    QLineEdit::focusInEvent(event);
}

void EditBox::focusOutEvent(QFocusEvent *event)
{
    // The field's own context menu acts on the selection, so it stays.
    if (event->reason() == Qt::PopupFocusReason || !hasSelectedText()) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    const int start = selectionStart();
    const int end = start + selectionLength();
    m_savedCursor = cursorPosition();
    m_savedAnchor = m_savedCursor == start ? end : start;
    m_hasSavedSelection = true;
    QLineEdit::focusOutEvent(event);
    // QLineEdit keeps the selection when the window is deactivated; it is
    // hidden all the same while the field is unfocused.
    deselect();
}

bool EditBox::claimsPress(const QMouseEvent *event) const
{
    return event->button() == Qt::RightButton || editingRect().contains(event->position().toPoint());
}

void EditBox::mousePressEvent(QMouseEvent *event)
{
    m_pressOnFrame = !claimsPress(event);
    if (m_pressOnFrame) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void EditBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressOnFrame = !claimsPress(event);
    if (m_pressOnFrame) {
        event->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void EditBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressOnFrame) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void EditBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressOnFrame) {
        m_pressOnFrame = false;
        event->accept();
        return;
    }
    // The middle button pastes the X11 selection, as QLineEdit does.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteOneLine(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void EditBox::pasteOneLine(QClipboard::Mode mode)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (m_pasteTaker && data && m_pasteTaker(*data))
        return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    // An empty clipboard still replaces the selection, as in QLineEdit.
    if (pasted.isEmpty() && !hasSelectedText())
        return;
    // QLineEdit's own paste is one undo step, apart from the typing around
    // it; a selection being replaced ends the step before by itself.
    if (!hasSelectedText())
        endUndoStep();
    insert(singleLineText(pasted));
    endUndoStep();
}

void EditBox::endUndoStep()
{
    // QLineEdit joins consecutive insertions into one undo step and ends the
    // step when the caret moves, so a move there and back ends it.
    if (cursorPosition() > 0) {
        cursorBackward(false);
        cursorForward(false);
    } else if (!text().isEmpty()) {
        cursorForward(false);
        cursorBackward(false);
    }
}

void EditBox::replaceTextAsEdit(const QString &text)
{
    endUndoStep();
    selectAll();
    insert(text);
    endUndoStep();
}

void EditBox::keyPressEvent(QKeyEvent *event)
{
    // The menu key and Shift+F10 open the field's menu at the caret, so that
    // its entries need no mouse; Qt 6.4 leaves both keys unhandled.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        const QPoint at = cursorRect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
        contextMenuEvent(&menuEvent);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteOneLine(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // QLineEdit names none of its actions; the paste action is known by its
    // text, translated or not, before the tab that leads its shortcut.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != pasteText)
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { pasteOneLine(QClipboard::Clipboard); });
    }
    if (!m_leadingActions.isEmpty()) {
        QAction *first = menu->actions().value(0);
        menu->insertActions(first, m_leadingActions);
        menu->insertSeparator(first);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void EditBox::dropEvent(QDropEvent *event)
{
    const QMimeData *dropped = event->mimeData();
    const QString oneLine = dropped ? singleLineText(dropped->text()) : QString();
    if (!dropped || oneLine == dropped->text()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData oneLineData;
    oneLineData.setText(oneLine);
    QDropEvent oneLineDrop(event->position(), event->possibleActions(), &oneLineData, event->buttons(),
                           event->modifiers());
    QLineEdit::dropEvent(&oneLineDrop);
    event->setDropAction(oneLineDrop.dropAction());
    event->setAccepted(oneLineDrop.isAccepted());
}

void EditBox::inputMethodEvent(QInputMethodEvent *event)
{
    // Some input methods paste from their clipboard history by committing.
    const QString commit = singleLineText(event->commitString());
    if (commit == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent oneLine(event->preeditString(), event->attributes());
    oneLine.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&oneLine);
    event->setAccepted(oneLine.isAccepted());
}

void EditBox::paintEvent(QPaintEvent *event)
{
    {
        QPainter background(this);
        background.fillRect(rect(), Qt::white);
    }
    QLineEdit::paintEvent(event);
    QPainter edge(this);
    qDrawWinPanel(&edge, rect(), clientEdgePalette(), true);
}

} // namespace card_window

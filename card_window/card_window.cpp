// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_window.h"

#include "card_window/app_icon.h"
#include "card_window/card_export.h"
#include "card_window/card_files.h"
#include "card_window/edit_box.h"
#include "card_window/pic_box.h"
#include "card_window/trans_label.h"
#include "common/fatal_error_hook.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace card_window {

namespace {

// Like the platform the card was made for, the timer facility raises any
// period below 10 ms to 10 ms.
constexpr int kTimerFloorMs = 10;

// The card in window client coordinates; the card picture lies at the origin,
// so these are its own coordinates as well.
constexpr QRect kCardRect(0, 0, kCardWidth, kCardHeight);

bool isPlainKey(const QKeyEvent *event, int key, Qt::KeyboardModifiers allowed = Qt::NoModifier)
{
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == allowed;
}

} // namespace

CardWindow::CardWindow(CardWindowHandlers handlers) : m_handlers(std::move(handlers))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setWindowIcon(applicationIcon());
    setCaption(QString());

    m_pictureInput = new PictureInput(*this, m_handlers.takesPictureFiles, m_handlers.picturePlacement,
                                      m_handlers.pastePlacement, m_handlers.pictureFolder,
                                      [this](const QList<FieldEdit> &edits) { applyFieldEdits(edits); });
    m_export = new CardExport(*this, {[this] { return cardImage(); }, [this] { return cardAnimates(); },
                                      [this] { return cardSnapshot(); }});
    m_cardFiles = new CardFiles(*this, m_handlers.cardFileContent, m_handlers.cardFileOpening,
                                [this](const QList<FieldEdit> &edits) { applyFieldEdits(edits); });
    // Beside the fields' own keys, so they work from anywhere in the window.
    addActions(m_export->actions());
    addActions(m_cardFiles->actions());
}

QPoint CardWindow::centredPosition(const QRect &screenGeometry)
{
    // C++ division truncates toward zero, as the rule asks; the screen's
    // origin is added after, so a primary screen right of or above another
    // one gets the same placement as alone.
    return screenGeometry.topLeft()
        + QPoint((screenGeometry.width() - kOuterWidth) / 2, (screenGeometry.height() - kOuterHeight) / 2);
}

std::unique_ptr<CardWindow> CardWindow::buildAndShow(CardWindowHandlers handlers, const ControlCreationCheck &canCreate)
{
    // Events stay held off (m_eventsReleased) until the controls are in place.
    std::unique_ptr<CardWindow> window(new CardWindow(std::move(handlers)));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(centredPosition(screen->geometry()));
    if (!window->createControls(canCreate))
        return nullptr;
    window->stackControls();
    for (int row = int(kLayout.size()) - 1; row >= 0; --row) {
        if (kLayout[std::size_t(row)].shown)
            window->control<QWidget>(row)->show();
    }
    window->describeCard();
    window->m_eventsReleased = true;
    window->deliver(window->m_handlers.created);
    if (!window->m_tabOrder.isEmpty())
        window->m_tabOrder.first()->setFocus(Qt::OtherFocusReason);
    window->show();
    window->activateWindow();
    return window;
}

bool CardWindow::createControls(const ControlCreationCheck &canCreate)
{
    for (int row = int(kLayout.size()) - 1; row >= 0; --row) {
        const LayoutEntry &entry = kLayout[std::size_t(row)];
        if (canCreate && !canCreate(entry))
            return false;
        QObject *control = nullptr;
        switch (entry.kind) {
        case ControlKind::Timer: {
            auto *timer = new QTimer(this);
            timer->setInterval(std::max(settingsOf(kTimerSettings, row)->requestedPeriodMs, kTimerFloorMs));
            connect(timer, &QTimer::timeout, this, [this] { deliver(m_handlers.tick); });
            timer->start();
            control = timer;
            break;
        }
        case ControlKind::EditBox: {
            auto *field = EditBox::fromLayout(row, this);
            field->installEventFilter(this);
            connect(field, &QLineEdit::textEdited, this, [this, field] {
                deliver(m_handlers.changed, *field);
                describeCard();
            });
            // Every field has the same traversal rank, and among equal ranks
            // the later entry comes first: the order of creation.
            if (entry.tabStop)
                m_tabOrder.append(field);
            control = field;
            break;
        }
        case ControlKind::TransLabel:
            control = TransLabel::fromLayout(row, this);
            break;
        case ControlKind::PicBox: {
            PicBox *box = PicBox::fromLayout(row, this);
            if (entry.boundEvent == BoundEvent::LeftPress) {
                connect(box, &PicBox::leftButtonPressed, this, [this] { deliver(m_handlers.logoPressed); });
                box->setToolTip(m_handlers.logoDescription);
                box->setAccessibleName(m_handlers.logoDescription);
            }
            control = box;
            break;
        }
        }
        control->setObjectName(QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())));
        if (auto *widget = qobject_cast<QWidget *>(control)) {
            widget->hide();
            widget->setGeometry(entry.rect.left, entry.rect.top, entry.rect.width, entry.rect.height);
            widget->setFocusPolicy(entry.tabStop ? Qt::StrongFocus : Qt::NoFocus);
            if (entry.pointer == Pointer::Hand)
                widget->setCursor(Qt::PointingHandCursor);
        }
        m_controls[std::size_t(row)] = control;
        if (auto *widget = qobject_cast<QWidget *>(control)) {
            m_pictureInput->attach(*widget);
            // After the picture input, so a card file is seen first.
            m_cardFiles->attach(*widget);
        }
    }

    for (std::size_t row = 0; row < kLayout.size(); ++row) {
        if (kParentRows[row] < 0)
            continue;
        auto *widget = qobject_cast<QWidget *>(m_controls[row]);
        const QRect geometry = widget->geometry();
        widget->setParent(control<QWidget>(kParentRows[row]));
        widget->setGeometry(geometry);
        widget->hide();
    }
    return true;
}

void CardWindow::stackControls()
{
    // Raising from the last entry to the first leaves the earlier entry above
    // the later one among siblings.
    for (int row = int(kLayout.size()) - 1; row >= 0; --row) {
        if (auto *widget = control<QWidget>(row))
            widget->raise();
    }
}

template <typename... Arguments>
void CardWindow::deliver(const std::function<void(CardWindow &, Arguments &...)> &handler, Arguments &...arguments)
{
    if (m_eventsReleased && !common::fatalErrorReported() && handler)
        handler(*this, arguments...);
}

QObject *CardWindow::controlAt(int row) const
{
    return row >= 0 && row < int(m_controls.size()) ? m_controls[std::size_t(row)] : nullptr;
}

QObject *CardWindow::findControl(QStringView name) const
{
    const QByteArray utf8 = name.toUtf8();
    return controlAt(layoutRowOf(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}

QWidget *CardWindow::controlFedBy(const EditBox &field) const
{
    const auto found = std::find(m_controls.begin(), m_controls.end(), &field);
    if (found == m_controls.end())
        return nullptr;
    return control<QWidget>(kFedRows[std::size_t(found - m_controls.begin())]);
}

void CardWindow::setCaption(const QString &caption)
{
    m_caption = caption;
    // The platform shows the program's name for an empty title; a zero-width
    // space keeps the title bar empty instead.
    setWindowTitle(caption.isEmpty() ? QStringLiteral("\u200B") : caption);
}

void CardWindow::changeEvent(QEvent *event)
{
    // A fixed dialog frame has no fullscreen and no maximize, but window
    // managers may grant either on request (wmctrl, a pager); taking the
    // state back returns the frame to where and how it was.
    constexpr Qt::WindowStates kRefused = Qt::WindowFullScreen | Qt::WindowMaximized;
    if (event->type() == QEvent::WindowStateChange && (windowState() & kRefused))
        setWindowState(windowState() & ~kRefused);
    QWidget::changeEvent(event);
}

bool CardWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<EditBox *>(watched)) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (isPlainKey(keyEvent, Qt::Key_Tab)) {
            moveFocus(true);
            return true;
        }
        if (isPlainKey(keyEvent, Qt::Key_Backtab, Qt::ShiftModifier)) {
            moveFocus(false);
            return true;
        }
        if (isPlainKey(keyEvent, Qt::Key_Escape)) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CardWindow::keyPressEvent(QKeyEvent *event)
{
    if (isPlainKey(event, Qt::Key_Escape)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CardWindow::focusNextPrevChild(bool next)
{
    moveFocus(next);
    return true;
}

QImage CardWindow::cardImage()
{
    QImage image(kCardRect.size(), QImage::Format_RGB32);
    // Each pixel is drawn once, as Qt's grab of the window would draw it:
    // the window draws the part of the card it shows.
    const QRect shown = kCardRect & rect();
    render(&image, QPoint(), QRegion(shown));
    // Past the window's right edge nothing but the card picture paints, and
    // its built-in picture never changes there: drawn once, then copied.
    const QRect beyond(shown.right() + 1, 0, kCardRect.width() - shown.width(), kCardRect.height());
    if (beyond.isEmpty())
        return image;
    if (m_cardBeyondWindow.isNull()) {
        m_cardBeyondWindow = QImage(beyond.size(), QImage::Format_RGB32);
        control<QWidget>(kCardPictureRow)->render(&m_cardBeyondWindow, QPoint(), QRegion(beyond));
    }
    constexpr int kBytesPerPixel = 4;
    uchar *to = image.bits() + beyond.left() * kBytesPerPixel;
    const uchar *from = m_cardBeyondWindow.constBits();
    for (int y = 0; y < beyond.height(); ++y)
        std::memcpy(to + y * image.bytesPerLine(), from + y * m_cardBeyondWindow.bytesPerLine(),
                    std::size_t(beyond.width()) * kBytesPerPixel);
    return image;
}

bool CardWindow::cardAnimates() const
{
    return std::any_of(kAvatarRows.begin(), kAvatarRows.end(), [this](const AvatarRow &row) {
        const auto *box = control<PicBox>(row.box);
        return box && box->animator();
    });
}

CardSnapshot CardWindow::cardSnapshot()
{
    CardSnapshot snapshot;
    snapshot.still = cardImage();
    for (const AvatarRow &row : kAvatarRows) {
        const auto *box = control<PicBox>(row.box);
        auto source = box ? box->animationFromStart() : nullptr;
        if (!source)
            continue;
        const pictures::Image &canvas = source->canvas();
        const QRect target = box->targetRect(QSize(canvas.width, canvas.height));
        const QPoint offset = box->mapTo(this, QPoint());
        snapshot.animations.push_back({std::move(source), target.translated(offset),
                                       (target & box->contentsRect()).translated(offset), box->averagesWhenScaling()});
    }
    return snapshot;
}

QString CardWindow::cardDescription() const
{
    QStringList rows;
    for (int gridRow = 1; gridRow <= kGridRows; ++gridRow) {
        // A card row reads the labels fed by the text fields of its grid
        // row, left to right, each after its column's heading.
        QStringList items;
        for (int column = int(GridColumn::Nickname); column < kGridColumns; ++column) {
            const int field = layoutRowAt({gridRow, column});
            if (const auto *label = control<TransLabel>(kFedRows[std::size_t(field)]))
                items.append(gridHeadingOf(column) + u' ' + label->caption());
        }
        rows.append(QStringLiteral("第%1行：").arg(gridRow) + items.join(QStringLiteral("，")));
    }
    return rows.join(u'\n');
}

void CardWindow::describeCard()
{
    auto *card = control<QWidget>(kCardPictureRow);
    if (!card)
        return;
    card->setAccessibleName(QStringLiteral("评分卡片"));
    const QString description = cardDescription();
    if (card->accessibleDescription() != description)
        card->setAccessibleDescription(description);
}

void CardWindow::applyFieldEdits(const QList<FieldEdit> &edits)
{
    for (const FieldEdit &edit : edits) {
        if (auto *field = control<EditBox>(edit.field))
            field->replaceTextAsEdit(edit.text);
    }
}

void CardWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // The controls on the card leave their context menu events to the window;
    // the fields take theirs, and the rest of the window has no menu.
    if (!kCardRect.contains(event->pos())) {
        event->ignore();
        return;
    }
    if (!m_cardMenu) {
        m_cardMenu = new QMenu(this);
        m_cardMenu->addActions(m_export->actions());
        m_cardMenu->addActions(m_cardFiles->actions());
    }
    m_cardMenu->popup(event->globalPos());
}

void CardWindow::moveFocus(bool next)
{
    if (m_tabOrder.isEmpty())
        return;
    const qsizetype count = m_tabOrder.size();
    const qsizetype current = m_tabOrder.indexOf(qobject_cast<EditBox *>(focusWidget()));
    qsizetype target = 0;
    if (current >= 0)
        target = (current + (next ? 1 : count - 1)) % count;
    else if (!next)
        target = count - 1;
    // Not a tab focus reason: entering a field must not select its text.
    m_tabOrder[target]->setFocus(Qt::OtherFocusReason);
}

} // namespace card_window

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/card_files.h"
#include "card_window/card_saving.h"
#include "card_window/layout_table.h"
#include "card_window/picture_input.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QMenu;

namespace card_window {

class EditBox;
class PicBox;
class TransLabel;

class CardExport;
class CardWindow;

// The handlers the layout binds; none runs before the controls are in place.
struct CardWindowHandlers {
    std::function<void(CardWindow &window)> created;
    std::function<void(CardWindow &window, EditBox &field)> changed;
    std::function<void(CardWindow &window)> tick;
    std::function<void(CardWindow &window)> logoPressed;
    // What a press on the logo does, told by its tooltip and accessible name.
    QString logoDescription;
    TakesPictureFiles takesPictureFiles;
    PicturePlacement picturePlacement;
    PastePlacement pastePlacement;
    PictureFolder pictureFolder;
    CardFileContent cardFileContent;
    CardFileOpener cardFileOpening;
};

// Test seam: returns false to make the creation of that control fail.
using ControlCreationCheck = std::function<bool(const LayoutEntry &entry)>;

class CardWindow : public QWidget {
    Q_OBJECT
public:
    // Builds the window and its controls and shows it; nothing when the
    // window or a control cannot be made.
    static std::unique_ptr<CardWindow> buildAndShow(CardWindowHandlers handlers,
                                                    const ControlCreationCheck &canCreate = {});

    // Top-left of the outer frame that centres the window on a screen, given
    // the screen's whole geometry on the desktop, origin included.
    static QPoint centredPosition(const QRect &screenGeometry);

    // The control of a layout row, or null.
    QObject *controlAt(int row) const;
    template <typename Control>
    Control *control(int row) const
    {
        return qobject_cast<Control *>(controlAt(row));
    }
    // The control that has the name in the layout, or null.
    QObject *findControl(QStringView name) const;
    template <typename Control>
    Control *control(QStringView name) const
    {
        return qobject_cast<Control *>(findControl(name));
    }
    // The label or picture box the layout says the field feeds, or null.
    QWidget *controlFedBy(const EditBox &field) const;

    // The caption as last written through setCaption, or the empty layout caption.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // The thirty fields in keyboard traversal order.
    const QList<EditBox *> &tabOrder() const { return m_tabOrder; }

    // The card drawn as it stands now, labels and avatars included:
    // kCardWidth x kCardHeight from the client origin, pixel for pixel what the
    // window shows, and past its right edge what the card picture draws there.
    QImage cardImage();
    // Whether an avatar on the card plays an animation.
    bool cardAnimates() const;
    // What saving the card draws, taken now.
    CardSnapshot cardSnapshot();

    // The accessible description of the card: its six rows as they read now.
    QString cardDescription() const;

    // The card menu's card files.
    CardFiles &cardFiles() const { return *m_cardFiles; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // Over the card: the menu that copies the card picture.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    explicit CardWindow(CardWindowHandlers handlers);
    bool createControls(const ControlCreationCheck &canCreate);
    void stackControls();
    void moveFocus(bool next);
    // Writes the edits into their fields, each as one user edit.
    void applyFieldEdits(const QList<FieldEdit> &edits);
    void describeCard();
    // Runs a bound handler unless events are held off.
    template <typename... Arguments>
    void deliver(const std::function<void(CardWindow &, Arguments &...)> &handler, Arguments &...arguments);

    CardWindowHandlers m_handlers;
    bool m_eventsReleased = false;
    QString m_caption;
    std::array<QObject *, kLayout.size()> m_controls{}; // by layout row
    QList<EditBox *> m_tabOrder;
    PictureInput *m_pictureInput = nullptr;
    CardExport *m_export = nullptr;
    CardFiles *m_cardFiles = nullptr;
    // Made on first use, so the window starts with the layout's controls alone.
    QMenu *m_cardMenu = nullptr;
    // The card past the window's right edge, drawn on first use.
    QImage m_cardBeyondWindow;
};

} // namespace card_window

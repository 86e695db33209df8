// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/field_routines.h"

#include "card_editing/avatar_loading.h"
#include "card_editing/text_binding.h"
#include "card_window/card_window.h"
#include "card_window/edit_box.h"
#include "card_window/pic_box.h"
#include "card_window/trans_label.h"

namespace card_editing {

void runFieldRoutine(card_window::CardWindow &window, card_window::EditBox &field, const QByteArray &baseDirectory)
{
    // The kind of the control the layout says the field feeds decides the
    // routine: a label takes the text, a picture box the file it names.
    QWidget *fed = window.controlFedBy(field);
    if (auto *label = qobject_cast<card_window::TransLabel *>(fed))
        applyTextBinding(field, *label);
    else if (auto *box = qobject_cast<card_window::PicBox *>(fed))
        loadAvatar(field, *box, baseDirectory);
}

} // namespace card_editing

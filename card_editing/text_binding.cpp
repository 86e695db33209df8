// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/text_binding.h"

#include "card_window/edit_box.h"
#include "card_window/trans_label.h"

namespace card_editing {

void applyTextBinding(const card_window::EditBox &field, card_window::TransLabel &label)
{
    // Passed whole and unchanged; the label keeps its own copy and has
    // repainted by the time this returns.
    label.setCaption(field.text());
}

} // namespace card_editing

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace card_window {
class EditBox;
class TransLabel;
} // namespace card_window

namespace card_editing {

// Writes the field's whole text as the caption of the label it feeds.
void applyTextBinding(const card_window::EditBox &field, card_window::TransLabel &label);

} // namespace card_editing

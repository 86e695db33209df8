// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace card_window {
class CardWindow;
class EditBox;
} // namespace card_window

namespace card_editing {

// Runs the routine the layout binds to the field's change event: a text
// binding or an avatar load.
void runFieldRoutine(card_window::CardWindow &window, card_window::EditBox &field, const QByteArray &baseDirectory);

} // namespace card_editing

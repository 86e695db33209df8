// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_editing/card_file.h"
#include "card_window/card_window.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace card_editing {

// The card's texts as the fields hold them; beside each avatar name, the
// absolute path of the file it finds from the base directory (which ends
// with "/"), or nothing when it finds none.
CardTexts cardTextsOf(const card_window::CardWindow &window, QByteArrayView baseDirectory);

// What makes the fields hold the card's texts: one edit for each field whose
// text differs, row by row and left to right. A text is made one line and cut to what its
// field holds, as typing it would. An avatar name that finds no file, when
// the saved absolute path still does, becomes that path as a drop would
// write it.
QList<card_window::FieldEdit> cardEdits(const card_window::CardWindow &window, const CardTexts &card,
                                        QByteArrayView baseDirectory);

// Reads the card file (no more than kMostCardFileBytes of a regular file)
// and says what opening it writes, or why it cannot be opened.
card_window::CardFileOpening openCardFile(const card_window::CardWindow &window, const QString &fileName,
                                          QByteArrayView baseDirectory);

// Binds the window's card file handlers to the routines above, with the base
// directory as it is when a card is saved or opened.
void bindCardFiles(card_window::CardWindowHandlers &handlers, std::function<QByteArray()> baseDirectory);

} // namespace card_editing

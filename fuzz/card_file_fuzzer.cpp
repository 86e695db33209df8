// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The card file reader on any bytes. Besides the sanitizers' findings, a
// refusal without a reason, or a card that does not read back the same once
// written, stops the run.

#include "card_editing/card_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const card_editing::CardFileReading reading =
        card_editing::readCardFile(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!reading.card) {
        if (reading.whyNot.isEmpty())
            std::abort();
        return 0;
    }
    const card_editing::CardFileReading again = card_editing::readCardFile(card_editing::cardFileBytes(*reading.card));
    if (!again.card || *again.card != *reading.card)
        std::abort();
    return 0;
}

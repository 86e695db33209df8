// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a picture ends, told from any first bytes: either an end within the
// caps or a call for more bytes than were given, so that reading always moves
// on; anything else stops the run, as do the sanitizers' findings.

#include "card_window/pictures/picture.h"
#include "card_window/pictures/size_caps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const pictures::FileEnd told = pictures::pictureFileEnd(pictures::Bytes(data, size));
    const bool sound = told.end ? *told.end >= 0 && *told.end <= pictures::kMaxPictureFileBytes
                                : told.needed > std::int64_t(size) && told.needed <= pictures::kMaxPictureFileBytes;
    if (!sound)
        std::abort();
    return 0;
}

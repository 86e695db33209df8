// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/byte_reader.h"

#include <cstdint>
#include <optional>

namespace pictures {

// What the first bytes of a picture file tell about where its picture ends:
// either the end (which may lie past the bytes given), or how many first
// bytes must be had before more can be told.
struct FileEnd {
    std::optional<std::int64_t> end;
    std::int64_t needed = 0;
};

// Where the picture of a recognised file ends, as far as prefix, the file's
// first bytes, tells. The format's own structure says so: a bitmap's headers
// give the extent of its rows, an icon's directory its entries, a WebP its
// RIFF size; a PNG ends after its IEND chunk, a GIF after its trailer (or the
// byte that ends it as the trailer would), a JPEG at its end-of-image marker.
// A PCX file keeps its palette at the very end and ends with the file, and so
// does a file whose structure makes no sense where the end is sought: the
// decoders see everything they saw before. An end never lies past
// kMaxPictureFileBytes.
FileEnd pictureFileEnd(Bytes prefix);

} // namespace pictures

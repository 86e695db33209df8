// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/decoders.h"

#include "card_window/pictures/dib.h"

// Windows bitmaps: a 14-byte file header, an information header, a colour
// table for 1, 4 and 8 bits per pixel or colour masks for bit fields, and
// rows of pixels padded to 4 bytes. The pipeline is dib.cpp's, shared with
// the bitmaps inside icons.
//
// Decisions where the format leaves room, each on purpose:
// - Information headers of 40 bytes or more (40, 52, 56, and the 108-byte V4
//   and 124-byte V5 that image tools write by default) are read by their
//   first 40 bytes and, for bit fields, the masks they hold; the colour table
//   starts right after the whole header. What else the longer headers add
//   (colour space, profile) is not read: no colour management is done for
//   any format. Shorter headers, such as the 12-byte OS/2 one, are refused.
// - Bit fields (compression 3, or 6 with alpha) are decoded at 16 and 32 bits
//   per pixel, their masks read after a 40-byte header or from a header of 52
//   bytes or more (the alpha mask from one of 56 or more). Each channel is
//   widened to 8 bits by value × 255 / its largest value, rounded. Masks that
//   overlap, are not one run of bits, reach past the pixel, or leave a colour
//   without bits make no picture: no writer means such a layout, and a guess
//   would show wrong colours.
// - Every pixel is opaque except where an alpha mask gives its alpha; the
//   box blends those like a PNG's. The fourth byte of 32-bit pixels without
//   bit fields is not alpha, as the format says.
// - 16-bit pixels without bit fields (the 5-5-5 default) and every other
//   compression (run lengths, embedded JPEG or PNG) are refused.
// - Top-down bitmaps (negative height) are shown upright: their first stored
//   row is the top row. Users expect the picture the way every viewer shows it.
// - A pixel that names a colour-table entry past the stored table makes the
//   whole picture undecodable: such a file is corrupt, and an empty box says so
//   more honestly than a guessed colour.
// - Rows cut short by the end of the data make the whole picture undecodable,
//   for the same reason; nothing is ever shown from memory that was not read.
// - Only fields that decide the pixels are checked. The file size, the image
//   size and the densities of the headers are not read, as Windows does not
//   read them either, so a wrong value there does not hide a good picture.
// - One plane only: a planes field other than 1 is no bitmap we know.
// - A colour table longer than the bit depth can index (more than 2^bits used
//   colours) must still lie before the pixels; its extra entries are never
//   used. With 16, 24 and 32 bits the used-colours count plays no part.

namespace pictures {

Result<Image> decodeBitmap(Bytes bytes)
{
    auto decoded = dib::decode(bytes, dib::Container::BitmapFile);
    if (!decoded)
        return decoded.refusal();
    return std::move(decoded->image);
}

namespace {

bool isBitmap(Bytes first)
{
    return first[0] == 'B' && first[1] == 'M';
}

Result<DecodedPicture> decode(Bytes bytes, const DrawingTarget &)
{
    return stillPicture(decodeBitmap(bytes));
}

} // namespace

// A bitmap is opaque but where an alpha mask of its bit fields says otherwise.
const Codec kBitmapCodec{PictureFormat::Bitmap, isBitmap, dib::bitmapFileEnd, Compositing::Blend, decode};

} // namespace pictures

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/picture.h"

#include <cstdint>
#include <memory>
#include <vector>

struct JxlDecoderStruct;

namespace pictures {

// An animated JPEG XL as checked when its picture is set: its size and each
// shown frame's duration. libjxl composes the frames itself and can start
// again from the first cheaply, so the animation keeps the file's bytes and
// the frames are decoded one after the other while it plays; nothing in it
// changes once made.
struct JxlAnimation {
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
    std::vector<int> durationsMs; // as stored, one for each shown frame
};

// The animation's headers, checked: the size within the caps and every frame
// header whole. No pixel is decoded.
Result<std::shared_ptr<const JxlAnimation>> readJxlAnimation(Bytes bytes);

// Decodes the shown frames of a JPEG XL file one after the other, each the
// whole composed picture.
class JxlFrameDecoder {
public:
    // Null when the decoder cannot be had.
    static std::unique_ptr<JxlFrameDecoder> create(Bytes bytes);
    ~JxlFrameDecoder();

    // Starts again from the first frame.
    void rewind();
    // The next frame as 0xAARRGGBB words into pixels, which has room for
    // width x height of them; false when the data ends or is corrupt, after
    // which the pixels may hold any mix of old and decoded ones and only a
    // rewind decodes again.
    bool next(std::uint32_t *pixels, int width, int height);

private:
    JxlFrameDecoder(JxlDecoderStruct *decoder, Bytes bytes);

    JxlDecoderStruct *m_decoder;
    Bytes m_bytes;
    bool m_failed = false;
};

} // namespace pictures

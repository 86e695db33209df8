// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Writes small GIF files for tests and benchmarks: real LZW compression, so
// other readers take them too, and every field under the caller's control.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace gif_writer {

// Fields of the graphic control extension written before a frame. The disposal is shifted left by
// two into the packed byte, so it must stay within 0 to 7. The transparent index and the delay are
// cut to one byte and two bytes.
struct ControlBlock {
    int disposal = 0;
    bool transparent = false;
    int transparentIndex = 0;
    int delay = 0; // hundredths of a second
};

// The indices must hold width * height entries, because interlacedOrder and the LZW coder read
// them all; each entry indexes the local palette if there is one, else the global one.
struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices; // rows top to bottom, also for interlaced frames
    std::vector<std::uint32_t> localPalette; // 0xRRGGBB; empty for none
    bool interlaced = false;
    std::optional<ControlBlock> control;
    int minimumCodeSize = 0; // 0: chosen from the palette size
};

// The logical screen and its frames. Setting trailer to false leaves out the final 0x3b byte,
// which gives a file that ends early.
struct Gif {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> globalPalette; // 0xRRGGBB; empty for none
    int backgroundIndex = 0;
    std::vector<Frame> frames;
    bool trailer = true;
};

// GIF stores 16-bit fields low byte first: 300 is written as 0x2c, 0x01; bits above 16 are
// dropped.
inline void put16(std::vector<std::uint8_t> &out, int value)
{
    out.push_back(std::uint8_t(value & 0xff));
    out.push_back(std::uint8_t((value >> 8) & 0xff));
}

// The size field of a table: 2 << field entries hold the palette.
inline int tableSizeField(std::size_t colours)
{
    // Takes the smallest field whose table fits the colours, with a cap of 7 (256 entries). For 3
    // colours: 2 << 0 is 2, which is less than 3, so the field becomes 1 and 4 entries fit. An
    // empty palette gives 0.
    int field = 0;
    while ((std::size_t(2) << field) < colours && field < 7)
        ++field;
    return field;
}

inline void putPalette(std::vector<std::uint8_t> &out, const std::vector<std::uint32_t> &palette)
{
    // The table is padded to its power-of-two size with black entries, and a palette longer than
    // 256 loses its extra colours; each entry is written R, G, B.
    const std::size_t entries = std::size_t(2) << tableSizeField(palette.size());
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint32_t colour = i < palette.size() ? palette[i] : 0;
        out.push_back(std::uint8_t(colour >> 16));
        out.push_back(std::uint8_t(colour >> 8));
        out.push_back(std::uint8_t(colour));
    }
}

// LZW data as sub-blocks with their terminator, the code size byte first.
inline void putLzw(std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &indices, int minimumCodeSize)
{
    // With minimumCodeSize 2 the clear code is 4, the end code is 5, the first free code is 6, and
    // codes start 3 bits wide.
    out.push_back(std::uint8_t(minimumCodeSize));
    std::vector<std::uint8_t> packed;
    std::uint32_t buffer = 0;
    int bits = 0;
    const int clearCode = 1 << minimumCodeSize;
    int width = minimumCodeSize + 1;
    int next = clearCode + 2;
    // Codes are packed least significant bit first, and whole bytes are flushed as soon as they
    // fill.
    const auto putCode = [&](int code) {
        buffer |= std::uint32_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            packed.push_back(std::uint8_t(buffer & 0xff));
            buffer >>= 8;
            bits -= 8;
        }
    };
    // Maps a prefix code shifted left 8 bits plus the next index to its code; codes never exceed
    // 4095, so the key is unique.
    std::unordered_map<std::uint32_t, int> table;
    const auto reset = [&] {
        table.clear();
        width = minimumCodeSize + 1;
        next = clearCode + 2;
    };
    putCode(clearCode);
    if (!indices.empty()) {
        // A greedy longest match: the prefix grows while prefix plus index is already in the
        // table.
        int prefix = indices[0];
        bool first = true; // the reader defines no code for the first one after a clear
        for (std::size_t i = 1; i < indices.size(); ++i) {
            const std::uint32_t key = (std::uint32_t(prefix) << 8) | indices[i];
            if (const auto found = table.find(key); found != table.end()) {
                prefix = found->second;
                continue;
            }
            // No longer match exists, so the prefix code is sent and the extended string gets the
            // next free code.
            putCode(prefix);
            table.emplace(key, next++);
            // The width grows once next passes 1 << width (for width 3, when next reaches 9), one
            // step after the writer's own definition, because the reader defines each code one
            // code later.
            if (next > (1 << width) && width < 12)
                ++width;
            first = false;
            // All 12-bit codes are used up, so a clear restarts the table; after it the reader
            // defines nothing for the first code, hence first is set again.
            if (next == 4096) {
                putCode(clearCode);
                reset();
                first = true;
            }
            // The unmatched index starts the next string.
            prefix = indices[i];
        }
        // The last pending string has not been sent yet.
        putCode(prefix);
        // The reader defines one more code on this one and may widen.
        if (!first && next < 4096 && ++next > (1 << width) && width < 12)
            ++width;
    }
    // The end-of-information code is written at the width that the adjustment above leaves.
    putCode(clearCode + 1);
    // Leftover bits go out in one last byte, with zeros above them.
    if (bits > 0)
        packed.push_back(std::uint8_t(buffer & 0xff));
    // Sub-blocks hold at most 255 bytes, each after its length byte: 600 packed bytes become 255,
    // 255 and 90.
    for (std::size_t i = 0; i < packed.size(); i += 255) {
        const std::size_t size = std::min<std::size_t>(255, packed.size() - i);
        out.push_back(std::uint8_t(size));
        out.insert(out.end(), packed.begin() + std::ptrdiff_t(i), packed.begin() + std::ptrdiff_t(i + size));
    }
    // A zero-length block ends the image data.
    out.push_back(0);
}

// Lists rows in the four GIF interlace passes: every 8th row from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1. For height 5 the order is 0, 4, 2, 1, 3.
inline std::vector<std::uint8_t> interlacedOrder(const Frame &frame)
{
    std::vector<std::uint8_t> rows;
    for (const auto &[first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = first; y < frame.height; y += step) {
            const auto row = frame.indices.begin() + std::ptrdiff_t(y) * frame.width;
            rows.insert(rows.end(), row, row + frame.width);
        }
    }
    return rows;
}

inline std::vector<std::uint8_t> write(const Gif &gif)
{
    // The header, then the logical screen descriptor, the optional global table and the frames,
    // each with an optional control extension, a descriptor, an optional local table and LZW data.
    std::vector<std::uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    put16(out, gif.width);
    put16(out, gif.height);
    const bool global = !gif.globalPalette.empty();
    // 0x80 flags a global table, 0x70 sets the colour resolution bits to 7, and the low bits give
    // its size.
    out.push_back(std::uint8_t((global ? 0x80 | tableSizeField(gif.globalPalette.size()) : 0) | 0x70));
    out.push_back(std::uint8_t(gif.backgroundIndex));
    // Pixel aspect ratio 0, meaning none given.
    out.push_back(0);
    if (global)
        putPalette(out, gif.globalPalette);
    for (const Frame &frame : gif.frames) {
        if (frame.control) {
            const ControlBlock &control = *frame.control;
            // Extension introducer, graphic control label, block of 4 bytes.
            out.insert(out.end(), {0x21, 0xf9, 4});
            out.push_back(std::uint8_t((control.disposal << 2) | (control.transparent ? 1 : 0)));
            put16(out, control.delay);
            out.push_back(std::uint8_t(control.transparentIndex));
            // Block terminator.
            out.push_back(0);
        }
        // Image separator.
        out.push_back(0x2c);
        put16(out, frame.left);
        put16(out, frame.top);
        put16(out, frame.width);
        put16(out, frame.height);
        const bool local = !frame.localPalette.empty();
        // 0x80 flags a local table, 0x40 flags interlacing, and the low bits give the table size.
        out.push_back(std::uint8_t((local ? 0x80 | tableSizeField(frame.localPalette.size()) : 0)
                                   | (frame.interlaced ? 0x40 : 0)));
        if (local)
            putPalette(out, frame.localPalette);
        // The code size follows the table that applies, with a floor of 2: 2 or 4 colours give 2,
        // and 256 colours give 8; with no palette at all it is 2.
        const std::size_t colours = local ? frame.localPalette.size() : gif.globalPalette.size();
        const int codeSize = frame.minimumCodeSize ? frame.minimumCodeSize : std::max(2, tableSizeField(colours) + 1);
        // Interlaced frames are compressed in pass order, while the caller's indices stay top to
        // bottom.
        putLzw(out, frame.interlaced ? interlacedOrder(frame) : frame.indices, codeSize);
    }
    if (gif.trailer)
        out.push_back(0x3b);
    return out;
}

} // namespace gif_writer

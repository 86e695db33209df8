// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Builders of small WebP files for the decoder tests, the fuzz seeds and the
// benchmarks, written with libwebp's encoder and muxer. Qt-free, like
// still_fixtures.h.

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <vector>

namespace webp_fixtures {

using Bytes = std::vector<std::uint8_t>;

enum class Compression { Lossy, Lossless };

// A still WebP of 0xAARRGGBB pixels, top row first; any alpha below 255 is
// kept (lossless, or lossy with a lossless alpha plane).
inline Bytes stillFile(int width, int height, const std::vector<std::uint32_t> &pixels, Compression compression,
                       float quality = 90)
{
    Bytes bgra(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        for (int byte = 0; byte < 4; ++byte)
            bgra[i * 4 + std::size_t(byte)] = std::uint8_t(pixels[i] >> (8 * byte));
    }
    std::uint8_t *output = nullptr;
    const std::size_t size = compression == Compression::Lossless
        ? WebPEncodeLosslessBGRA(bgra.data(), width, height, width * 4, &output)
        : WebPEncodeBGRA(bgra.data(), width, height, width * 4, quality, &output);
    Bytes file(output, output + size);
    WebPFree(output);
    return file;
}

// A lossless still of one 0xAARRGGBB colour, written bit by bit: every
// prefix code holds a single symbol, so the pixels take no bits at all and a
// picture of any size is a few dozen bytes.
inline Bytes solidLosslessFile(int width, int height, std::uint32_t colour)
{
    Bytes bitstream;
    std::uint64_t buffer = 0;
    int bits = 0;
    const auto put = [&](std::uint32_t value, int count) {
        buffer |= std::uint64_t(value) << bits;
        for (bits += count; bits >= 8; bits -= 8, buffer >>= 8)
            bitstream.push_back(std::uint8_t(buffer));
    };
    put(0x2f, 8); // signature
    put(std::uint32_t(width - 1), 14);
    put(std::uint32_t(height - 1), 14);
    put(colour >> 24 != 0xff, 1); // alpha is used
    put(0, 3); // version
    put(0, 1); // no transform
    put(0, 1); // no colour cache
    put(0, 1); // no meta prefix codes
    // Green, red, blue, alpha, distance: a simple code of one 8-bit symbol.
    for (const int shift : {8, 16, 0, 24, -1}) {
        put(1, 1);
        put(0, 1);
        put(1, 1);
        put(shift < 0 ? 0 : (colour >> shift) & 0xff, 8);
    }
    if (bits > 0)
        bitstream.push_back(std::uint8_t(buffer));
    const auto putSize = [](Bytes &out, std::size_t size) {
        for (int byte = 0; byte < 4; ++byte)
            out.push_back(std::uint8_t(size >> (8 * byte)));
    };
    const std::size_t padded = bitstream.size() + bitstream.size() % 2;
    Bytes file = {'R', 'I', 'F', 'F'};
    putSize(file, 4 + 8 + padded);
    file.insert(file.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
    putSize(file, bitstream.size());
    file.insert(file.end(), bitstream.begin(), bitstream.end());
    file.resize(file.size() + padded - bitstream.size());
    return file;
}

// A frame of an animation: its rectangle (offsets even, as the format
// stores them), its pixels, and how it meets the canvas.
struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    Bytes file; // when not empty, the frame's still WebP as it is, instead of pixels encoded
    int duration = 100; // milliseconds
    bool blend = true;  // alpha-blend onto the canvas, else replace
    bool disposeToBackground = false;
    Compression compression = Compression::Lossless;
};

// A frame of one colour.
inline Frame solidFrame(int left, int top, int width, int height, std::uint32_t colour, int duration)
{
    Frame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(std::size_t(width) * std::size_t(height), colour);
    frame.duration = duration;
    return frame;
}

// An animated WebP on a canvas of the given size; empty when libwebp refuses
// the frames.
inline Bytes animationFile(int canvasWidth, int canvasHeight, const std::vector<Frame> &frames, int loopCount = 0);

// Frames of one colour each over the whole canvas, of the given duration, in
// a few dozen bytes each whatever the canvas's size.
inline Bytes solidAnimation(int width, int height, const std::vector<std::uint32_t> &colours, int duration)
{
    std::vector<Frame> frames;
    for (const std::uint32_t colour : colours) {
        Frame frame;
        frame.width = width;
        frame.height = height;
        frame.duration = duration;
        frame.file = solidLosslessFile(width, height, colour);
        frames.push_back(frame);
    }
    return animationFile(width, height, frames);
}

inline Bytes animationFile(int canvasWidth, int canvasHeight, const std::vector<Frame> &frames, int loopCount)
{
    WebPMux *mux = WebPMuxNew();
    bool ok = WebPMuxSetCanvasSize(mux, canvasWidth, canvasHeight) == WEBP_MUX_OK;
    const WebPMuxAnimParams params{0, loopCount};
    ok = ok && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK;
    for (const Frame &frame : frames) {
        const Bytes still = frame.file.empty() ? stillFile(frame.width, frame.height, frame.pixels, frame.compression)
                                               : frame.file;
        WebPMuxFrameInfo info{};
        info.bitstream = {still.data(), still.size()};
        info.x_offset = frame.left;
        info.y_offset = frame.top;
        info.duration = frame.duration;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = frame.disposeToBackground ? WEBP_MUX_DISPOSE_BACKGROUND : WEBP_MUX_DISPOSE_NONE;
        info.blend_method = frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
        ok = ok && WebPMuxPushFrame(mux, &info, 1) == WEBP_MUX_OK;
    }
    WebPData assembled{};
    ok = ok && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    Bytes file;
    if (ok)
        file.assign(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return file;
}

} // namespace webp_fixtures

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// WebP and EXIF-oriented JPEG decoding against Qt's readers (QImageReader,
// with qt6-image-formats-plugins for WebP) on the same bytes in the same run.
//
//   build/bench/bench_webp --benchmark_min_time=0.5
//
// Each pair of rows decodes identical bytes. A still is decoded whole; an
// animation is set (ours: read and checked) and then all its 50 frames
// composed, ours by the player the box uses, Qt's by reading every image in
// turn. The JPEG rows turn a photo stored sideways (orientation 6) upright;
// Qt does so with autoTransform, ours always.

#include "card_window/pictures/decoders.h"
#include "card_window/pictures/webp.h"
#include "card_window/pictures/webp_player.h"
#include "tests/picture_fixtures.h"
#include "tests/still_fixtures.h"
#include "tests/webp_fixtures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// The animation is built with this many frames, and both rows step through exactly this many: ours
// advances the player this often, and Qt's count must match it.
constexpr int kAnimationFrames = 50;
constexpr int kAnimationSize = 256;

// A photo-like picture: smooth gradients with some noise, so lossy coding
// has work to do and lossless does not find only runs.
std::vector<std::uint32_t> photo(int size, std::uint32_t seed, bool alpha)
{
    std::vector<std::uint32_t> pixels;
    std::uint32_t state = seed;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The grain is kept to 0..15 and added before masking with 0xff, so bright edges wrap
            // rather than clamp. For example, at size 512 and x = 511, red is 254 + 15 = 269,
            // which becomes 13.
            const std::uint32_t noise = still_fixtures::noise(state) & 0x0f;
            // Alpha rises left to right from 64 toward 255: at size 512 it runs from 64 at x = 0
            // to 64 + 190 = 254 at x = 511.
            const std::uint32_t a = alpha ? std::uint32_t(64 + (x * 191) / size) : 255;
            // Packed as alpha, red, green, blue from high byte to low. The seed shifts blue, so
            // each kind and frame gets its own picture.
            pixels.push_back(a << 24 | ((x * 255 / size + noise) & 0xff) << 16 | ((y * 255 / size + noise) & 0xff) << 8
                             | (((x + y) * 127 / size + seed) & 0xff));
        }
    }
    return pixels;
}

QByteArray toArray(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// The kind decides how bytesOf builds the file and which decoding path ours and qt take.
enum class Kind { Lossy, Lossless, LosslessAlpha, Animation, JpegUpright, JpegSideways };

const QByteArray &bytesOf(Kind kind, int size)
{
    // Each file is built once per kind and size. Later lookups return a reference into the map,
    // which stays valid because map nodes do not move.
    static std::map<std::pair<Kind, int>, QByteArray> cache;
    // On the first lookup, operator[] inserts an empty array, so an empty array here means the
    // file is not built yet.
    QByteArray &bytes = cache[{kind, size}];
    if (!bytes.isEmpty())
        return bytes;
    using webp_fixtures::Compression;
    switch (kind) {
    case Kind::Lossy:
        bytes = toArray(webp_fixtures::stillFile(size, size, photo(size, 1, false), Compression::Lossy, 80));
        break;
    case Kind::Lossless:
        bytes = toArray(webp_fixtures::stillFile(size, size, photo(size, 2, false), Compression::Lossless));
        break;
    case Kind::LosslessAlpha:
        bytes = toArray(webp_fixtures::stillFile(size, size, photo(size, 3, true), Compression::Lossless));
        break;
    case Kind::Animation: {
        // Frames that change a band each, as screen recordings and stickers do.
        std::vector<webp_fixtures::Frame> frames;
        // Each later frame covers one eighth of the height. At the animation size of 256, that
        // band is 32 rows.
        const int band = size / 8;
        for (int i = 0; i < kAnimationFrames; ++i) {
            webp_fixtures::Frame frame;
            // Frames cycle down the eight bands. Frame i starts at row (i % 8) × band, so frames
            // 0, 8, 16 and so on share the top band.
            frame.top = (i % 8) * band;
            frame.width = size;
            frame.height = band;
            frame.duration = 40;
            // Even frames are coded lossless and odd frames lossy, so the animation mixes both
            // codings.
            frame.compression = i % 2 ? Compression::Lossy : Compression::Lossless;
            const std::vector<std::uint32_t> full = photo(size, std::uint32_t(i + 4), false);
            // Only the first size × band pixels of a fresh picture are kept. Those are its top
            // rows, and they are drawn at the frame's own band.
            frame.pixels.assign(full.begin(), full.begin() + std::ptrdiff_t(size) * band);
            frames.push_back(frame);
        }
        // The first frame is widened to the whole canvas, so every later band is composed over a
        // complete picture.
        frames.front().top = 0;
        frames.front().height = size;
        frames.front().pixels = photo(size, 99, false);
        bytes = toArray(webp_fixtures::animationFile(size, size, frames));
        break;
    }
    case Kind::JpegUpright:
    case Kind::JpegSideways: {
        const std::vector<std::uint32_t> pixels = photo(size, 5, false);
        const QByteArray jpeg = fixtures::encodeJpeg(fixtures::JpegKind::Colour, size, size, [&](int x, int y, int c) {
            // Component 0 takes the red byte (shift 16), 1 takes green (shift 8) and 2 takes blue
            // (shift 0). The cast to uint8_t drops the higher bytes.
            return std::uint8_t(pixels[std::size_t(y) * std::size_t(size) + std::size_t(x)] >> (16 - 8 * c));
        }, 85);
        // Orientation 6 marks the photo as stored sideways and 1 as upright. Because the picture
        // is square, the width check still expects size after turning.
        bytes = fixtures::withApp1(jpeg, fixtures::exifOrientationBlock(kind == Kind::JpegSideways ? 6 : 1, false));
        break;
    }
    }
    return bytes;
}

pictures::Bytes span(const QByteArray &bytes)
{
    // The span views the cached bytes without copying, so it is only good while the cache entry
    // lives.
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

void ours(benchmark::State &state, Kind kind)
{
    const int size = int(state.range(0));
    const QByteArray &bytes = bytesOf(kind, size);
    for (auto _ : state) {
        // JPEG rows call decodeJpeg directly and skip the picture path below.
        if (kind == Kind::JpegUpright || kind == Kind::JpegSideways) {
            auto image = pictures::decodeJpeg(span(bytes));
            if (!image || image->width != size)
                state.SkipWithError("our decoder gave no picture");
            benchmark::DoNotOptimize(image);
            continue;
        }
        auto picture = pictures::decodePicture(span(bytes), {0xfff0f0f0u, 0, 0});
        if (!picture)
            state.SkipWithError("our decoder gave no picture");
        else if (picture->animation) {
            // Stepping the player once per frame composes the whole animation, matching Qt's
            // reading of every image.
            for (int frame = 0; frame < kAnimationFrames; ++frame)
                benchmark::DoNotOptimize(picture->animation->advance());
        }
        benchmark::DoNotOptimize(picture);
    }
    // Items are counted as one picture's pixels per iteration, even for the animation rows.
    state.SetItemsProcessed(state.iterations() * size * size);
}

void qt(benchmark::State &state, Kind kind)
{
    const int size = int(state.range(0));
    const QByteArray &bytes = bytesOf(kind, size);
    const bool jpeg = kind == Kind::JpegUpright || kind == Kind::JpegSideways;
    for (auto _ : state) {
        // The bytes are wrapped without copying, and a fresh buffer and reader are made each
        // iteration, so every read starts at the first byte.
        QByteArray view = QByteArray::fromRawData(bytes.constData(), bytes.size());
        QBuffer buffer(&view);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, jpeg ? "jpeg" : "webp");
        // Without this, Qt would leave the sideways JPEG unturned while ours turns it.
        reader.setAutoTransform(true);
        int frames = 0;
        QImage image;
        // The loop reads at least once. For the animation it keeps reading while more images
        // remain, counting only the non-null ones.
        do {
            image = reader.read();
            frames += !image.isNull();
        } while (kind == Kind::Animation && reader.canRead());
        // The last image must have the expected width, and an animation must yield exactly 50
        // frames.
        if (image.width() != size || (kind == Kind::Animation && frames != kAnimationFrames))
            state.SkipWithError(qPrintable("Qt gave no picture: " + reader.errorString()));
        benchmark::DoNotOptimize(image);
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}

void stillSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(24)->Arg(512);
}

void animationSize(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(kAnimationSize);
}

} // namespace

// Each pair of rows runs ours and Qt on the same kind and sizes, so both decode identical cached
// bytes.
BENCHMARK_CAPTURE(ours, webp_lossy, Kind::Lossy)->Apply(stillSizes);
BENCHMARK_CAPTURE(qt, webp_lossy, Kind::Lossy)->Apply(stillSizes);
BENCHMARK_CAPTURE(ours, webp_lossless, Kind::Lossless)->Apply(stillSizes);
BENCHMARK_CAPTURE(qt, webp_lossless, Kind::Lossless)->Apply(stillSizes);
BENCHMARK_CAPTURE(ours, webp_lossless_alpha, Kind::LosslessAlpha)->Apply(stillSizes);
BENCHMARK_CAPTURE(qt, webp_lossless_alpha, Kind::LosslessAlpha)->Apply(stillSizes);
BENCHMARK_CAPTURE(ours, webp_animation_50_frames, Kind::Animation)->Apply(animationSize);
BENCHMARK_CAPTURE(qt, webp_animation_50_frames, Kind::Animation)->Apply(animationSize);
BENCHMARK_CAPTURE(ours, jpeg_upright, Kind::JpegUpright)->Apply(stillSizes);
BENCHMARK_CAPTURE(qt, jpeg_upright, Kind::JpegUpright)->Apply(stillSizes);
BENCHMARK_CAPTURE(ours, jpeg_sideways, Kind::JpegSideways)->Apply(stillSizes);
BENCHMARK_CAPTURE(qt, jpeg_sideways, Kind::JpegSideways)->Apply(stillSizes);

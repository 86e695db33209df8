// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/picture.h"

#include "card_window/pictures/decoders.h"
#include "card_window/pictures/rendition.h"
#include "card_window/pictures/size_caps.h"

#include <algorithm>

namespace pictures {

namespace {

// One channel of blendOverBackground. The PNG way multiplies by single
// precision 1/255, a little more than 1/255; in integers that is the
// quotient of c × a + k × (255 − a) by 255, less one where the division is
// exact and the colour lies below the background, the excess then pulling
// the product just under the whole number. Alpha 0 and 255 have no excess,
// which inside (1 when 0 < a < 255) tells. The test of blendOverBackground
// holds this to the floating-point rule for every alpha, colour and
// background. Without branches, the loop of composeOver vectorises.
inline std::uint32_t blendChannel(std::uint32_t color, std::uint32_t background, std::uint32_t alpha,
                                  std::uint32_t inside)
{
    const std::uint32_t weighted = color * alpha + background * (255 - alpha);
    // weighted / 255 for weighted below 65535, without a division.
    const std::uint32_t quotient = (weighted + 1 + (weighted >> 8)) >> 8;
    const std::uint32_t exact = weighted == quotient * 255;
    return quotient - (exact & std::uint32_t(color < background) & inside);
}

// blendOverBackground, inlined into the loop of composeOver.
inline std::uint32_t blended(std::uint32_t pixel, std::uint32_t background)
{
    const std::uint32_t alpha = pixel >> 24;
    const std::uint32_t inside = alpha - 1 < 254u;
    return 0xff000000u | blendChannel((pixel >> 16) & 0xff, (background >> 16) & 0xff, alpha, inside) << 16
        | blendChannel((pixel >> 8) & 0xff, (background >> 8) & 0xff, alpha, inside) << 8
        | blendChannel(pixel & 0xff, background & 0xff, alpha, inside);
}

} // namespace

std::uint32_t blendOverBackground(std::uint32_t pixel, std::uint32_t background)
{
    return blended(pixel, background);
}

// A plain loop over every pixel of a still; on x86-64 it is built for AVX2
// as well, which machines that have it run in well under half the time.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void composeOver(std::span<std::uint32_t> pixels, Compositing compositing, std::uint32_t background)
{
    switch (compositing) {
    case Compositing::Opaque:
        for (std::uint32_t &pixel : pixels)
            pixel |= 0xff000000u;
        break;
    case Compositing::Blend:
        for (std::uint32_t &pixel : pixels)
            pixel = blended(pixel, background);
        break;
    }
}

namespace {

// In the order the rules are tried: the eight of the first bytes, then WebP,
// HEIF and AVIF, JPEG XL.
constexpr const Codec *kCodecs[] = {
    &kBitmapCodec, &kJpegCodec, &kPngCodec, &kIconCodec, &kCursorCodec, &kGifCodec, &kPcx256Codec, &kPcx2Codec,
    &kWebpCodec,   &kHeifCodec,   &kJxlCodec,
};

const Codec &codecOf(PictureFormat format)
{
    for (const Codec *codec : kCodecs)
        if (codec->format == format)
            return *codec;
    return kPngCodec;
}

} // namespace

Compositing compositingOf(PictureFormat format)
{
    return codecOf(format).compositing;
}

FileEnd fileEndsAt(std::int64_t end)
{
    return {std::min(end, kMaxPictureFileBytes), 0};
}

FileEnd fileEndNeeds(std::int64_t count)
{
    return {std::nullopt, std::min(count, kMaxPictureFileBytes)};
}

FileEnd wholeFile()
{
    return fileEndsAt(kMaxPictureFileBytes);
}

const Codec *recognizeCodec(Bytes bytes)
{
    if (bytes.size() < 8)
        return nullptr;
    for (const Codec *codec : kCodecs)
        if (codec->recognizes(bytes))
            return codec;
    return nullptr;
}

std::optional<PictureFormat> recognizeFormat(Bytes bytes)
{
    const Codec *codec = recognizeCodec(bytes);
    if (!codec)
        return std::nullopt;
    return codec->format;
}

FileEnd pictureFileEnd(Bytes prefix)
{
    const Codec *codec = recognizeCodec(prefix);
    if (!codec)
        return prefix.size() < kRecognitionBytes ? fileEndNeeds(kRecognitionBytes) : fileEndsAt(std::int64_t(prefix.size()));
    return codec->fileEnd(prefix);
}

Result<DecodedPicture> decodePicture(Bytes bytes, const DrawingTarget &target)
{
    const Codec *codec = recognizeCodec(bytes);
    if (!codec)
        return Refusal::NotAPicture;
    auto picture = codec->decode(bytes, target);
    if (!picture) {
        // Bytes that stop before the format says the picture ends were cut.
        const FileEnd end = codec->fileEnd(bytes);
        const bool cut = end.end ? *end.end > std::int64_t(bytes.size()) && *end.end < kMaxPictureFileBytes
                                 : end.needed > std::int64_t(bytes.size());
        if (picture.refusal() == Refusal::NotAPicture && cut)
            return Refusal::CutShort;
        return picture;
    }
    picture->format = codec->format;
    if (picture->animation)
        return picture;
    composeOver(picture->still.pixels, codec->compositing, target.background);
    auto drawn = renderStill(std::move(picture->still), target);
    if (!drawn)
        return drawn.refusal();
    picture->still = std::move(*drawn);
    return picture;
}

} // namespace pictures

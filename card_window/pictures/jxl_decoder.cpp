// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/jxl.h"

#include "card_window/pictures/decoders.h"
#include "card_window/pictures/jxl_player.h"
#include "card_window/pictures/library_output.h"
#include "card_window/pictures/size_caps.h"

#include <jxl/decode.h>

#include <cmath>
#include <cstring>
#include <new>

// JPEG XL, through libjxl. Decisions where it leaves room, each on purpose:
// - The picture is turned and mirrored as its orientation field says, as
//   libjxl does by default; the size is checked against the caps from the
//   basic information, so before any pixel is decoded.
// - A file with an animation header is played, even with a single frame.
//   Its frame headers are read when it is set, no pixel decoded; libjxl then
//   decodes each frame as it is due, composed whole, and starts again from
//   the file's first bytes for each loop.
// - Associated alpha is given back unpremultiplied, and blends like PNG.
// - Bytes that stop before the codestream's end are cut short. An animation
//   whose last frame's data is cut passes the check of its headers, and
//   plays what that frame holds.
// - libjxl runs on the calling thread, without a parallel runner. Its errors
//   are status codes; the lines Debian's build prints for them are kept off
//   the terminal (library_output.h).

namespace pictures {

namespace {

constexpr std::uint8_t kContainerSignature[] = {0, 0, 0, 0x0c, 'J', 'X', 'L', ' ', 0x0d, 0x0a, 0x87, 0x0a};

bool isJxl(Bytes first)
{
    if (first[0] == 0xff && first[1] == 0x0a)
        return true;
    return first.size() >= sizeof kContainerSignature
        && std::memcmp(first.data(), kContainerSignature, sizeof kContainerSignature) == 0;
}

// Neither a bare codestream nor the container tells its end cheaply.
FileEnd jxlEnd(Bytes)
{
    return wholeFile();
}

using Decoder = std::unique_ptr<JxlDecoder, decltype(&JxlDecoderDestroy)>;

// Sets a new or rewound decoder to the events and the whole input. libjxl
// 0.7 forgets the events on a rewind, though its header says it keeps them,
// so every setting is made again. The input is not closed: libjxl then
// tells bytes that stop early (it needs more input) from bad ones.
bool start(JxlDecoder *decoder, Bytes bytes, int events)
{
    return JxlDecoderSubscribeEvents(decoder, events) == JXL_DEC_SUCCESS
        && JxlDecoderSetUnpremultiplyAlpha(decoder, JXL_TRUE) == JXL_DEC_SUCCESS
        && JxlDecoderSetInput(decoder, bytes.data(), bytes.size()) == JXL_DEC_SUCCESS;
}

Decoder makeDecoder(Bytes bytes, int events)
{
    keepLibrariesQuiet();
    Decoder decoder(JxlDecoderCreate(nullptr), JxlDecoderDestroy);
    if (!decoder || !start(decoder.get(), bytes, events))
        return Decoder(nullptr, JxlDecoderDestroy);
    return decoder;
}

// Why the decoder stopped with status, when it stopped short of a picture.
Refusal refusalOf(JxlDecoderStatus status)
{
    return status == JXL_DEC_NEED_MORE_INPUT ? Refusal::CutShort : Refusal::NotAPicture;
}

constexpr JxlPixelFormat kRgba8{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};

// libjxl's RGBA bytes, in place, as 0xAARRGGBB words.
void toWords(std::uint32_t *pixels, std::size_t count)
{
    auto *bytes = reinterpret_cast<const std::uint8_t *>(pixels);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t *rgba = bytes + 4 * i;
        pixels[i] = std::uint32_t(rgba[3]) << 24 | std::uint32_t(rgba[0]) << 16 | std::uint32_t(rgba[1]) << 8 | rgba[2];
    }
}

// Runs the decoder to the end of the next frame, decoded into pixels of
// width x height; the last status when it stopped short of one.
JxlDecoderStatus decodeFrame(JxlDecoder *decoder, std::uint32_t *pixels, int width, int height)
{
    const std::size_t size = std::size_t(width) * std::size_t(height) * 4;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder);
        if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            std::size_t wanted = 0;
            if (JxlDecoderImageOutBufferSize(decoder, &kRgba8, &wanted) != JXL_DEC_SUCCESS || wanted != size
                || JxlDecoderSetImageOutBuffer(decoder, &kRgba8, pixels, size) != JXL_DEC_SUCCESS)
                return JXL_DEC_ERROR;
        } else if (status == JXL_DEC_FULL_IMAGE) {
            toWords(pixels, std::size_t(width) * std::size_t(height));
            return status;
        } else if (status != JXL_DEC_BASIC_INFO) {
            return status == JXL_DEC_SUCCESS ? JXL_DEC_ERROR : status;
        }
    }
}

// Runs the decoder to its basic information.
JxlDecoderStatus basicInfo(JxlDecoder *decoder, JxlBasicInfo &info)
{
    const JxlDecoderStatus status = JxlDecoderProcessInput(decoder);
    if (status != JXL_DEC_BASIC_INFO)
        return status == JXL_DEC_SUCCESS ? JXL_DEC_ERROR : status;
    return JxlDecoderGetBasicInfo(decoder, &info);
}

Result<Image> decodeStill(Bytes bytes)
{
    const Decoder decoder = makeDecoder(bytes, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    if (!decoder)
        return Refusal::TooLarge;
    JxlBasicInfo info;
    if (const JxlDecoderStatus status = basicInfo(decoder.get(), info); status != JXL_DEC_SUCCESS)
        return refusalOf(status);
    auto image = allocateImage(info.xsize, info.ysize);
    if (!image)
        return image;
    const JxlDecoderStatus status = decodeFrame(decoder.get(), image->pixels.data(), image->width, image->height);
    if (status != JXL_DEC_FULL_IMAGE)
        return refusalOf(status);
    return image;
}

// Whether the bytes hold a file with an animation header, or why they are
// no picture at all.
Result<bool> isAnimation(Bytes bytes)
{
    const Decoder decoder = makeDecoder(bytes, JXL_DEC_BASIC_INFO);
    if (!decoder)
        return Refusal::TooLarge;
    JxlBasicInfo info;
    if (const JxlDecoderStatus status = basicInfo(decoder.get(), info); status != JXL_DEC_SUCCESS)
        return refusalOf(status);
    if (const auto refusal = sizeRefusal(info.xsize, info.ysize))
        return *refusal;
    return info.have_animation != 0;
}

} // namespace

Result<std::shared_ptr<const JxlAnimation>> readJxlAnimation(Bytes bytes)
{
    const Decoder decoder = makeDecoder(bytes, JXL_DEC_BASIC_INFO | JXL_DEC_FRAME);
    if (!decoder)
        return Refusal::TooLarge;
    JxlBasicInfo info;
    if (const JxlDecoderStatus status = basicInfo(decoder.get(), info); status != JXL_DEC_SUCCESS)
        return refusalOf(status);
    if (const auto refusal = sizeRefusal(info.xsize, info.ysize))
        return *refusal;
    if (!info.have_animation || info.animation.tps_numerator == 0)
        return Refusal::NotAPicture;
    // Seconds a tick, as milliseconds.
    const double tickMs = 1000.0 * info.animation.tps_denominator / info.animation.tps_numerator;
    try {
        auto animation = std::make_shared<JxlAnimation>();
        animation->width = int(info.xsize);
        animation->height = int(info.ysize);
        for (;;) {
            const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
            if (status == JXL_DEC_SUCCESS)
                break;
            JxlFrameHeader header;
            if (status != JXL_DEC_FRAME || JxlDecoderGetFrameHeader(decoder.get(), &header) != JXL_DEC_SUCCESS)
                return refusalOf(status);
            animation->durationsMs.push_back(int(std::min(std::round(header.duration * tickMs), 1e9)));
        }
        if (animation->durationsMs.empty())
            return Refusal::NotAPicture;
        animation->bytes.assign(bytes.begin(), bytes.end());
        return std::shared_ptr<const JxlAnimation>(std::move(animation));
    } catch (const std::bad_alloc &) {
        return Refusal::TooLarge;
    }
}

std::unique_ptr<JxlFrameDecoder> JxlFrameDecoder::create(Bytes bytes)
{
    Decoder decoder = makeDecoder(bytes, JXL_DEC_FULL_IMAGE);
    if (!decoder)
        return nullptr;
    return std::unique_ptr<JxlFrameDecoder>(new (std::nothrow) JxlFrameDecoder(decoder.release(), bytes));
}

JxlFrameDecoder::JxlFrameDecoder(JxlDecoderStruct *decoder, Bytes bytes) : m_decoder(decoder), m_bytes(bytes)
{
}

JxlFrameDecoder::~JxlFrameDecoder()
{
    JxlDecoderDestroy(m_decoder);
}

void JxlFrameDecoder::rewind()
{
    JxlDecoderRewind(m_decoder);
    m_failed = !start(m_decoder, m_bytes, JXL_DEC_FULL_IMAGE);
}

bool JxlFrameDecoder::next(std::uint32_t *pixels, int width, int height)
{
    if (!m_failed)
        m_failed = decodeFrame(m_decoder, pixels, width, height) != JXL_DEC_FULL_IMAGE;
    return !m_failed;
}

Result<Image> decodeJxl(Bytes bytes)
{
    const auto animated = isAnimation(bytes);
    if (!animated)
        return animated.refusal();
    if (*animated)
        return Refusal::NotAPicture;
    return decodeStill(bytes);
}

namespace {

Result<DecodedPicture> decode(Bytes bytes, const DrawingTarget &target)
{
    const auto animated = isAnimation(bytes);
    if (!animated)
        return animated.refusal();
    if (!*animated)
        return stillPicture(decodeStill(bytes));
    auto animation = readJxlAnimation(bytes);
    if (!animation)
        return animation.refusal();
    auto player = JxlPlayer::create(std::move(*animation), target.background);
    if (!player)
        return Refusal::TooLarge;
    return DecodedPicture{PictureFormat::Jxl, {}, std::move(player)};
}

} // namespace

const Codec kJxlCodec{PictureFormat::Jxl, isJxl, jxlEnd, Compositing::Blend, decode};

} // namespace pictures

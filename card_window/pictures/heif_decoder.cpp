// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/decoders.h"

#include "card_window/pictures/library_output.h"
#include "card_window/pictures/size_caps.h"

#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

// HEIC and AVIF, through libheif. Decisions where it leaves room, each on
// purpose:
// - The primary image is shown, with the transformations (clean aperture,
//   rotation, mirror) that libheif applies; other images, thumbnails and
//   sequences play no part.
// - The size is checked against the caps twice before anything is decoded:
//   as coded (what the decoder allocates before cropping and turning) and as
//   shown. libheif's own limit on a side is set to ours as well, so that
//   it refuses an oversized item while reading the file.
// - Samples deeper than 8 bits are rounded to 8, as a channel v of n bits
//   gives round(v × 255 / (2^n − 1)).
// - AV1 is decoded by libaom: libheif 1.15's dav1d glue keeps the data of a
//   picture that dav1d refuses, so every bad AVIF would leak it.
// - libheif decodes tiles on the calling thread, which is already off the
//   GUI thread; its errors are values, and the lines its decoders print
//   are kept off the terminal (library_output.h).

namespace pictures {

namespace {

// The brands of an ISO-BMFF file type box that name a HEIF or AVIF picture.
constexpr std::array<const char *, 9> kBrands{"heic", "heix", "heim", "heis", "hevc", "mif1", "msf1", "avif", "avis"};

bool isPictureBrand(Bytes brand)
{
    return std::any_of(kBrands.begin(), kBrands.end(),
                       [brand](const char *name) { return std::memcmp(brand.data(), name, 4) == 0; });
}

// The file starts with a "ftyp" box: its size, "ftyp", the major brand, a
// minor version, then compatible brands to the box's end. Only brands
// within kRecognitionBytes count, so that every reader of the first bytes
// tells the same.
bool isHeif(Bytes first)
{
    ByteReader reader(first, Endian::Big);
    const std::uint32_t boxSize = reader.u32();
    const Bytes type = reader.take(4);
    const Bytes major = reader.take(4);
    if (!reader.ok() || std::memcmp(type.data(), "ftyp", 4) != 0)
        return false;
    if (isPictureBrand(major))
        return true;
    const std::size_t end = std::min<std::size_t>({boxSize, first.size(), kRecognitionBytes});
    for (std::size_t offset = 16; offset + 4 <= end; offset += 4) {
        if (isPictureBrand(first.subspan(offset, 4)))
            return true;
    }
    return false;
}

// A file of boxes tells no end of its own before its last box; the decoder
// tells a file cut short by its boxes.
FileEnd heifEnd(Bytes)
{
    return wholeFile();
}

// Whether the file's top-level boxes (a 32-bit size and a type, the size 1
// for a 64-bit size after the type, 0 for a box up to the file's end) run
// past the bytes: the file was cut.
bool boxesRunPast(Bytes bytes)
{
    ByteReader reader(bytes, Endian::Big);
    while (!reader.atEnd()) {
        const std::uint64_t start = reader.position();
        std::uint64_t size = reader.u32();
        reader.skip(4);
        if (size == 1) {
            const std::uint64_t high = reader.u32();
            size = high << 32 | reader.u32();
        }
        if (!reader.ok())
            return true;
        if (size == 0)
            return false;
        if (size < reader.position() - start)
            return false; // no box structure to tell by
        if (size > bytes.size() - start)
            return true;
        reader.seek(start + size);
    }
    return false;
}

Refusal refusalOf(const heif_error &error, Bytes bytes)
{
    if (error.code == heif_error_Memory_allocation_error)
        return Refusal::TooLarge;
    if (error.subcode == heif_suberror_End_of_data || boxesRunPast(bytes))
        return Refusal::CutShort;
    return Refusal::NotAPicture;
}

void initialiseOnce()
{
    // Reference counted by libheif; taken once for the program's life.
    static const bool initialised = (keepLibrariesQuiet(), heif_init(nullptr), true);
    (void)initialised;
}

using Context = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using Handle = std::unique_ptr<const heif_image_handle, decltype(&heif_image_handle_release)>;
using HeifImage = std::unique_ptr<const heif_image, decltype(&heif_image_release)>;
using Options = std::unique_ptr<heif_decoding_options, decltype(&heif_decoding_options_free)>;

// The 8-bit channel of a sample of the given depth, rounded.
std::uint32_t to8Bits(std::uint32_t sample, std::uint32_t maximum)
{
    return (std::min(sample, maximum) * 255 + maximum / 2) / maximum;
}

// Interleaved RGBA of 8 bits, or of 16-bit little-endian words holding
// depth bits, into 0xAARRGGBB words.
void convertRows(const std::uint8_t *plane, int stride, int depth, Image &image)
{
    const std::uint32_t maximum = (1u << depth) - 1;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t *row = plane + std::ptrdiff_t(y) * stride;
        std::uint32_t *target = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t channel[4];
            for (int c = 0; c < 4; ++c) {
                if (depth == 8) {
                    channel[c] = row[4 * x + c];
                } else {
                    const std::uint8_t *word = row + 8 * x + 2 * c;
                    channel[c] = to8Bits(std::uint32_t(word[0]) | std::uint32_t(word[1]) << 8, maximum);
                }
            }
            target[x] = channel[3] << 24 | channel[0] << 16 | channel[1] << 8 | channel[2];
        }
    }
}

} // namespace

Result<Image> decodeHeif(Bytes bytes)
{
    if (!isHeif(bytes))
        return Refusal::NotAPicture;
    initialiseOnce();
    const Context context(heif_context_alloc(), heif_context_free);
    if (!context)
        return Refusal::TooLarge;
    heif_context_set_maximum_image_size_limit(context.get(), int(kMaxSide));
    heif_context_set_max_decoding_threads(context.get(), 0);
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr);
    if (error.code != heif_error_Ok)
        return refusalOf(error, bytes);
    heif_image_handle *primary = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &primary);
    const Handle handle(primary, heif_image_handle_release);
    if (error.code != heif_error_Ok || !handle)
        return refusalOf(error, bytes);
    if (const auto refusal = sizeRefusal(heif_image_handle_get_ispe_width(handle.get()),
                                         heif_image_handle_get_ispe_height(handle.get())))
        return *refusal;
    if (const auto refusal = sizeRefusal(heif_image_handle_get_width(handle.get()),
                                         heif_image_handle_get_height(handle.get())))
        return *refusal;

    const bool deep = heif_image_handle_get_luma_bits_per_pixel(handle.get()) > 8;
    const Options options(heif_decoding_options_alloc(), heif_decoding_options_free);
    if (!options)
        return Refusal::TooLarge;
    options->convert_hdr_to_8bit = 0;
    const heif_chroma chroma = deep ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA;
    heif_image *decoded = nullptr;
    options->decoder_id = "aom";
    error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, chroma, options.get());
    if (error.subcode == heif_suberror_Unsupported_codec) {
        // Not AV1: the format's own decoder.
        options->decoder_id = nullptr;
        error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, chroma, options.get());
    }
    const HeifImage picture(decoded, heif_image_release);
    if (error.code != heif_error_Ok || !picture)
        return refusalOf(error, bytes);
    int stride = 0;
    const std::uint8_t *plane = heif_image_get_plane_readonly(picture.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(picture.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(picture.get(), heif_channel_interleaved);
    const int depth = heif_image_get_bits_per_pixel_range(picture.get(), heif_channel_interleaved);
    const int sampleBytes = deep ? 8 : 4;
    if (!plane || (deep ? depth <= 8 || depth > 16 : depth != 8) || stride < std::int64_t(width) * sampleBytes)
        return Refusal::NotAPicture;
    auto image = allocateImage(width, height);
    if (!image)
        return image;
    convertRows(plane, stride, deep ? depth : 8, *image);
    return image;
}

namespace {

Result<DecodedPicture> decode(Bytes bytes, const DrawingTarget &)
{
    return stillPicture(decodeHeif(bytes));
}

} // namespace

const Codec kHeifCodec{PictureFormat::Heif, isHeif, heifEnd, Compositing::Blend, decode};

} // namespace pictures

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/decoders.h"

#include "card_window/pictures/exif_orientation.h"
#include "card_window/pictures/size_caps.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

// Deliberate choices beyond libjpeg's defaults:
// - A stream that ends early is shown as far as it was decoded; libjpeg warns
//   (silently here) and fills the rest as if the data had been zeros.
// - Four-component streams (CMYK, YCCK) are read as CMYK and shown as
//   inverted CMYK, the way Adobe applications store it and most such files
//   therefore are: red = C × K / 255 on the stored values, and so on.
// - Any other component layout gives no picture.
// - A progressive stream with more than kMaxProgressiveScans scans is refused:
//   crafted streams with endless tiny scans take minutes to decode, and no
//   real encoder writes that many.
// - The EXIF orientation of the first APP1 "Exif" segment is honoured,
//   mirrored values included, since cameras and phones store their pixels
//   sideways and every viewer turns them upright (see exif_orientation.h).
//   Rows are placed upright as they are decoded, so no second image is made.
// - Given a minimum size (the box's), the picture is decoded at the smallest
//   DCT scale that still covers it and keeps the picture in place (see
//   scaleFits): a 48-megapixel photo then costs a sixty-fourth of its inverse
//   DCT and memory, and the box's averaging hides the difference (within 2
//   per channel at the box's size). CMYK is always decoded at full size. A
//   progressive stream shown at an eighth is read only until its DC
//   coefficients are complete; the AC scans after that are left unread.

namespace pictures {

namespace {

constexpr int kMaxProgressiveScans = 500;

// Rows decoded at a time when they are turned or converted on their way
// into the image: 16 rows of 4-byte pixels fill a 64-byte cache line of
// each column they become.
constexpr JDIMENSION kBandRows = 16;

// libjpeg writes each pixel of these orders as the 0xAARRGGBB word of Image,
// with alpha 255.
constexpr J_COLOR_SPACE kWordColorSpace = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Everything libjpeg points into lives here, outside the function that
// setjmp returns into.
struct JpegReader {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf escape;
};

JpegReader &readerOf(j_common_ptr info)
{
    return *static_cast<JpegReader *>(info->client_data);
}

[[noreturn]] void exitToCaller(j_common_ptr info)
{
    std::longjmp(readerOf(info).escape, 1);
}

void stayQuiet(j_common_ptr) {}

void limitScans(j_common_ptr info)
{
    const auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->progressive_mode && decompress->input_scan_number > kMaxProgressiveScans)
        exitToCaller(info);
}

constexpr int kApp1 = JPEG_APP0 + 1;

// The orientation of the first APP1 segment that is an EXIF block, or 1.
int orientationOf(const jpeg_decompress_struct &info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != kApp1)
            continue;
        const Bytes data(marker->data, marker->data_length);
        if (data.size() >= 4 && std::equal(data.begin(), data.begin() + 4, "Exif"))
            return exifOrientation(data);
    }
    return 1;
}

std::uint32_t fromInvertedCmyk(const JSAMPLE *cmyk)
{
    const unsigned k = cmyk[3];
    const auto channel = [k](unsigned value) { return (value * k + 127) / 255; };
    return 0xff000000u | (channel(cmyk[0]) << 16) | (channel(cmyk[1]) << 8) | channel(cmyk[2]);
}

// Sets the output colour space for the stream's components and tells whether
// it is CMYK; false for a component layout that is not shown.
bool chooseColourSpace(jpeg_decompress_struct &info, bool &cmyk)
{
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        info.out_color_space = kWordColorSpace;
        cmyk = false;
        return true;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        cmyk = true;
        return true;
    default:
        return false;
    }
}

// Whether 1/denominator of a side of length still covers minimum without
// moving what the box shows. A side that the denominator does not divide
// ends in a partial block, which the scaled output stretches to a whole
// pixel; averaging then shifts the picture by up to denominator - 1 source
// pixels, which must stay under a sixteenth of a box pixel.
bool scaleFits(JDIMENSION length, JDIMENSION minimum, unsigned denominator)
{
    const std::uint64_t scaled = (std::uint64_t(length) + denominator - 1) / denominator;
    return scaled >= minimum
        && (length % denominator == 0 || std::uint64_t(denominator) * minimum * 16 <= length);
}

// The smallest DCT scale whose output still covers minimum, upright (a
// sideways picture's stored width is its upright height). libjpeg's scaled
// inverse DCT does a fraction of the full one's work and writes a fraction of
// the rows; the box averages the rest away. A progressive stream at an eighth
// needs only its DC scans (see readScansForDc). CMYK stays at full size: its colours are
// products of channels, and the average of products is not the product of
// averages.
void chooseScale(jpeg_decompress_struct &info, MinimumSize minimum, bool sideways, bool cmyk)
{
    const JDIMENSION width = JDIMENSION(sideways ? minimum.height : minimum.width);
    const JDIMENSION height = JDIMENSION(sideways ? minimum.width : minimum.height);
    info.scale_num = 1;
    info.scale_denom = 1;
    if (cmyk)
        return;
    for (const unsigned denominator : {8u, 4u, 2u}) {
        if (scaleFits(info.image_width, width, denominator) && scaleFits(info.image_height, height, denominator)) {
            info.scale_denom = denominator;
            return;
        }
    }
}

// Whether every component's DC coefficients are known to their last bit,
// all that a picture at an eighth takes from the data: its 1 × 1 inverse DCT
// is the block's DC alone. Read after a completed scan, when coef_bits holds
// the precision of the scans read so far (-1 for none).
bool knowsDc(const jpeg_decompress_struct &info)
{
    for (int component = 0; component < info.num_components; ++component)
        if (info.coef_bits[component][0] != 0)
            return false;
    return true;
}

// Reads the scans of a progressive stream, in buffered-image mode, until the
// DC coefficients are complete. Encoders send DC first, and its refinement
// before the last AC refinements, so the AC scans after it, a good part of a
// progressive stream's work and most of that of crafted many-scan ones, are
// never decoded. libjpeg's block smoothing still estimates the AC
// coefficients not read, as it does for a stream cut short.
void readScansForDc(jpeg_decompress_struct &info)
{
    for (;;) {
        const int status = jpeg_consume_input(&info);
        if (status == JPEG_REACHED_EOI || status == JPEG_SUSPENDED)
            return;
        if (status == JPEG_SCAN_COMPLETED && knowsDc(info))
            return;
    }
}

// Reads every row the stream gives into image, upright. Upright colour rows
// are decoded straight into the image. The others pass through a band of
// rows, which is placed column by column where its rows become columns, so
// that the writes stay close together. The memory source never suspends; a
// short read leaves the remaining rows opaque black as allocated.
void readRows(jpeg_decompress_struct &info, int orientation, bool cmyk, Image &image)
{
    const std::ptrdiff_t width = info.output_width;
    const std::ptrdiff_t height = info.output_height;
    const bool direct = orientation == 1 && !cmyk;
    const JDIMENSION bandRows = direct ? 1 : kBandRows;
    const JSAMPARRAY band =
        direct ? nullptr : (*info.mem->alloc_sarray)(j_common_ptr(&info), JPOOL_IMAGE, info.output_width * 4, bandRows);
    std::uint32_t *pixels = image.pixels.data();
    const auto pixelAt = [&](JDIMENSION row, std::ptrdiff_t x) {
        std::uint32_t pixel;
        if (cmyk)
            pixel = fromInvertedCmyk(band[row] + 4 * x);
        else
            std::memcpy(&pixel, band[row] + 4 * x, sizeof pixel);
        return pixel;
    };
    while (info.output_scanline < info.output_height) {
        const std::ptrdiff_t first = info.output_scanline;
        JSAMPROW directRow = direct ? reinterpret_cast<JSAMPROW>(pixels + first * width) : nullptr;
        const JSAMPARRAY rows = direct ? &directRow : band;
        JDIMENSION read = 0;
        while (read < bandRows && info.output_scanline < info.output_height) {
            const JDIMENSION got = jpeg_read_scanlines(&info, rows + read, bandRows - read);
            if (got == 0)
                break;
            read += got;
        }
        if (read == 0)
            break;
        if (direct)
            continue;
        RowPlacement places[kBandRows];
        for (JDIMENSION row = 0; row < read; ++row)
            places[row] = placeRow(orientation, width, height, first + std::ptrdiff_t(row));
        if (swapsSides(orientation)) {
            for (std::ptrdiff_t x = 0; x < width; ++x)
                for (JDIMENSION row = 0; row < read; ++row)
                    pixels[places[row].start + x * places[row].step] = pixelAt(row, x);
        } else {
            for (JDIMENSION row = 0; row < read; ++row)
                for (std::ptrdiff_t x = 0; x < width; ++x)
                    pixels[places[row].start + x * places[row].step] = pixelAt(row, x);
        }
    }
}

// libjpeg's error exit longjmps back into this function, so its locals, and
// those of the functions it calls while libjpeg may fail, must need no
// destructors; the image belongs to the caller.
bool readJpeg(JpegReader &reader, Bytes bytes, MinimumSize minimum, std::optional<Result<Image>> &image)
{
    jpeg_decompress_struct &info = reader.info;
    info.client_data = &reader;
    info.err = jpeg_std_error(&reader.errors);
    reader.errors.error_exit = exitToCaller;
    reader.errors.output_message = stayQuiet;
    if (setjmp(reader.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    reader.progress.progress_monitor = limitScans;
    info.progress = &reader.progress;

    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, kApp1, 0xffff);
    bool cmyk = false;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !chooseColourSpace(info, cmyk)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const int orientation = orientationOf(info);
    chooseScale(info, minimum, swapsSides(orientation), cmyk);
    jpeg_calc_output_dimensions(&info);
    // The caps hold for what is allocated: the picture at its decoded scale,
    // and for a progressive stream also the coefficients it keeps, one set
    // a pixel of the full size.
    if (info.progressive_mode) {
        if (const auto refusal = sizeRefusal(info.image_width, info.image_height)) {
            image = *refusal;
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    const std::int64_t width = info.output_width;
    const std::int64_t height = info.output_height;
    image = swapsSides(orientation) ? allocateImage(height, width) : allocateImage(width, height);
    if (!*image) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool dcOnly = info.progressive_mode && info.scale_denom == 8;
    if (dcOnly)
        info.buffered_image = TRUE;
    jpeg_start_decompress(&info);
    if (dcOnly) {
        readScansForDc(info);
        jpeg_start_output(&info, info.input_scan_number);
        readRows(info, orientation, cmyk, **image);
        // No finish: it would read the scans left on purpose.
    } else {
        readRows(info, orientation, cmyk, **image);
        if (info.output_scanline == info.output_height)
            jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

Result<Image> decodeJpeg(Bytes bytes, MinimumSize minimum)
{
    if (bytes.empty())
        return Refusal::NotAPicture;
    JpegReader reader{};
    std::optional<Result<Image>> image;
    if (!readJpeg(reader, bytes, minimum, image))
        return image ? *image : Refusal::NotAPicture;
    return std::move(*image);
}

namespace {

bool isJpeg(Bytes first)
{
    return first[0] == 0xff && first[1] == 0xd8;
}

bool isStandaloneMarker(std::uint8_t marker)
{
    return marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7);
}

// Markers after the start-of-image one: segments of a 2-byte length; after a
// start-of-scan segment, entropy-coded data in which 0xff is followed by 0
// (a stuffed byte) or a restart marker, until the next marker; and the
// end-of-image marker. Stray bytes where a marker should be are passed over,
// as libjpeg passes over them.
FileEnd jpegEnd(Bytes prefix)
{
    constexpr std::uint8_t kEndOfImage = 0xd9;
    constexpr std::uint8_t kStartOfScan = 0xda;
    const auto size = std::int64_t(prefix.size());
    std::int64_t position = 2;
    for (;;) {
        while (position < size && prefix[std::size_t(position)] != 0xff)
            ++position;
        while (position < size && prefix[std::size_t(position)] == 0xff)
            ++position;
        if (position >= size)
            return fileEndNeeds(position + 1);
        const std::uint8_t marker = prefix[std::size_t(position++)];
        if (marker == kEndOfImage)
            return fileEndsAt(position);
        if (isStandaloneMarker(marker))
            continue;
        ByteReader reader(prefix, Endian::Big);
        reader.seek(std::uint64_t(position));
        const std::int64_t length = reader.u16();
        if (!reader.ok())
            return fileEndNeeds(position + 2);
        if (length < 2)
            return wholeFile();
        position += length;
        if (marker != kStartOfScan)
            continue;
        // The scan's data ends at the first 0xff not followed by 0, a
        // restart marker or another 0xff.
        for (;;) {
            if (position < size) {
                const void *mark = std::memchr(prefix.data() + position, 0xff, std::size_t(size - position));
                position = mark ? static_cast<const std::uint8_t *>(mark) - prefix.data() : size;
            }
            if (size < position + 2)
                return fileEndNeeds(position + 2);
            const std::uint8_t next = prefix[std::size_t(position + 1)];
            if (next == 0 || (next >= 0xd0 && next <= 0xd7)) {
                position += 2;
                continue;
            }
            break;
        }
    }
}

// No smaller than the size a stretched picture is drawn at; a picture drawn
// at its own size is decoded whole.
MinimumSize minimumSizeOf(const DrawingTarget &target)
{
    if (target.fit != Fit::Stretched || target.boxWidth <= 0 || target.boxHeight <= 0)
        return {};
    return {target.boxWidth, target.boxHeight};
}

Result<DecodedPicture> decode(Bytes bytes, const DrawingTarget &target)
{
    return stillPicture(decodeJpeg(bytes, minimumSizeOf(target)));
}

} // namespace

const Codec kJpegCodec{PictureFormat::Jpeg, isJpeg, jpegEnd, Compositing::Opaque, decode};

} // namespace pictures

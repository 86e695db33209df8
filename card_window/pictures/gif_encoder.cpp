// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/gif_encoder.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace pictures {

namespace {

// A GIF's delay field holds 16 bits of hundredths of a second.
constexpr int kLongestDelayCs = 0xffff;
// Descriptor and screen sides are 16-bit fields, so 65535 is the widest and tallest picture that
// can be written.
constexpr int kGifSideLimit = 0xffff;
constexpr int kPaletteSize = 256;

// A later frame uses the global palette when its written pixels come out
// within this mean difference per channel, with few of them off by more than
// 8: a frame's own table costs up to 768 bytes, while the changed part of a
// card is small beside the whole.
constexpr double kGlobalMeanDifference = 3.0;
// The share of a frame's written pixels that may have some channel off by more than
// kFarDifference. For example, 11 far pixels out of 100 give 0.11, and the frame gets its own
// table.
constexpr double kGlobalFarShare = 0.1;
constexpr int kFarDifference = 8;

// The absolute difference of the 8-bit channel at shift: 16 for red, 8 for green, 0 for blue.
int channelDifference(std::uint32_t a, std::uint32_t b, int shift)
{
    return std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
}

// The giflib output callback. UserData is the Sink that open passed to EGifOpen. Returning 0
// instead of length reports a short write to giflib.
int writeToSink(GifFileType *gif, const GifByteType *bytes, int length)
{
    const auto &sink = *static_cast<const GifEncoder::Sink *>(gif->UserData);
    return sink({bytes, std::size_t(length)}) ? length : 0;
}

// The smallest power of two from 2 on that holds count entries.
int tableSize(std::size_t count)
{
    // Counts below 2 still give 2. For example, 5 colours give 2, 4, then 8, and write pads
    // entries 5 to 7 with black.
    int size = 2;
    while (std::size_t(size) < count)
        size *= 2;
    return size;
}

// Owns a libimagequant attribute handle and destroys it when the scope ends. handle is null when
// creation fails, and every user checks for that.
struct LiqAttributes {
    liq_attr *handle = liq_attr_create();
    ~LiqAttributes()
    {
        if (handle)
            liq_attr_destroy(handle);
    }
};

} // namespace

// sink lives beside the giflib handle because the handle's UserData points at it. The destructor
// closes a handle that finish did not close.
struct GifEncoder::GifFile {
    Sink sink;
    GifFileType *gif = nullptr;
    ~GifFile()
    {
        if (gif) {
            int error = 0;
            EGifCloseFile(gif, &error);
        }
    }
};

// One frame ready to be written, all but its delay known.
struct GifEncoder::Encoded {
    PixelRect rect;
    // An empty palette means the frame uses the global table; see paletteOf.
    std::vector<std::uint32_t> palette; // 0xRRGGBB
    std::vector<std::uint8_t> indices;  // rows of rect
    int transparentIndex = NO_TRANSPARENT_COLOR;
    int delayCs = 0;
};

// Only open calls this, after the screen descriptor and the loop extension are already written.
GifEncoder::GifEncoder(int width, int height, std::unique_ptr<GifFile> file,
                       std::vector<std::uint32_t> globalPalette)
    : m_width(width), m_height(height), m_file(std::move(file)), m_global(std::move(globalPalette))
{
}

// Counts, by RGB with alpha masked off, each pixel that differs from the previous picture. A
// picture of another size is only remembered, not counted.
void GifPaletteBuilder::addFrame(const Image &picture)
{
    // The first frame brings its own table, so only the changes count.
    if (m_previous.pixels.size() == picture.pixels.size()) {
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            if (picture.pixels[i] != m_previous.pixels[i])
                ++m_counts[picture.pixels[i] & 0xffffffu];
        }
    }
    // The copy compared against the next picture.
    m_previous = picture;
}

// Quantizes the counted colours to at most 255, so the encoder keeps index palette().size() free
// for transparency. It gives an empty palette when nothing was counted or libimagequant fails;
// open then writes no global table, and mapToGlobal always declines.
std::vector<std::uint32_t> GifPaletteBuilder::palette() const
{
    std::vector<std::uint32_t> palette;
    LiqAttributes attributes;
    if (!attributes.handle || liq_set_max_colors(attributes.handle, kPaletteSize - 1) != LIQ_OK)
        return palette;
    liq_histogram *histogram = liq_histogram_create(attributes.handle);
    if (!histogram)
        return palette;
    std::vector<liq_histogram_entry> entries;
    entries.reserve(m_counts.size());
    for (const auto &[colour, count] : m_counts)
        entries.push_back({{std::uint8_t(colour >> 16), std::uint8_t(colour >> 8), std::uint8_t(colour), 255}, count});
    liq_result *result = nullptr;
    if (!entries.empty()
        && liq_histogram_add_colors(histogram, attributes.handle, entries.data(), int(entries.size()), 0) == LIQ_OK
        && liq_histogram_quantize(histogram, attributes.handle, &result) == LIQ_OK && result) {
        const liq_palette *chosen = liq_get_palette(result);
        for (unsigned i = 0; i < chosen->count; ++i)
            palette.push_back(std::uint32_t(chosen->entries[i].r) << 16 | std::uint32_t(chosen->entries[i].g) << 8
                              | chosen->entries[i].b);
        liq_result_destroy(result);
    }
    liq_histogram_destroy(histogram);
    return palette;
}

GifEncoder::~GifEncoder() = default;

// A global palette of 256 or more entries is refused because the entry after its last colour must
// stay free for transparency. The returned encoder has already written the header, the screen
// descriptor and the loop extension.
std::unique_ptr<GifEncoder> GifEncoder::open(int width, int height, Sink sink,
                                             std::vector<std::uint32_t> globalPalette)
{
    if (width <= 0 || height <= 0 || width > kGifSideLimit || height > kGifSideLimit
        || globalPalette.size() >= std::size_t(kPaletteSize))
        return nullptr;
    // file is on the heap, so &file->sink stays valid after the unique_ptr moves into the encoder.
    auto file = std::make_unique<GifFile>();
    file->sink = std::move(sink);
    int error = 0;
    file->gif = EGifOpen(&file->sink, writeToSink, &error);
    if (!file->gif)
        return nullptr;
    // true selects GIF89a, which the graphic control and application extensions need.
    EGifSetGifVersion(file->gif, true);
    // The global table keeps an entry past the palette for transparency.
    ColorMapObject *global = nullptr;
    if (!globalPalette.empty()) {
        // The table is always 256 entries long, padded with black. The entry at index
        // globalPalette.size() is the spare one that mapToGlobal uses as transparent.
        std::vector<GifColorType> entries(std::size_t(kPaletteSize), GifColorType{0, 0, 0});
        for (std::size_t i = 0; i < globalPalette.size(); ++i)
            entries[i] = {GifByteType(globalPalette[i] >> 16), GifByteType(globalPalette[i] >> 8),
                          GifByteType(globalPalette[i])};
        global = GifMakeMapObject(kPaletteSize, entries.data());
        if (!global)
            return nullptr;
    }
    // Colour resolution 8 and background index 0. global is freed whether or not the descriptor
    // was written.
    const bool described = EGifPutScreenDesc(file->gif, width, height, 8, 0, global) != GIF_ERROR;
    if (global)
        GifFreeMapObject(global);
    if (!described)
        return nullptr;
    // Loop count 0: for ever.
    static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // The sub-block id 1, then a little-endian loop count of 0.
    static const GifByteType kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(file->gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
        || EGifPutExtensionBlock(file->gif, sizeof kApplication, kApplication) == GIF_ERROR
        || EGifPutExtensionBlock(file->gif, sizeof kLoop, kLoop) == GIF_ERROR
        || EGifPutExtensionTrailer(file->gif) == GIF_ERROR)
        return nullptr;
    return std::unique_ptr<GifEncoder>(new GifEncoder(width, height, std::move(file), std::move(globalPalette)));
}

// The frame that turns what the reader shows into the picture; an empty
// rectangle when there is nothing to write, nothing when quantizing fails.
bool GifEncoder::mapToGlobal(const std::vector<std::uint32_t> &colours, const std::vector<bool> &written,
                             bool anyKept, Encoded &frame)
{
    // The first frame, the whole picture, has a table of its own: its
    // colours are not the ones that change.
    if (m_global.empty() || m_previous.isNull())
        return false;
    // A first pass maps each written pixel to its nearest global entry and measures how far off
    // the result would look. difference sums the absolute channel errors, far counts pixels whose
    // worst channel is off by more than 8, and count counts the written pixels. On a false return,
    // indices may hold partial values; both later paths in encode overwrite every index.
    std::int64_t difference = 0;
    std::size_t far = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (!written[i])
            continue;
        // m_nearestGlobal caches colour-to-entry lookups across frames, which works because
        // m_global never changes after open.
        auto nearest = m_nearestGlobal.find(colours[i]);
        if (nearest == m_nearestGlobal.end()) {
            std::size_t best = 0;
            // Uses squared RGB distance. A tie keeps the lower entry because only a strictly
            // smaller distance replaces best.
            int bestDistance = std::numeric_limits<int>::max();
            for (std::size_t entry = 0; entry < m_global.size(); ++entry) {
                int distance = 0;
                for (const int shift : {16, 8, 0}) {
                    const int channel = channelDifference(colours[i], m_global[entry], shift);
                    distance += channel * channel;
                }
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = entry;
                }
            }
            nearest = m_nearestGlobal.emplace(colours[i], std::uint8_t(best)).first;
        }
        frame.indices[i] = nearest->second;
        const std::uint32_t shown = m_global[nearest->second];
        int largest = 0;
        for (const int shift : {16, 8, 0}) {
            const int channel = channelDifference(colours[i], shown, shift);
            difference += channel;
            largest = std::max(largest, channel);
        }
        far += largest > kFarDifference;
        ++count;
    }
    // The frame stays on the global table only if the mean error per channel is at most 3 and at
    // most a tenth of the pixels are far. For example, 100 pixels with a summed error of 600 give
    // 600 / 300 = 2.0, which passes the mean test.
    if (count == 0 || double(difference) / double(3 * count) > kGlobalMeanDifference
        || double(far) / double(count) > kGlobalFarShare)
        return false;
    frame.palette.clear();
    // m_global.size() is the padded black entry that open reserved past the palette.
    frame.transparentIndex = anyKept ? int(m_global.size()) : NO_TRANSPARENT_COLOR;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (!written[i])
            frame.indices[i] = std::uint8_t(frame.transparentIndex);
    }
    return true;
}

const std::vector<std::uint32_t> &GifEncoder::paletteOf(const Encoded &frame) const
{
    return frame.palette.empty() ? m_global : frame.palette;
}

// Builds the next frame from the pixels that differ both from the last picture and from what the
// reader now shows (m_shown). The first frame covers the whole picture. The cheapest palette is
// tried first: the global table, then the exact colours, and finally libimagequant.
std::optional<GifEncoder::Encoded> GifEncoder::encode(const Image &picture)
{
    const bool first = m_previous.isNull();
    // A pixel needs writing where the picture changed and the reader does not
    // already show its colour.
    const auto needed = [&](std::size_t at) {
        return first || (picture.pixels[at] != m_previous.pixels[at] && picture.pixels[at] != m_shown.pixels[at]);
    };
    // Sentinels that any needed pixel shrinks. For example, needed pixels at (3,5) and (7,2) give
    // a rect at left 3, top 2, width 5, height 4.
    int left = m_width, top = m_height, right = -1, bottom = -1;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (needed(std::size_t(y) * std::size_t(m_width) + std::size_t(x))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    Encoded frame;
    // Nothing needed writing, so the frame comes back with an empty rect.
    if (right < 0)
        return frame;
    frame.rect = {left, top, right - left + 1, bottom - top + 1};
    const std::size_t count = std::size_t(frame.rect.width) * std::size_t(frame.rect.height);
    std::vector<bool> written(count);
    std::vector<std::uint32_t> colours(count);
    bool anyKept = false;
    // Numbers distinct written colours in the order they are first seen. fewColours drops once a
    // 257th distinct colour turns up.
    std::unordered_map<std::uint32_t, std::uint8_t> exact;
    bool fewColours = true;
    for (int y = 0; y < frame.rect.height; ++y) {
        for (int x = 0; x < frame.rect.width; ++x) {
            const std::size_t at = std::size_t(frame.rect.top + y) * std::size_t(m_width) + std::size_t(frame.rect.left + x);
            const std::size_t inRect = std::size_t(y) * std::size_t(frame.rect.width) + std::size_t(x);
            colours[inRect] = picture.pixels[at] & 0xffffffu;
            written[inRect] = needed(at);
            anyKept = anyKept || !written[inRect];
            if (written[inRect] && fewColours && !exact.count(colours[inRect])) {
                if (exact.size() >= kPaletteSize)
                    fewColours = false;
                else
                    exact.emplace(colours[inRect], std::uint8_t(exact.size()));
            }
        }
    }
    frame.indices.resize(count);
    // When this succeeds, the frame already has its indices and transparency from the global
    // table.
    if (mapToGlobal(colours, written, anyKept, frame))
        return frame;
    // Transparency takes an entry of its own.
    const std::size_t limit = anyKept ? kPaletteSize - 1 : kPaletteSize;
    // exact holds every written colour here, so exact[] below only looks up existing keys. The
    // transparent entry, appended after them, is black and is never drawn.
    if (fewColours && exact.size() <= limit) {
        frame.palette.resize(exact.size());
        for (const auto &[colour, index] : exact)
            frame.palette[index] = colour;
        if (anyKept) {
            frame.transparentIndex = int(frame.palette.size());
            frame.palette.push_back(0);
        }
        for (std::size_t i = 0; i < count; ++i)
            frame.indices[i] = written[i] ? exact[colours[i]] : std::uint8_t(frame.transparentIndex);
        return frame;
    }

    // Too many colours: libimagequant chooses the palette and maps the pixels
    // to it, the kept ones as transparent.
    std::vector<std::uint8_t> rgba(count * 4);
    // Pixels that are not written get alpha 0, so the quantizer can give them an entry of their
    // own.
    for (std::size_t i = 0; i < count; ++i) {
        rgba[i * 4] = std::uint8_t(colours[i] >> 16);
        rgba[i * 4 + 1] = std::uint8_t(colours[i] >> 8);
        rgba[i * 4 + 2] = std::uint8_t(colours[i]);
        rgba[i * 4 + 3] = written[i] ? 255 : 0;
    }
    LiqAttributes attributes;
    if (!attributes.handle || liq_set_max_colors(attributes.handle, kPaletteSize) != LIQ_OK)
        return std::nullopt;
    liq_set_speed(attributes.handle, 4);
    // The image reads from rgba, which stays alive until after liq_image_destroy.
    liq_image *image = liq_image_create_rgba(attributes.handle, rgba.data(), frame.rect.width, frame.rect.height, 0);
    if (!image)
        return std::nullopt;
    liq_result *result = nullptr;
    const bool quantized = liq_image_quantize(image, attributes.handle, &result) == LIQ_OK && result;
    bool remapped = false;
    if (quantized) {
        // Dithering would scatter error over flat areas and grow the file.
        liq_set_dithering_level(result, 0.0f);
        // Dithering is set on the result before remapping so that the remap uses it.
        remapped = liq_write_remapped_image(result, image, frame.indices.data(), frame.indices.size()) == LIQ_OK;
        const liq_palette *palette = liq_get_palette(result);
        for (unsigned i = 0; remapped && i < palette->count; ++i) {
            const liq_color &entry = palette->entries[i];
            frame.palette.push_back(std::uint32_t(entry.r) << 16 | std::uint32_t(entry.g) << 8 | entry.b);
            // The first fully transparent palette entry becomes the frame's transparent index.
            if (entry.a == 0 && frame.transparentIndex == NO_TRANSPARENT_COLOR)
                frame.transparentIndex = int(i);
        }
        liq_result_destroy(result);
    }
    liq_image_destroy(image);
    if (!remapped)
        return std::nullopt;
    // Without an alpha-0 entry, kept pixels keep their remapped colours and are drawn opaque.
    for (std::size_t i = 0; i < count; ++i) {
        if (!written[i] && frame.transparentIndex != NO_TRANSPARENT_COLOR)
            frame.indices[i] = std::uint8_t(frame.transparentIndex);
    }
    return frame;
}

bool GifEncoder::write(const Encoded &frame)
{
    GifFileType *gif = m_file->gif;
    // Disposal "do not dispose" leaves each frame on screen, so the next frame only has to cover
    // what changed.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // Delays above 65535 hundredths are clamped to that value.
    control.DelayTime = std::min(frame.delayCs, kLongestDelayCs);
    control.TransparentColor = frame.transparentIndex;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR)
        return false;

    // A frame without a palette of its own uses the global table.
    ColorMapObject *map = nullptr;
    if (!frame.palette.empty()) {
        const int size = tableSize(frame.palette.size());
        std::vector<GifColorType> entries(std::size_t(size), GifColorType{0, 0, 0});
        for (std::size_t i = 0; i < frame.palette.size(); ++i)
            entries[i] = {GifByteType(frame.palette[i] >> 16), GifByteType(frame.palette[i] >> 8),
                          GifByteType(frame.palette[i])};
        map = GifMakeMapObject(size, entries.data());
        if (!map)
            return false;
    }
    const bool described = EGifPutImageDesc(gif, frame.rect.left, frame.rect.top, frame.rect.width,
                                            frame.rect.height, false, map) != GIF_ERROR;
    if (map)
        GifFreeMapObject(map);
    if (!described)
        return false;
    // Rows are copied one at a time from the packed indices of the rect.
    std::vector<GifPixelType> row(std::size_t(frame.rect.width));
    for (int y = 0; y < frame.rect.height; ++y) {
        std::memcpy(row.data(), frame.indices.data() + std::size_t(y) * std::size_t(frame.rect.width), row.size());
        if (EGifPutLine(gif, row.data(), frame.rect.width) == GIF_ERROR)
            return false;
    }
    return true;
}

// Each frame is held in m_pending until the next frame with changes arrives, so that a run of
// unchanged pictures can lengthen its delay. A size mismatch only returns false, but an encode or
// write failure sets m_failed, which refuses every later call.
bool GifEncoder::addFrame(const Image &picture, int delayCs)
{
    if (m_failed || picture.width != m_width || picture.height != m_height)
        return false;
    std::optional<Encoded> frame = encode(picture);
    if (!frame) {
        m_failed = true;
        return false;
    }
    if (frame->rect.isEmpty()) {
        // Every change already shows: the frame before stays longer.
        m_pending->delayCs += delayCs;
        // The first frame always covers the whole picture, so m_pending already exists whenever a
        // rect is empty. m_shown is left alone because the reader's screen does not change.
        m_previous = picture;
        return true;
    }
    if (m_pending && !write(*m_pending)) {
        m_failed = true;
        return false;
    }
    frame->delayCs = delayCs;
    // The first picture only sizes m_shown; the loop below replaces every pixel the frame does not
    // mark as transparent.
    if (m_shown.isNull())
        m_shown = picture;
    const std::vector<std::uint32_t> &palette = paletteOf(*frame);
    // Replays what a reader will draw, with the palette colours made opaque, so that encode can
    // skip pixels whose colour is already showing.
    for (int y = 0; y < frame->rect.height; ++y) {
        for (int x = 0; x < frame->rect.width; ++x) {
            const std::uint8_t index = frame->indices[std::size_t(y) * std::size_t(frame->rect.width) + std::size_t(x)];
            if (int(index) != frame->transparentIndex)
                m_shown.pixels[std::size_t(frame->rect.top + y) * std::size_t(m_width) + std::size_t(frame->rect.left + x)] =
                    0xff000000u | palette[index];
        }
    }
    m_previous = picture;
    m_pending = std::make_unique<Encoded>(std::move(*frame));
    return true;
}

// Writes the last pending frame and closes the file, which also ends it with the trailer. It is
// false when no frame was added, after any failure, or when closing fails.
bool GifEncoder::finish()
{
    if (m_failed || !m_pending || !write(*m_pending))
        return false;
    m_pending.reset();
    int error = 0;
    const bool closed = EGifCloseFile(m_file->gif, &error) != GIF_ERROR;
    // Cleared so the GifFile destructor does not close the handle a second time.
    m_file->gif = nullptr;
    return closed;
}

} // namespace pictures

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading back the GIFs the program writes: their structure with giflib, a
// reader that is not ours (frame rectangles, delays, disposals, colour tables,
// the loop count), and how far a decoded frame lies from the picture it shows.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace gif_readback {

// A GIF file's structure as giflib reads it.
struct GifStructure {
    int loopCount = -1; // -1: no loop extension
    QList<QRect> rects;
    QList<int> delaysCs;
    QList<int> disposals;
    QList<bool> ownTables; // whether each frame brings a colour table
    bool globalTable = false;
};

struct ReadPosition {
    const QByteArray *bytes;
    qsizetype at = 0;
};

inline int readBytes(GifFileType *gif, GifByteType *into, int length)
{
    auto *position = static_cast<ReadPosition *>(gif->UserData);
    const int count = int(std::min<qsizetype>(length, position->bytes->size() - position->at));
    std::memcpy(into, position->bytes->constData() + position->at, std::size_t(count));
    position->at += count;
    return count;
}

inline std::optional<GifStructure> structureOf(const QByteArray &bytes)
{
    ReadPosition position{&bytes};
    int error = 0;
    GifFileType *gif = DGifOpen(&position, readBytes, &error);
    if (!gif)
        return std::nullopt;
    std::optional<GifStructure> structure;
    if (DGifSlurp(gif) == GIF_OK) {
        structure.emplace();
        structure->globalTable = gif->SColorMap != nullptr;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage &image = gif->SavedImages[i];
            structure->rects.append(
                {image.ImageDesc.Left, image.ImageDesc.Top, image.ImageDesc.Width, image.ImageDesc.Height});
            GraphicsControlBlock control{};
            DGifSavedExtensionToGCB(gif, i, &control);
            structure->delaysCs.append(control.DelayTime);
            structure->disposals.append(control.DisposalMode);
            structure->ownTables.append(image.ImageDesc.ColorMap != nullptr);
            for (int block = 0; block + 1 < image.ExtensionBlockCount; ++block) {
                const ExtensionBlock &application = image.ExtensionBlocks[block];
                const ExtensionBlock &data = image.ExtensionBlocks[block + 1];
                if (application.Function == APPLICATION_EXT_FUNC_CODE && application.ByteCount == 11
                    && std::memcmp(application.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3)
                    structure->loopCount = data.Bytes[1] | data.Bytes[2] << 8;
            }
        }
    }
    DGifCloseFile(gif, &error);
    return structure;
}

// The mean absolute difference per channel, and the share of pixels with a
// channel off by more than 8.
inline std::pair<double, double> differenceOf(const QImage &actual, const QImage &expected)
{
    qint64 sum = 0;
    qint64 far = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            const int dr = std::abs(qRed(a) - qRed(e));
            const int dg = std::abs(qGreen(a) - qGreen(e));
            const int db = std::abs(qBlue(a) - qBlue(e));
            sum += dr + dg + db;
            far += std::max({dr, dg, db}) > 8;
        }
    }
    const double pixels = double(expected.width()) * expected.height();
    return {double(sum) / (3 * pixels), double(far) / pixels};
}

} // namespace gif_readback

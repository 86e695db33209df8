// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Animated PNGs taken apart into chunks and put together again, so that a
// test can change a field, drop a chunk or add one to a file made by Pillow
// and still have every CRC right.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace apng_fixtures {

struct Chunk {
    std::string type;
    QByteArray data;
};

inline QByteArray readTestFile(const QString &relative)
{
    QFile file(QStringLiteral(TEST_DATA_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline std::uint32_t get32(const QByteArray &bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return std::uint32_t(std::uint8_t(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

inline void put32(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

inline void put16(QByteArray &bytes, qsizetype at, std::uint16_t value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value);
}

// The chunks after the signature, as stored.
inline std::vector<Chunk> chunksOf(const QByteArray &png)
{
    std::vector<Chunk> chunks;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const qsizetype length = qsizetype(get32(png, at));
        chunks.push_back({png.mid(at + 4, 4).toStdString(), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

// A PNG of the chunks, each with its CRC.
inline QByteArray pngOf(const std::vector<Chunk> &chunks)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    for (const Chunk &chunk : chunks) {
        QByteArray whole(4, '\0');
        put32(whole, 0, std::uint32_t(chunk.data.size()));
        whole += QByteArray::fromStdString(chunk.type) + chunk.data;
        QByteArray crc(4, '\0');
        put32(crc, 0, std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(whole.constData() + 4), uInt(whole.size() - 4))));
        png += whole + crc;
    }
    return png;
}

// An animated PNG of width x height in a palette of red and blue, each of
// its frames filling the canvas with one of them in turn, the first being
// the default image, delayMs each.
inline QByteArray solidAnimation(std::uint32_t width, std::uint32_t height, int frames, std::uint16_t delayMs)
{
    std::vector<Chunk> chunks;
    QByteArray header(13, '\0');
    put32(header, 0, width);
    put32(header, 4, height);
    header[8] = 1; // bit depth
    header[9] = 3; // palette
    chunks.push_back({"IHDR", header});
    chunks.push_back({"PLTE", QByteArray("\xff\0\0\0\0\xff", 6)});
    QByteArray control(8, '\0');
    put32(control, 0, std::uint32_t(frames));
    chunks.push_back({"acTL", control});
    std::uint32_t sequence = 0;
    for (int i = 0; i < frames; ++i) {
        QByteArray frame(26, '\0');
        put32(frame, 0, sequence++);
        put32(frame, 4, width);
        put32(frame, 8, height);
        put16(frame, 20, delayMs);
        put16(frame, 22, 1000);
        chunks.push_back({"fcTL", frame});
        // Each row: filter type 0, then every pixel's bit.
        const QByteArray row = QByteArray(1, '\0') + QByteArray(qsizetype(width + 7) / 8, i % 2 ? '\xff' : '\0');
        const QByteArray data = qCompress(row.repeated(height)).mid(4); // without Qt's length prefix
        if (i == 0) {
            chunks.push_back({"IDAT", data});
        } else {
            QByteArray sequenced(4, '\0');
            put32(sequenced, 0, sequence++);
            chunks.push_back({"fdAT", sequenced + data});
        }
    }
    chunks.push_back({"IEND", {}});
    return pngOf(chunks);
}

// The index of the nth chunk of the type, counting from 0.
inline std::size_t indexOf(const std::vector<Chunk> &chunks, const std::string &type, int nth = 0)
{
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].type == type && nth-- == 0)
            return i;
    return chunks.size();
}

// Offsets of the fcTL fields in its data.
enum FrameControl { Sequence = 0, Width = 4, Height = 8, Left = 12, Top = 16, DelayNumerator = 20, DelayDenominator = 22, Dispose = 24, Blend = 25 };

} // namespace apng_fixtures

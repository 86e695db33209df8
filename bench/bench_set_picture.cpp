// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Set-picture on an avatar box (decode, then the first paint at 24 x 24)
// against Qt's own readers on the same bytes: QImage::fromData alone, and
// QImage::fromData followed by the same smooth shrink and draw. The PNG is
// half-transparent, so that both blend it over what lies beneath. Besides,
// the box's shrinking rule (the area averager) against Qt's smooth scaling.

#include "card_window/pic_box.h"
#include "card_window/pictures/area_scaler.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A photograph-like picture: smooth gradients with a little noise, so both
// encoders work about as hard as on real avatars.
QImage samplePicture(int size, int alpha)
{
    QImage image(size, size, QImage::Format_ARGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28) - 8;
            line[x] = qRgba(std::clamp(255 * x / size + grain, 0, 255), std::clamp(255 * y / size + grain, 0, 255),
                            std::clamp(128 + grain + (x ^ y) % 32, 0, 255), alpha);
        }
    }
    return image;
}

QByteArray encoded(int size, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = format == QByteArray("JPG");
    samplePicture(size, jpeg ? 255 : 128).save(&buffer, format, jpeg ? 85 : -1);
    return bytes;
}

void setPicture(benchmark::State &state, const char *format)
{
    const QByteArray bytes = encoded(int(state.range(0)), format);
    card_window::PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(card_window::PicBox::DisplayMode::Stretched);
    QImage screen(24, 24, QImage::Format_RGB32);
    for (auto _ : state) {
        box.setPicture(bytes);
        box.render(&screen);
    }
    if (!box.hasPicture())
        state.SkipWithError("no picture");
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

void qtFromData(benchmark::State &state, const char *format)
{
    const QByteArray bytes = encoded(int(state.range(0)), format);
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage::fromData(bytes));
}

void qtFromDataAndPaint(benchmark::State &state, const char *format)
{
    const QByteArray bytes = encoded(int(state.range(0)), format);
    QImage screen(24, 24, QImage::Format_RGB32);
    for (auto _ : state) {
        const QImage image = QImage::fromData(bytes);
        QPainter painter(&screen);
        painter.drawImage(0, 0, image.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

// The shrinking rule of stills and animations, the area averager, against
// Qt's smooth scaling of the same opaque still to 24 x 24.
void shrinkByAreaAverager(benchmark::State &state)
{
    const int size = int(state.range(0));
    const QImage picture = samplePicture(size, 255);
    pictures::Image still{size, size, {}};
    for (int y = 0; y < size; ++y) {
        const auto *line = reinterpret_cast<const std::uint32_t *>(picture.constScanLine(y));
        still.pixels.insert(still.pixels.end(), line, line + size);
    }
    pictures::Image shrunk{24, 24, std::vector<std::uint32_t>(24 * 24)};
    for (auto _ : state) {
        const pictures::AreaScaler scaler({0, 0, size, size}, 24, 24, pictures::AreaScaler::Filter::Average);
        scaler.update(still, {0, 0, size, size}, shrunk);
        benchmark::DoNotOptimize(shrunk.pixels.data());
    }
}

void shrinkByQtSmoothScaling(benchmark::State &state)
{
    const int size = int(state.range(0));
    const QImage picture = samplePicture(size, 255).convertToFormat(QImage::Format_RGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

BENCHMARK(shrinkByAreaAverager)->Arg(200)->Arg(1024)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(shrinkByQtSmoothScaling)->Arg(200)->Arg(1024)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(setPicture, png, "PNG")->Arg(24)->Arg(200)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(qtFromData, png, "PNG")->Arg(24)->Arg(200)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(qtFromDataAndPaint, png, "PNG")->Arg(24)->Arg(200)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(setPicture, jpeg, "JPG")->Arg(24)->Arg(200)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(qtFromData, jpeg, "JPG")->Arg(24)->Arg(200)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(qtFromDataAndPaint, jpeg, "JPG")->Arg(24)->Arg(200)->Arg(1024)->Unit(benchmark::kMicrosecond);

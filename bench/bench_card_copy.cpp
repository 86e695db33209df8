// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Copying the card: rendering the 630 x 344 card beside Qt's own grab of the
// window's card area as the peer, and the PNG that a program asking the
// clipboard for image/png receives. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include "card_window/card_window.h"
#include "card_window/layout_table.h"

#include <QBuffer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The window is made for each run and goes before the application does.
std::unique_ptr<card_window::CardWindow> shownCardWindow(benchmark::State &state)
{
    auto window = card_window::CardWindow::buildAndShow({});
    if (!window || !QTest::qWaitForWindowExposed(window.get()))
        state.SkipWithError("the card window cannot be shown");
    return window;
}

void BM_CardImage(benchmark::State &state)
{
    const auto window = shownCardWindow(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(window->cardImage());
}
BENCHMARK(BM_CardImage)->Unit(benchmark::kMicrosecond);

// The peer: one render of the part of the card that the window shows.
void BM_QtGrabOfCardArea(benchmark::State &state)
{
    const auto window = shownCardWindow(state);
    const QRect shown(0, 0, card_window::kClientWidth, card_window::kCardHeight);
    for (auto _ : state)
        benchmark::DoNotOptimize(window->grab(shown));
}
BENCHMARK(BM_QtGrabOfCardArea)->Unit(benchmark::kMicrosecond);

void BM_CardAsPng(benchmark::State &state)
{
    const auto window = shownCardWindow(state);
    const QImage card = window ? window->cardImage() : QImage();
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        card.save(&png, "PNG");
        bytes = png.size();
    }
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_CardAsPng)->Unit(benchmark::kMicrosecond);

} // namespace

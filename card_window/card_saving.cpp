// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_saving.h"

#include "card_window/card_window.h"
#include "card_window/frame_animator.h"
#include "card_window/pic_box.h"
#include "card_window/pictures/area_scaler.h"
#include "card_window/pictures/gif_encoder.h"
#include "card_window/pictures/gif_timeline.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace card_window {

namespace {

// An animation that never comes back to its first frame within this many
// frames is cut there.
constexpr int kMostFramesPerLoop = 1 << 16;

// One avatar played for the GIF, apart from the box's own player.
struct AvatarPlay {
    std::unique_ptr<pictures::FrameSource> source;
    std::vector<int> delaysMs;
    QRect target;  // where the box draws the animation, in card coordinates
    QRect visible; // the part of it inside the box
    std::optional<pictures::AreaScaler> scaler;
    pictures::Image frame; // of the target size
    std::size_t played = 0;
    std::int64_t nextStartMs = 0;
};

// The avatars of the card's rows that animate, top to bottom.
QList<PicBox *> animatedAvatars(CardWindow &window)
{
    QList<PicBox *> avatars;
    for (const AvatarRow &row : kAvatarRows) {
        if (auto *box = window.control<PicBox>(row.box); box && box->animator())
            avatars.append(box);
    }
    return avatars;
}

// The frame delays of one loop, played on a copy of the animation's own.
std::vector<int> loopDelays(const PicBox &box)
{
    std::vector<int> delays;
    const auto source = box.animationFromStart();
    if (!source)
        return delays;
    while (delays.size() < std::size_t(kMostFramesPerLoop)) {
        if (source->advance() == 0 && !delays.empty())
            break;
        delays.push_back(std::max(source->delayMs(), 1));
    }
    return delays;
}

std::optional<AvatarPlay> startPlay(CardWindow &window, const PicBox &box)
{
    AvatarPlay play;
    play.delaysMs = loopDelays(box);
    play.source = box.animationFromStart();
    if (play.delaysMs.empty() || !play.source)
        return std::nullopt;
    const pictures::Image &canvas = play.source->canvas();
    const QRect target = box.targetRect(QSize(canvas.width, canvas.height));
    const QRect visible = target & box.contentsRect();
    auto frame = pictures::allocateImage(target.width(), target.height());
    if (visible.isEmpty() || !frame)
        return std::nullopt;
    // Shrunk as the box draws it.
    play.scaler.emplace(pictures::PixelRect{0, 0, canvas.width, canvas.height}, target.width(), target.height(),
                        box.averagesWhenScaling() ? pictures::AreaScaler::Filter::Average
                                                  : pictures::AreaScaler::Filter::Pick);
    play.frame = std::move(*frame);
    const QPoint offset = box.mapTo(&window, QPoint());
    play.target = target.translated(offset);
    play.visible = visible.translated(offset);
    return play;
}

// Plays the avatar up to the moment and draws its frame on the card.
void playUntil(AvatarPlay &play, std::int64_t momentMs, pictures::Image &card)
{
    while (play.nextStartMs <= momentMs) {
        const bool first = play.played == 0;
        play.source->advance();
        const pictures::Image &canvas = play.source->canvas();
        play.scaler->update(canvas, first ? pictures::PixelRect{0, 0, canvas.width, canvas.height}
                                          : play.source->changedRect(),
                            play.frame);
        play.nextStartMs += play.delaysMs[play.played % play.delaysMs.size()];
        ++play.played;
    }
    const QRect shown = play.visible & QRect(0, 0, card.width, card.height);
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        const auto from = play.frame.pixels.begin()
            + std::ptrdiff_t(y - play.target.top()) * play.frame.width + (shown.left() - play.target.left());
        std::copy(from, from + shown.width(), card.pixels.begin() + std::ptrdiff_t(y) * card.width + shown.left());
    }
}

} // namespace

bool cardAnimates(CardWindow &window)
{
    return !animatedAvatars(window).isEmpty();
}

bool playCardFrames(CardWindow &window, const CardFrameSink &sink)
{
    std::vector<AvatarPlay> plays;
    for (const PicBox *box : animatedAvatars(window)) {
        if (auto play = startPlay(window, *box))
            plays.push_back(std::move(*play));
    }
    std::vector<std::int64_t> loops;
    std::vector<std::vector<int>> delays;
    for (const AvatarPlay &play : plays) {
        delays.push_back(play.delaysMs);
        loops.push_back(pictures::loopLengthMs(play.delaysMs));
    }
    const std::vector<pictures::GifMoment> moments =
        pictures::gifMoments(delays, pictures::coveredLengthMs(loops));

    const QImage still = window.cardImage();
    auto card = pictures::allocateImage(still.width(), still.height());
    if (!card)
        return false;
    for (int y = 0; y < still.height(); ++y)
        std::memcpy(card->pixels.data() + std::size_t(y) * std::size_t(card->width), still.constScanLine(y),
                    std::size_t(card->width) * sizeof(std::uint32_t));
    if (plays.empty())
        return sink(*card, 0);
    for (const pictures::GifMoment &moment : moments) {
        for (AvatarPlay &play : plays)
            playUntil(play, moment.stateMs, *card);
        if (!sink(*card, moment.delayCs))
            return false;
    }
    return true;
}

bool writeAnimatedCard(CardWindow &window, QIODevice &out)
{
    // The frames are played twice: once for the colours they change, which
    // make the global palette, then to be written.
    pictures::GifPaletteBuilder colours;
    if (!playCardFrames(window, [&colours](const pictures::Image &card, int) {
            colours.addFrame(card);
            return true;
        }))
        return false;
    auto encoder = pictures::GifEncoder::open(
        kCardWidth, kCardHeight,
        [&out](std::span<const std::uint8_t> bytes) {
            return out.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()))
                == qint64(bytes.size());
        },
        colours.palette());
    return encoder
        && playCardFrames(window,
                          [&encoder](const pictures::Image &card, int delayCs) {
                              return encoder->addFrame(card, delayCs);
                          })
        && encoder->finish();
}

} // namespace card_window

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_saving.h"

#include "card_window/pictures/area_scaler.h"
#include "card_window/pictures/gif_encoder.h"
#include "card_window/pictures/gif_timeline.h"
#include "card_window/qt_image.h"

#include <QSaveFile>

#include <algorithm>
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

// The frame delays of one loop, played on a copy of the animation.
std::vector<int> loopDelays(const pictures::FrameSource &animation)
{
    std::vector<int> delays;
    const auto source = animation.playFromStart();
    if (!source)
        return delays;
    while (delays.size() < std::size_t(kMostFramesPerLoop)) {
        if (source->advance() == 0 && !delays.empty())
            break;
        delays.push_back(std::max(source->delayMs(), 1));
    }
    return delays;
}

std::optional<AvatarPlay> startPlay(const AvatarAnimation &animation)
{
    AvatarPlay play;
    play.delaysMs = loopDelays(*animation.source);
    play.source = animation.source->playFromStart();
    if (play.delaysMs.empty() || !play.source)
        return std::nullopt;
    const pictures::Image &canvas = play.source->canvas();
    auto frame = pictures::allocateImage(animation.target.width(), animation.target.height());
    if (animation.visible.isEmpty() || !frame)
        return std::nullopt;
    // Shrunk as the box draws it.
    play.scaler.emplace(pictures::PixelRect{0, 0, canvas.width, canvas.height}, animation.target.width(),
                        animation.target.height(),
                        animation.averages ? pictures::AreaScaler::Filter::Average : pictures::AreaScaler::Filter::Pick);
    play.frame = std::move(*frame);
    play.target = animation.target;
    play.visible = animation.visible;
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

// A frame of the animated card, with its place among all of them.
using CountedFrameSink =
    std::function<bool(const pictures::Image &card, int delayCs, std::size_t index, std::size_t count)>;

bool playCountedFrames(const CardSnapshot &snapshot, const CountedFrameSink &sink)
{
    std::vector<AvatarPlay> plays;
    for (const AvatarAnimation &animation : snapshot.animations) {
        if (auto play = startPlay(animation))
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

    pictures::Image card = imageOf(snapshot.still);
    if (card.isNull())
        return false;
    if (plays.empty())
        return sink(card, 0, 0, 1);
    for (std::size_t index = 0; index < moments.size(); ++index) {
        for (AvatarPlay &play : plays)
            playUntil(play, moments[index].stateMs, card);
        if (!sink(card, moments[index].delayCs, index, moments.size()))
            return false;
    }
    return true;
}

} // namespace

bool playCardFrames(const CardSnapshot &snapshot, const CardFrameSink &sink)
{
    return playCountedFrames(snapshot, [&sink](const pictures::Image &card, int delayCs, std::size_t, std::size_t) {
        return sink(card, delayCs);
    });
}

bool writeAnimatedCard(const CardSnapshot &snapshot, QIODevice &out, const SaveProgress &progress)
{
    // The frames are played twice: once for the colours they change, which
    // make the global palette, then to be written. Each frame of either play
    // is one step of the progress.
    const auto step = [&progress](std::size_t done, std::size_t frames) {
        return !progress || progress(int(done), int(2 * frames));
    };
    pictures::GifPaletteBuilder colours;
    if (!playCountedFrames(snapshot, [&](const pictures::Image &card, int, std::size_t index, std::size_t count) {
            colours.addFrame(card);
            return step(index + 1, count);
        }))
        return false;
    auto encoder = pictures::GifEncoder::open(
        snapshot.still.width(), snapshot.still.height(),
        [&out](std::span<const std::uint8_t> bytes) {
            return out.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()))
                == qint64(bytes.size());
        },
        colours.palette());
    return encoder
        && playCountedFrames(snapshot,
                             [&](const pictures::Image &card, int delayCs, std::size_t index, std::size_t count) {
                                 return encoder->addFrame(card, delayCs) && step(count + index + 1, count);
                             })
        && encoder->finish();
}

std::optional<QString> writeCardFile(const CardSnapshot &snapshot, const QString &fileName, CardFileType type,
                                     const SaveProgress &progress)
{
    // Written under a temporary name and renamed at the end: a failure
    // leaves the old file, or none.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A still is one step: encoding it, then a last chance to stop before
    // the file is committed.
    const auto step = [&progress](int done) { return !progress || progress(done, 1); };
    const bool written = type == CardFileType::Gif ? writeAnimatedCard(snapshot, file, progress)
                                                   : step(0) && snapshot.still.save(&file, "PNG") && step(1);
    if (!written) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                      : QStringLiteral("无法写入图片");
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace card_window

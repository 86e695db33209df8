// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The animated card of the GIF benchmark (bench/card_gif): six rows whose
// avatars play gradient animations of different loop lengths, or with
// CARD_GIF_ROWS=2 the first two of them alone.
//   card_gif_frames frames DIR  writes the card's true frames as DIR/NNN.png,
//                               their delays in hundredths of a second as
//                               DIR/delays, and our GIF as DIR/ours.gif,
//                               printing the milliseconds the GIF took;
//   card_gif_frames compare GIF DIR  reads GIF with Qt's reader and prints
//                               its frame count, its length in ms, the worst
//                               frame's mean absolute difference from the
//                               true frame of its moment, and the largest
//                               share of pixels off by more than 8, in %.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "card_window/card_saving.h"
#include "card_window/card_window.h"
#include "card_window/pic_box.h"
#include "tests/gif_readback.h"
#include "tests/gif_writer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTest>

#include <cstdio>
#include <iterator>

namespace {

// The six rows' avatars: frame count and delay in hundredths of a second.
// The loops (300, 500, 200, 300, 300 and 600 ms) meet after 3 s.
struct Avatar {
    const char16_t *box;
    int frames;
    int delayCs;
};
constexpr Avatar kAvatars[] = {
    {u"图片框2", 3, 10}, {u"图片框3", 2, 25}, {u"图片框4", 4, 5},
    {u"图片框7", 5, 6},  {u"图片框6", 2, 15}, {u"图片框5", 6, 10},
};

// 48 x 48 frames of a 256-colour gradient that moves from frame to frame,
// shrunk to the 24 x 24 box, where averaging makes colours of its own.
QByteArray gradientAnimation(int seed, int frames, int delayCs)
{
    constexpr int kSide = 48;
    gif_writer::Gif gif{kSide, kSide, {}, 0, {}, true};
    for (int frame = 0; frame < frames; ++frame) {
        gif_writer::Frame image{0, 0, kSide, kSide, {}, {}, false, gif_writer::ControlBlock{0, false, 0, delayCs}, 0};
        for (int i = 0; i < 256; ++i)
            image.localPalette.push_back(std::uint32_t(i) << 16 | std::uint32_t((i * 2 + 60 * seed) & 255) << 8
                                         | std::uint32_t(255 - i));
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                image.indices.push_back(std::uint8_t((x * 4 + y * 2 + frame * 37 + seed * 11) & 255));
        }
        gif.frames.push_back(std::move(image));
    }
    const std::vector<std::uint8_t> bytes = gif_writer::write(gif);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

std::unique_ptr<card_window::CardWindow> animatedCard()
{
    auto window = card_window::CardWindow::buildAndShow({});
    if (!window || !QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    const int rows = qEnvironmentVariableIsSet("CARD_GIF_ROWS") ? qEnvironmentVariableIntValue("CARD_GIF_ROWS")
                                                                  : int(std::size(kAvatars));
    for (int row = 0; row < rows && row < int(std::size(kAvatars)); ++row)
        window->control<card_window::PicBox>(QStringView(kAvatars[row].box))
            ->setPicture(gradientAnimation(row, kAvatars[row].frames, kAvatars[row].delayCs));
    return window;
}

QImage qImageOf(const pictures::Image &image)
{
    return QImage(reinterpret_cast<const uchar *>(image.pixels.data()), image.width, image.height, QImage::Format_RGB32)
        .copy();
}

int writeFrames(const QString &folder)
{
    const auto window = animatedCard();
    if (!window)
        return 1;
    QFile delays(folder + u"/delays"_qs);
    if (!delays.open(QIODevice::WriteOnly))
        return 1;
    int index = 0;
    card_window::playCardFrames(window->cardSnapshot(), [&](const pictures::Image &card, int delayCs) {
        delays.write(QByteArray::number(delayCs) + '\n');
        return qImageOf(card).save(folder + QStringLiteral("/%1.png").arg(index++, 3, 10, QChar(u'0')));
    });
    QFile gif(folder + u"/ours.gif"_qs);
    if (!gif.open(QIODevice::WriteOnly))
        return 1;
    QElapsedTimer timer;
    timer.start();
    if (!card_window::writeAnimatedCard(window->cardSnapshot(), gif))
        return 1;
    std::printf("%.1f\n", double(timer.nsecsElapsed()) / 1e6);
    return 0;
}

int compare(const QString &gifPath, const QString &folder)
{
    QFile delaysFile(folder + u"/delays"_qs);
    if (!delaysFile.open(QIODevice::ReadOnly))
        return 1;
    QList<int> starts; // the true frames' starts, ms
    int length = 0;
    for (const QByteArray &line : delaysFile.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        starts.append(length);
        length += line.toInt() * 10;
    }
    QImageReader reader(gifPath, "gif");
    QList<QImage> frames;
    QList<int> frameStarts;
    int time = 0;
    while (reader.canRead()) {
        const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        if (frame.isNull())
            break;
        frames.append(frame);
        frameStarts.append(time);
        time += reader.nextImageDelay();
    }
    double worstMean = 0;
    double worstShare = 0;
    // Each true frame against the frame the GIF shows at its moment, half a
    // hundredth in: that is what a viewer sees then.
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const QImage truth(folder + QStringLiteral("/%1.png").arg(i, 3, 10, QChar(u'0')));
        const int at = starts[i] + 5;
        qsizetype shown = 0;
        while (shown + 1 < frameStarts.size() && frameStarts[shown + 1] <= at)
            ++shown;
        const auto [mean, farShare] = gif_readback::differenceOf(frames.value(shown), truth);
        worstMean = std::max(worstMean, mean);
        worstShare = std::max(worstShare, 100.0 * farShare);
    }
    std::printf("%lld %d %.3f %.3f\n", static_cast<long long>(frames.size()), time, worstMean, worstShare);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == u"frames")
        return writeFrames(arguments[2]);
    if (arguments.size() == 4 && arguments[1] == u"compare")
        return compare(arguments[2], arguments[3]);
    std::fprintf(stderr, "usage: card_gif_frames frames DIR | compare GIF DIR\n");
    return 2;
}

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/gif.h"
#include "card_window/pictures/gif_player.h"

#include <QtTest>

// Reads the two public GIF suites and compares with their reference frames
// wherever our rules and the suites' renderers agree. Their renderers start
// from a transparent canvas; ours starts from the box colour, so a transparent
// reference pixel is expected to show the box colour.

using Pixels = QList<quint32>;

namespace {

// The box colour given to decodePicture as the background, and also what every fully transparent
// reference pixel becomes, so both sides of a comparison start from the same colour.
constexpr quint32 kBox = 0xff'f0f0f0u;
// Both roots end in a slash, so a file name can be appended directly.
const QString kPygif = QStringLiteral(TEST_DATA_DIR "/pygif/");
const QString kPeterdn = QStringLiteral(TEST_DATA_DIR "/peterdn/");

// The cases where we differ from the suite's reference on purpose, with the
// rule that makes the difference.
const QHash<QString, QString> &differences()
{
    // Only the keys are looked up by checkAgainstReference; the values say why the case differs. A
    // listed case must still differ from its reference, otherwise the test fails and asks for the
    // entry to be removed.
    static const QHash<QString, QString> table{
        // pygif
        {"no-data", "a GIF without any image is no picture; the reference shows an empty canvas"},
        {"invalid-colors", "an index past the colour table is opaque black; the reference rejects the file"},
        {"invalid-code", "corrupt LZW data keeps the pixels decoded before it; the reference rejects the file"},
        {"overflow-codes", "an LZW code size of 12 or more decodes no pixels but keeps the frame; the reference "
                           "rejects the file"},
        {"overflow-codes-max", "an LZW code size of 12 or more decodes no pixels but keeps the frame; the reference "
                               "rejects the file"},
        {"plain-text", "plain-text extensions are skipped, so the image is shown; the reference rejects the file"},
        {"image-zero-width", "a single image is a still picture covering the screen with the background colour"},
        {"image-zero-height", "a single image is a still picture covering the screen with the background colour"},
        {"image-zero-size", "a single image is a still picture covering the screen with the background colour"},
        {"image-inside-bg", "a single image is a still picture at the top-left, whatever its offset; the rest "
                            "shows the background colour"},
        {"image-overlap-bg", "a single image is a still picture at the top-left, whatever its offset; the rest "
                             "shows the background colour"},
        {"image-outside-bg", "a single image is a still picture at the top-left, whatever its offset; the rest "
                             "shows the background colour"},
        {"missing-pixels", "a still picture shows the background colour where pixels are missing"},
        {"transparent", "a single image is a still picture drawn opaque, its transparent index in its stored colour"},
        {"max-width", "pictures over 16384 pixels on a side are refused"},
        {"max-height", "pictures over 16384 pixels on a side are refused"},
        // peterdn
        {"static_transparent", "a single image is a still picture drawn opaque, its transparent index in its "
                               "stored colour"},
        {"animated_transparent_frame_restorebackground_loop", "disposal 2 puts back what was under the frame, like "
                                                              "disposal 3"},
        {"animated_transparent_loop", "disposal 2 puts back what was under the frame, like disposal 3"},
    };
    return table;
}

// Cases whose reference shows several images as one frame (images without a
// delay of their own are merged). Every image is a frame of its own here, so
// the reference frames must appear among ours, in order, ending with our last.
const QSet<QString> &mergedByReference()
{
    // For these names checkAgainstReference skips the pixel-by-pixel comparison and instead
    // matches the reference frames as an ordered subsequence of ours.
    static const QSet<QString> names{"images-combine", "images-overlap", "high-color", "dispose-restore-previous",
                                     "animation-multi-image", "animation-multi-image-explicit-zero-delay"};
    return names;
}

pictures::Bytes spanOf(const QByteArray &bytes)
{
    // Turns the array into a pointer and byte count over the same bytes, so the array must outlive
    // whatever is built from it.
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, just as an empty file does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A reference frame as box-coloured ARGB pixels.
Pixels referencePixels(const QImage &image)
{
    // After converting to ARGB32, each row can be read as 32-bit words holding 0xAARRGGBB.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Pixels pixels;
    for (int y = 0; y < argb.height(); ++y) {
        // Only alpha 0 is replaced by kBox; partly transparent pixels keep their own value.
        const auto *row = reinterpret_cast<const quint32 *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            pixels.append((row[x] >> 24) == 0 ? kBox : row[x]);
    }
    return pixels;
}

// Raw RGBA bytes as in the pygif suite.
Pixels referencePixels(const QByteArray &rgba)
{
    Pixels pixels;
    // The loop reads whole groups of four bytes only; a 10-byte buffer gives two pixels, and the
    // last two bytes are dropped.
    for (qsizetype i = 0; i + 3 < rgba.size(); i += 4) {
        const auto byte = [&](qsizetype offset) { return quint32(quint8(rgba[i + offset])); };
        // The RGBA bytes are reordered into 0xAARRGGBB, so bytes ff 00 00 ff become 0xffff0000.
        pixels.append(byte(3) == 0 ? kBox : (byte(3) << 24) | (byte(0) << 16) | (byte(1) << 8) | byte(2));
    }
    return pixels;
}

// What a box shows for the bytes, frame by frame over one pass; empty for no picture.
QList<Pixels> ourFrames(const QByteArray &bytes)
{
    // The GIF is parsed a second time only to count its images for the loop below; if either step
    // fails, the case shows no picture.
    const auto gif = pictures::readGif(spanOf(bytes));
    auto picture = pictures::decodePicture(spanOf(bytes), {kBox, 0, 0});
    if (!gif || !picture)
        return {};
    // A picture with no animation is compared as a single frame.
    if (!picture->animation)
        return {Pixels(picture->still.pixels.begin(), picture->still.pixels.end())};
    auto &player = picture->animation;
    QList<Pixels> frames;
    // Advancing once per image plays exactly one pass, so the player never wraps back to the first
    // frame.
    for (std::size_t i = 0; i < gif->frames.size(); ++i) {
        player->advance();
        frames.append(Pixels(player->canvas().pixels.begin(), player->canvas().pixels.end()));
    }
    return frames;
}

// Where two frame lists part, for the failure message; empty when they agree.
QString firstDifference(const QList<Pixels> &ours, const QList<Pixels> &reference)
{
    // Frame counts are checked first, so a count mismatch is reported even when the frames that do
    // exist agree.
    if (ours.size() != reference.size())
        return QStringLiteral("%1 frames, the reference has %2").arg(ours.size()).arg(reference.size());
    for (qsizetype frame = 0; frame < ours.size(); ++frame) {
        // Differing pixel counts mean the sizes differ, and comparing pixel by pixel would then
        // run past the shorter list.
        if (ours[frame].size() != reference[frame].size())
            return QStringLiteral("frame %1 has %2 pixels, the reference %3")
                .arg(frame).arg(ours[frame].size()).arg(reference[frame].size());
        for (qsizetype i = 0; i < ours[frame].size(); ++i) {
            // Pixels are shown as eight-digit hex, which makes the alpha byte visible in the
            // failure message.
            if (ours[frame][i] != reference[frame][i])
                return QStringLiteral("frame %1 pixel %2: %3, the reference %4")
                    .arg(frame).arg(i).arg(ours[frame][i], 8, 16).arg(reference[frame][i], 8, 16);
        }
    }
    return {};
}

void checkAgainstReference(const QString &name, const QList<Pixels> &ours, const QList<Pixels> &reference)
{
    if (mergedByReference().contains(name)) {
        // Each merged case must give us more frames than the reference and end on the same final
        // canvas.
        QVERIFY(!reference.isEmpty() && ours.size() > reference.size());
        QCOMPARE(ours.last(), reference.last());
        qsizetype matched = 0;
        for (const Pixels &frame : ours) {
            // Matching is greedy: each reference frame is taken by the first of our later frames
            // that equals it. All reference frames must be used up.
            if (matched < reference.size() && frame == reference[matched])
                ++matched;
        }
        QCOMPARE(matched, reference.size());
        return;
    }
    const QString difference = firstDifference(ours, reference);
    // For a listed case, a match with the reference also fails, so the table cannot keep entries
    // that are no longer true.
    if (differences().contains(name)) {
        QVERIFY2(!difference.isEmpty(), "agrees with the reference now: drop it from the table of differences");
        return;
    }
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

} // namespace

class TestGifConformance : public QObject {
    Q_OBJECT
private slots:
    void pygif_data();
    void pygif();
    void peterdn_data();
    void peterdn();
};

void TestGifConformance::pygif_data()
{
    QTest::addColumn<QString>("name");
    // TESTS lists one case name per line. Blank lines are skipped, and each name is trimmed, which
    // also removes a trailing carriage return.
    const QStringList names = QString::fromLatin1(readFile(kPygif + "TESTS")).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name.trimmed();
}

void TestGifConformance::pygif()
{
    QFETCH(QString, name);
    const QSettings conf(kPygif + name + ".conf", QSettings::IniFormat);
    QList<Pixels> reference;
    // config/frames names one section per reference frame. Each section gives either a raw RGBA
    // file under pixels or an image file under image.
    const QStringList frames = conf.value("config/frames").toStringList();
    for (const QString &frame : frames) {
        if (frame.trimmed().isEmpty())
            continue;
        const QString rgba = conf.value(frame.trimmed() + "/pixels").toString();
        // When the pixels key is absent or empty, the frame is read from the image file instead.
        reference.append(rgba.isEmpty() ? referencePixels(QImage(kPygif + conf.value(frame.trimmed() + "/image").toString()))
                                        : referencePixels(readFile(kPygif + rgba)));
    }
    checkAgainstReference(name, ourFrames(readFile(kPygif + conf.value("config/input").toString())), reference);
}

void TestGifConformance::peterdn_data()
{
    QTest::addColumn<QString>("name");
    // Sorting by name keeps the order of the data rows the same from run to run.
    const QStringList files = QDir(kPeterdn).entryList({"*.gif"}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    // chopped(4) removes the ".gif" extension, leaving the case name used for the frame files.
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file.chopped(4);
}

void TestGifConformance::peterdn()
{
    QFETCH(QString, name);
    QList<Pixels> reference;
    // A still case has one reference, name.png. An animated case has name-0.png, name-1.png and so
    // on, read until the first missing number.
    if (QFile::exists(kPeterdn + "frames/" + name + ".png"))
        reference.append(referencePixels(QImage(kPeterdn + "frames/" + name + ".png")));
    for (int frame = 0; QFile::exists(kPeterdn + QStringLiteral("frames/%1-%2.png").arg(name).arg(frame)); ++frame)
        reference.append(referencePixels(QImage(kPeterdn + QStringLiteral("frames/%1-%2.png").arg(name).arg(frame))));
    // A case with no reference frames at all fails here, instead of being compared against an
    // empty list.
    QVERIFY(!reference.isEmpty());
    checkAgainstReference(name, ourFrames(readFile(kPeterdn + name + ".gif")), reference);
}

// No window is needed; QImage loads and converts images without a display.
QTEST_GUILESS_MAIN(TestGifConformance)
#include "test_gif_conformance.moc"

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Files made by the formats' own encoders (tests/data/heif/ and
// tests/data/jxl/, see their READMEs), each decoded and held against the
// reading of its maker's own decoder, stored beside it as PNG: 8, 10 and 12
// bits, alpha, a turned HEIC, and an animated JPEG XL frame by frame.

#include "card_window/pictures/decoders.h"
#include "card_window/pictures/frame_source.h"
#include "tests/decoder_test_support.h"

#include <QFile>
#include <QImage>
#include <QtTest>

using namespace decoder_test;

namespace {

using StillDecoder = pictures::Result<pictures::Image> (*)(pictures::Bytes);

QByteArray readData(const QString &name)
{
    QFile file(QStringLiteral(TEST_DATA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The largest difference of one channel, alpha included, between the image
// and the reference, or a note of what else differs.
QString compare(const pictures::Image &image, const QImage &reference, int tolerance)
{
    if (image.width != reference.width() || image.height != reference.height())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(image.width)
            .arg(image.height)
            .arg(reference.width())
            .arg(reference.height());
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t got = image.pixel(x, y);
            const std::uint32_t wanted = reference.pixel(x, y);
            for (const int shift : {0, 8, 16, 24}) {
                if (std::abs(int((got >> shift) & 0xff) - int((wanted >> shift) & 0xff)) > tolerance)
                    return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                        .arg(x)
                        .arg(y)
                        .arg(got, 8, 16, QLatin1Char('0'))
                        .arg(wanted, 8, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(StillDecoder)

class TestReferenceReadings : public QObject {
    Q_OBJECT
private slots:
    void matchesTheMakersDecoder_data();
    void matchesTheMakersDecoder();
    void playsAnAnimationLikeTheMakersDecoder();
};

void TestReferenceReadings::matchesTheMakersDecoder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<StillDecoder>("decoder");
    QTest::addColumn<int>("tolerance");
    // Samples deeper than 8 bits are rounded here and in the reference's
    // reading as a 16-bit PNG, each its own way: one step apart at most.
    // libheif and libavif turn AV1's YUV into RGB each in its own way.
    const StillDecoder heif = pictures::decodeHeif;
    QTest::newRow("HEIC 8 bits") << u"heif/rgb8.heic"_qs << heif << 0;
    QTest::newRow("HEIC 10 bits") << u"heif/rgb10.heic"_qs << heif << 1;
    QTest::newRow("HEIC with alpha") << u"heif/alpha.heic"_qs << heif << 0;
    QTest::newRow("HEIC turned a quarter anticlockwise") << u"heif/rotated.heic"_qs << heif << 0;
    QTest::newRow("AVIF 8 bits") << u"heif/rgb8.avif"_qs << heif << 2;
    QTest::newRow("AVIF 10 bits") << u"heif/rgb10.avif"_qs << heif << 2;
    QTest::newRow("AVIF 12 bits") << u"heif/rgb12.avif"_qs << heif << 2;
    QTest::newRow("AVIF with alpha") << u"heif/alpha.avif"_qs << heif << 2;
    const StillDecoder jxl = pictures::decodeJxl;
    QTest::newRow("JPEG XL 8 bits") << u"jxl/rgb8.jxl"_qs << jxl << 0;
    QTest::newRow("JPEG XL 10 bits") << u"jxl/rgb10.jxl"_qs << jxl << 1;
    QTest::newRow("JPEG XL with alpha") << u"jxl/alpha.jxl"_qs << jxl << 0;
    QTest::newRow("JPEG XL in its container") << u"jxl/boxed.jxl"_qs << jxl << 0;
}

void TestReferenceReadings::matchesTheMakersDecoder()
{
    QFETCH(QString, file);
    QFETCH(StillDecoder, decoder);
    QFETCH(int, tolerance);
    const QByteArray bytes = readData(file);
    QVERIFY(!bytes.isEmpty());
    QImage reference(QStringLiteral(TEST_DATA_DIR "/") + file + u".png"_qs);
    QVERIFY(!reference.isNull());
    reference = reference.convertToFormat(QImage::Format_ARGB32);
    const auto image = decoder(span(bytes));
    QVERIFY(image);
    const QString difference = compare(*image, reference, tolerance);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Each frame as composed over the box's colour against djxl's frame put over
// the same colour, and each frame's duration as the file gives it (the GIF
// that cjxl was given had 200 ms frames).
void TestReferenceReadings::playsAnAnimationLikeTheMakersDecoder()
{
    constexpr std::uint32_t kBackground = 0xff204060u;
    const QByteArray bytes = readData(u"jxl/anim.jxl"_qs);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!pictures::decodeJxl(span(bytes)));
    auto picture = pictures::decodePicture(span(bytes), {kBackground, 0, 0});
    QVERIFY(picture);
    QVERIFY(picture->animation);
    QCOMPARE(picture->format, pictures::PictureFormat::Jxl);
    pictures::FrameSource &source = *picture->animation;
    for (int loop = 0; loop < 2; ++loop) {
        for (int frame = 0; frame < 3; ++frame) {
            QCOMPARE(source.advance(), frame);
            QCOMPARE(source.delayMs(), 200);
            QImage reference(QStringLiteral(TEST_DATA_DIR "/jxl/anim.jxl.%1.png").arg(frame + 1));
            QVERIFY(!reference.isNull());
            reference = reference.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < reference.height(); ++y)
                for (int x = 0; x < reference.width(); ++x)
                    reference.setPixel(x, y, pictures::blendOverBackground(reference.pixel(x, y), kBackground));
            const QString difference = compare(source.canvas(), reference, 0);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("loop %1, frame %2: ").arg(loop).arg(frame) + difference));
        }
    }
    // A copy plays from the first frame while the original goes on.
    const auto copy = source.playFromStart();
    QVERIFY(copy);
    QCOMPARE(copy->advance(), 0);
    QCOMPARE(source.advance(), 0);
    QCOMPARE(copy->canvas().pixels, source.canvas().pixels);
}

QTEST_GUILESS_MAIN(TestReferenceReadings)
#include "test_reference_readings.moc"

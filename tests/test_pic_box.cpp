// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pic_box.h"

#include "tests/picture_fixtures.h"

#include <QApplication>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <atomic>

using card_window::PicBox;
using pictures::Compositing;

// Checks PicBox, a widget that paints a decoded picture over the system face colour, and the
// pictures::composeOver step it relies on. The checks go through the box's public calls and by
// grabbing what it renders. setPicture with PNG bytes is checked for compositing, placement by
// display mode, scaling and which images stay held. loadPicture is checked for ordering with
// GatedLoad, whose loads block until the test opens their gate, so the test decides when each load
// ends. FaceColour pins the background, and shown() with firstOtherPixel() turns each check into
// comparing a rectangle of the grab with one colour.
Q_DECLARE_METATYPE(PicBox::DisplayMode)
Q_DECLARE_METATYPE(pictures::Compositing)

namespace {

// Opaque colours in 0xAARRGGBB form; pixels read from an RGB32 grab also carry 0xff alpha, so they
// compare equal to these directly.
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;

// Encodes a width × height PNG in which every pixel is color, for tests that only need one colour
// to show.
QByteArray solidPng(int width, int height, std::uint32_t color)
{
    return fixtures::encodeRgbaPng(width, height, [color](int, int) { return color; });
}

// The system's face colour, and so the background of boxes made, while it lives.
class FaceColour {
public:
    // Copies the whole application palette first, so the destructor puts back every role, not only
    // Button.
    explicit FaceColour(QColor colour) : m_saved(QApplication::palette())
    {
        QPalette palette = m_saved;
        palette.setColor(QPalette::Button, colour);
        QApplication::setPalette(palette);
    }
    // Runs on scope exit, so a failing QCOMPARE that returns early still leaves later tests with
    // the usual palette.
    ~FaceColour() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

// A load for PicBox::loadPicture that decodes bytes once its gate opens,
// and counts how often the box showed it.
struct GatedLoad {
    // Starts with no permits, so a load blocks in acquire() until the test calls release();
    // releasing before the load starts lets it pass straight through.
    QSemaphore gate;
    // Atomic because the load increments it while it is blocked away from the test, which polls it
    // with QTRY_COMPARE.
    std::atomic<int> started{0};
    // Counted by the follow-up the box runs when it takes the result; it stays 0 for a dropped
    // load.
    int shown = 0;

    // The returned function captures this, so the GatedLoad must outlive the load; the tests
    // declare it before the box and wait for the global thread pool before it goes out of scope.
    PicBox::Load load(const QByteArray &bytes)
    {
        return [this, bytes](const pictures::DrawingTarget &target) {
            ++started;
            // Counting before blocking lets the test see through started that the load is running
            // but not yet finished.
            gate.acquire();
            const auto data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
            // Decodes for the target the box passed in; the second member is the follow-up that
            // bumps shown.
            return PicBox::Loaded{pictures::decodePicture({data, std::size_t(bytes.size())}, target),
                                  [this] { ++shown; }};
        };
    }
};

// Renders the box offscreen and drops alpha, so pixel() gives 0xffRRGGBB values comparable with
// kRed, kBlue and qRgb().
QImage shown(PicBox &box)
{
    return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first pixel of the image that is not the given colour, as text, or
// an empty text when all of them are.
QString firstOtherPixel(const QImage &image, QRect area, QRgb color)
{
    // QRect::bottom() and right() are inclusive, so the loops cover exactly width × height pixels;
    // a rect with zero width or height makes no pass and yields an empty text.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // ORing in full alpha lets callers pass either qRgb values or bare RGB.
            if (image.pixel(x, y) != (color | 0xff000000u))
                return QString("(%1, %2) is %3").arg(x).arg(y).arg(image.pixel(x, y), 8, 16, QChar('0'));
        }
    }
    return {};
}

} // namespace

// QTest runs each private slot in turn; a slot with a _data partner runs once per row added there.
class TestPicBox : public QObject {
    Q_OBJECT
private slots:
    void composesOverTheBackground_data();
    void composesOverTheBackground();
    void startsEmptyWithTheSystemFaceColour();
    void leavesTheBoxEmptyOnBadBytes_data();
    void leavesTheBoxEmptyOnBadBytes();
    void showsTheBackgroundThroughTransparentPng();
    void holdsWhatItDrawsOnly_data();
    void holdsWhatItDrawsOnly();
    void placesThePictureByDisplayMode_data();
    void placesThePictureByDisplayMode();
    void averagesWhenShrinking();
    void decodesForWhatItDraws();
    void keepsTheOldPictureWhileLoading();
    void showsOnlyTheLatestLoad();
    void dropsALoadThatEndsAfterTheBox();
};

void TestPicBox::composesOverTheBackground_data()
{
    QTest::addColumn<Compositing>("compositing");
    QTest::addColumn<uint>("pixel");
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<QRgb>("expected");

    // Expected values follow (colour × alpha + background × (255 − alpha)) / 255 with the fraction
    // dropped: for red at alpha 0x80 over 240, (255·128 + 240·127)/255 = 247.5 gives 247, and
    // 240·127/255 = 119.5 gives 119.
    QTest::newRow("png, half-transparent red") << Compositing::Blend << 0x80ff0000u << qRgb(240, 240, 240)
                                               << qRgb(247, 119, 119);
    // Alpha 254 over black gives 10·254/255 = 9.96 → 9, 200 → 199.2 → 199 and 30 → 29.9 → 29, so
    // rounding instead of truncating would fail every channel.
    QTest::newRow("png, truncated not rounded") << Compositing::Blend << 0xfe0ac81eu << qRgb(0, 0, 0)
                                                << qRgb(9, 199, 29);
    // At alpha 1, red and green lose one step (240·254/255 = 239.06), while blue gets (255 +
    // 240·254)/255 = 240.06 and stays 240.
    QTest::newRow("png, nearly transparent") << Compositing::Blend << 0x010000ffu << qRgb(240, 240, 240)
                                             << qRgb(239, 239, 240);
    QTest::newRow("png, transparent") << Compositing::Blend << 0x00123456u << qRgb(1, 2, 3) << qRgb(1, 2, 3);
    QTest::newRow("png, opaque") << Compositing::Blend << 0xff123456u << qRgb(1, 2, 3) << qRgb(0x12, 0x34, 0x56);
    QTest::newRow("icon, masked") << Compositing::Blend << 0x00123456u << qRgb(9, 8, 7) << qRgb(9, 8, 7);
    QTest::newRow("icon, half-transparent") << Compositing::Blend << 0x80ff0000u << qRgb(240, 240, 240)
                                            << qRgb(247, 119, 119);
    // Opaque compositing takes the colour channels and ignores alpha, so even a zero-alpha pixel
    // covers the background.
    QTest::newRow("opaque ignores alpha") << Compositing::Opaque << 0x00123456u << qRgb(9, 8, 7)
                                          << qRgb(0x12, 0x34, 0x56);
}

void TestPicBox::composesOverTheBackground()
{
    QFETCH(Compositing, compositing);
    QFETCH(uint, pixel);
    QFETCH(QRgb, background);
    QFETCH(QRgb, expected);

    // composeOver works in place on the pixel vector, and one pixel keeps each row to a single
    // calculation.
    pictures::Image image{1, 1, {pixel}};
    pictures::composeOver(image.pixels, compositing, background);
    QCOMPARE(image.pixel(0, 0), expected);
}

void TestPicBox::startsEmptyWithTheSystemFaceColour()
{
    PicBox box;
    box.resize(24, 24);
    // Read from the palette as it stands, without FaceColour, so the check holds for whatever face
    // colour the platform gives.
    const QColor face = QApplication::palette().color(QPalette::Button);
    QCOMPARE(box.backgroundColor(), face);
    QVERIFY(!box.hasPicture());
    QCOMPARE(firstOtherPixel(shown(box), box.rect(), face.rgb()), QString());
    QCOMPARE(box.cursor().shape(), Qt::ArrowCursor);
}

void TestPicBox::leavesTheBoxEmptyOnBadBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The PNG's green channel takes these bytes at index y·61 + x, at most 63·61 + 63 = 3906,
    // inside the 4000 generated.
    QByteArray noise;
    for (int i = 0; i < 4000; ++i)
        noise.append(char((i * 7919) % 251));
    const QByteArray png = fixtures::encodeRgbaPng(64, 64, [&](int x, int y) {
        return 0xff000000u | std::uint32_t(uchar(noise[y * 61 + x])) << 8;
    });
    QTest::newRow("empty") << QByteArray();
    // Both cut-offs are prefixes of a valid PNG rather than arbitrary bytes.
    QTest::newRow("5 bytes") << png.left(5);
    QTest::newRow("text file") << QByteArray("Not a picture at all, just words.\n");
    QTest::newRow("png cut after 100 bytes") << png.left(100);
}

// Whatever the box showed before, a set that gives no picture leaves it empty.
void TestPicBox::leavesTheBoxEmptyOnBadBytes()
{
    QFETCH(QByteArray, bytes);
    PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(PicBox::DisplayMode::Stretched);
    // A red picture is set first, so the checks below show that bad bytes clear an existing
    // picture and do not just leave an empty box empty.
    box.setPicture(solidPng(4, 4, kRed));
    QVERIFY(box.hasPicture());
    QCOMPARE(shown(box).pixel(12, 12), kRed);

    box.setPicture(bytes);
    QVERIFY(!box.hasPicture());
    QCOMPARE(firstOtherPixel(shown(box), box.rect(), box.backgroundColor().rgb()), QString());
}

void TestPicBox::showsTheBackgroundThroughTransparentPng()
{
    // A red square on a fully transparent background that is white in colour.
    const FaceColour face(QColor(240, 240, 240));
    PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(PicBox::DisplayMode::Stretched);
    // A 24 × 24 picture stretched into a 24 × 24 box maps pixel for pixel, so the square lands
    // exactly on 8..15 in both axes.
    box.setPicture(fixtures::encodeRgbaPng(24, 24, [](int x, int y) {
        return x >= 8 && x < 16 && y >= 8 && y < 16 ? kRed : 0x00ffffffu;
    }));
    const QImage image = shown(box);
    QCOMPARE(firstOtherPixel(image, {8, 8, 8, 8}, kRed), QString());
    // Rows 0–7 and 16–23 must be the face colour exactly, with nothing of the white held in the
    // transparent pixels' colour channels.
    QCOMPARE(firstOtherPixel(image, {0, 0, 24, 8}, qRgb(240, 240, 240)), QString());
    QCOMPARE(firstOtherPixel(image, {0, 16, 24, 8}, qRgb(240, 240, 240)), QString());
}

// A shown still keeps what the box draws of it and nothing at its full size,
// also after paints.
void TestPicBox::holdsWhatItDrawsOnly_data()
{
    QTest::addColumn<PicBox::DisplayMode>("mode");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QList<QSize>>("held");

    // Stretched boxes hold one image at the box size whatever the picture's size; natural size
    // holds the picture cut to the box, as min(300, 24) × min(8, 24) = 24 × 8 in the wider row.
    QTest::newRow("stretched, larger") << PicBox::DisplayMode::Stretched << QSize(300, 200) << QList<QSize>{{24, 24}};
    QTest::newRow("stretched, smaller") << PicBox::DisplayMode::Stretched << QSize(10, 8) << QList<QSize>{{24, 24}};
    QTest::newRow("natural size, larger") << PicBox::DisplayMode::NaturalSize << QSize(300, 200)
                                          << QList<QSize>{{24, 24}};
    QTest::newRow("natural size, wider") << PicBox::DisplayMode::NaturalSize << QSize(300, 8) << QList<QSize>{{24, 8}};
    QTest::newRow("natural size, smaller") << PicBox::DisplayMode::NaturalSize << QSize(10, 8)
                                           << QList<QSize>{{10, 8}};
}

void TestPicBox::holdsWhatItDrawsOnly()
{
    QFETCH(PicBox::DisplayMode, mode);
    QFETCH(QSize, picture);
    QFETCH(QList<QSize>, held);

    PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(mode);
    // Alpha comes from the low byte of the column, so pixels vary across the picture.
    box.setPicture(fixtures::encodeRgbaPng(picture.width(), picture.height(),
                                           [](int x, int) { return std::uint32_t(x) << 24 | 0xff0000u; }));
    (void)shown(box);
    (void)shown(box);
    // Read after two grabs, so painting must not add to what the box holds.
    QCOMPARE(box.heldImageSizes(), held);
}

void TestPicBox::placesThePictureByDisplayMode_data()
{
    QTest::addColumn<PicBox::DisplayMode>("mode");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("expected"); // where the picture's pixels land

    // Natural size puts the picture at the top-left corner: 630 × 345 in a 632 × 344 box loses its
    // last row and leaves two background columns on the right.
    QTest::newRow("natural size, larger picture cut off") << PicBox::DisplayMode::NaturalSize << QSize(632, 344)
                                                          << QSize(630, 345) << QRect(0, 0, 630, 344);
    QTest::newRow("natural size, smaller picture") << PicBox::DisplayMode::NaturalSize << QSize(24, 24)
                                                   << QSize(10, 6) << QRect(0, 0, 10, 6);
    // Stretching ignores the aspect ratio: the width halves from 48 to 24 while the height stays
    // 24.
    QTest::newRow("stretched, 48 x 24 squeezed") << PicBox::DisplayMode::Stretched << QSize(24, 24) << QSize(48, 24)
                                                 << QRect(0, 0, 24, 24);
}

void TestPicBox::placesThePictureByDisplayMode()
{
    QFETCH(PicBox::DisplayMode, mode);
    QFETCH(QSize, box);
    QFETCH(QSize, picture);
    QFETCH(QRect, expected);

    // Left half red, right half blue: the halves must survive any scaling.
    const FaceColour face(QColor(0, 255, 0));
    PicBox pictureBox;
    pictureBox.resize(box);
    pictureBox.setDisplayMode(mode);
    const int half = picture.width() / 2;
    pictureBox.setPicture(fixtures::encodeRgbaPng(picture.width(), picture.height(), [half](int x, int) {
        return x < half ? kRed : kBlue;
    }));
    const QImage image = shown(pictureBox);
    // The shown halves split at expected.width() / 2: 630 gives 315, the picture's own half, and
    // 24 gives 12, half of 48 after squeezing.
    const int shownHalf = expected.width() / 2;
    QCOMPARE(firstOtherPixel(image, {expected.left(), expected.top(), shownHalf, expected.height()}, kRed), QString());
    if (expected.width() % 2 == 0) {
        QCOMPARE(firstOtherPixel(image, {expected.left() + shownHalf, expected.top(), shownHalf, expected.height()},
                                 kBlue),
                 QString());
    }
    // Everything around the picture shows the background.
    const QRgb background = qRgb(0, 255, 0);
    // The four strips cover everything outside expected; a strip of zero width or height, such as
    // the top one when expected.top() is 0, checks nothing.
    QCOMPARE(firstOtherPixel(image, {0, 0, box.width(), expected.top()}, background), QString());
    QCOMPARE(firstOtherPixel(image, {0, expected.bottom() + 1, box.width(), box.height() - expected.bottom() - 1},
                             background),
             QString());
    QCOMPARE(firstOtherPixel(image, {0, 0, expected.left(), box.height()}, background), QString());
    // For the first row this strip is x 630..631, width 632 − 629 − 1 = 2.
    QCOMPARE(firstOtherPixel(image, {expected.right() + 1, 0, box.width() - expected.right() - 1, box.height()},
                             background),
             QString());
}

// A one-pixel checkerboard shrunk to 24 x 24 averages to grey; picking
// pixels or sampling bilinearly at pixel centres gives black and white.
void TestPicBox::averagesWhenShrinking()
{
    PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(PicBox::DisplayMode::Stretched);
    box.setPicture(fixtures::encodeRgbaPng(200, 200, [](int x, int y) {
        return (x + y) % 2 ? 0xffffffffu : 0xff000000u;
    }));
    const QImage image = shown(box);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // The checkerboard is black and white, so green alone gives the grey level; about 8.3
            // source pixels per side average near 127, accepted strictly between 100 and 155.
            const int grey = qGreen(image.pixel(x, y));
            QVERIFY2(grey > 100 && grey < 155, qPrintable(QString("(%1, %2) is %3").arg(x).arg(y).arg(grey)));
        }
    }
}

// A stretched box asks for no more than its own size; one that draws the
// picture at its size asks for all of it.
void TestPicBox::decodesForWhatItDraws()
{
    const FaceColour face(QColor(1, 2, 3));
    PicBox box;
    box.resize(24, 25);
    // The target takes its background from the face colour set above and its size from the box;
    // width 24 and height 25 differ, so a swapped pair would fail.
    QCOMPARE(box.drawingTarget().background, qRgb(1, 2, 3));
    QCOMPARE(box.drawingTarget().boxWidth, 24);
    QCOMPARE(box.drawingTarget().boxHeight, 25);
    // A new box fits at natural size, and a display mode change shows in the target at once,
    // before any picture is set.
    QCOMPARE(box.drawingTarget().fit, pictures::Fit::NaturalSize);
    box.setDisplayMode(PicBox::DisplayMode::Stretched);
    QCOMPARE(box.drawingTarget().fit, pictures::Fit::Stretched);
}

// Between two pictures the box shows the old one, never an empty square.
void TestPicBox::keepsTheOldPictureWhileLoading()
{
    PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(PicBox::DisplayMode::Stretched);
    box.setPicture(solidPng(4, 4, kRed));
    GatedLoad blue;
    box.loadPicture(blue.load(solidPng(4, 4, kBlue)));
    // Once started, the load is blocked on the gate; processEvents then runs pending work so the
    // grab sees what the box shows mid-load.
    QTRY_COMPARE(blue.started.load(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(shown(box).pixel(12, 12), kRed);

    blue.gate.release();
    // QTRY_COMPARE keeps processing events until the finished load has reached the box and is
    // painted.
    QTRY_COMPARE(shown(box).pixel(12, 12), kBlue);
    QCOMPARE(blue.shown, 1);
}

// The first load ends after the second: it is dropped, and neither its
// picture nor its follow-up ever shows. A set picture overtakes a load too.
void TestPicBox::showsOnlyTheLatestLoad()
{
    PicBox box;
    box.resize(24, 24);
    box.setDisplayMode(PicBox::DisplayMode::Stretched);
    GatedLoad red;
    GatedLoad blue;
    box.loadPicture(red.load(solidPng(4, 4, kRed)));
    // Red is blocked inside its load before blue is requested, so blue is sure to finish first.
    QTRY_COMPARE(red.started.load(), 1);
    box.loadPicture(blue.load(solidPng(4, 4, kBlue)));
    blue.gate.release();
    QTRY_COMPARE(shown(box).pixel(12, 12), kBlue);
    red.gate.release();
    // Waiting for the pool makes sure red's load has returned; processEvents then delivers
    // anything it queued before the final checks.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(shown(box).pixel(12, 12), kBlue);
    QCOMPARE(red.shown, 0);
    QCOMPARE(blue.shown, 1);

    GatedLoad late;
    // Opened before the load starts, so this load never blocks; setPicture({}) right after must
    // still win, since empty bytes leave no picture.
    late.gate.release();
    box.loadPicture(late.load(solidPng(4, 4, kRed)));
    box.setPicture({});
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!box.hasPicture());
    QCOMPARE(late.shown, 0);
}

// A box closed while its picture loads is gone before the load ends; the
// load's result goes nowhere.
void TestPicBox::dropsALoadThatEndsAfterTheBox()
{
    GatedLoad load;
    {
        PicBox box;
        box.resize(24, 24);
        box.loadPicture(load.load(solidPng(4, 4, kRed)));
        // The box is destroyed at the end of this scope while its load is still blocked on the
        // gate.
        QTRY_COMPARE(load.started.load(), 1);
    }
    // Released only once the box is gone, so the load ends with no box to deliver to; load itself
    // outlives the box, being declared outside the scope.
    load.gate.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(load.shown, 0);
}

// QTEST_MAIN builds a QApplication, which widgets, the palette and grabs need.
QTEST_MAIN(TestPicBox)
#include "test_pic_box.moc"

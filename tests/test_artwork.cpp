// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/app_icon.h"
#include "card_window/assets/artwork.h"
#include "card_window/card_window.h"
#include "card_window/pic_box.h"
#include "card_window/pictures/decoders.h"

#include <QApplication>
#include <QTest>
#include <QtEndian>

#include <algorithm>

using card_window::Artwork;

// Registering Artwork as a metatype lets it be used as a QTest data column.
Q_DECLARE_METATYPE(card_window::Artwork)

namespace {

// Each colour is compared without its alpha byte, or with 0xff000000 added to match the decoded
// opaque pixels.
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBand = qRgb(255, 244, 221);
constexpr QRgb kAccent = qRgb(242, 108, 79);
constexpr QRgb kHeading = qRgb(68, 68, 68);
constexpr QRgb kDarkHeading = qRgb(51, 51, 51);
constexpr QRgb kSeparator = qRgb(204, 204, 204);
constexpr QRgb kLink = qRgb(51, 102, 153);
constexpr QRgb kLogoBackground = qRgb(153, 217, 234);
constexpr QRgb kLogoGlyphs = qRgb(0, 162, 232);

// The rows lie 37 pixels apart, the same pitch the card-row tests use for their offsets.
constexpr int kSeparatorRows[] = {88, 125, 162, 199, 236, 273, 310};

// Returns a null QImage when the PNG fails to decode. The decoded 32-bit words are read as ARGB32
// in place, and copy() takes a deep copy before the decoder's buffer goes away at the end of the
// function.
QImage decodedArtwork(Artwork artwork)
{
    const QByteArray png = card_window::artworkBytes(artwork);
    const auto image = pictures::decodePng({reinterpret_cast<const std::uint8_t *>(png.constData()),
                                            std::size_t(png.size())});
    if (!image)
        return {};
    return QImage(reinterpret_cast<const uchar *>(image->pixels.data()), image->width, image->height,
                  QImage::Format_ARGB32)
        .copy();
}

const QImage &cardPicture()
{
    // The static is decoded on first use and then shared by every test in the process.
    static const QImage card = decodedArtwork(Artwork::CardPicture);
    return card;
}

QString describe(QPoint point, QRgb actual)
{
    // Only the colour is printed, as six hex digits with its alpha masked off.
    return QString("(%1, %2) is %3").arg(point.x()).arg(point.y()).arg(actual & 0xffffff, 6, 16, QChar('0'));
}

// The chunks of a PNG file by type, each the data of its first occurrence.
QHash<QByteArray, QByteArray> chunksOf(const QByteArray &png)
{
    QHash<QByteArray, QByteArray> chunks;
    // Reading starts at 8 to skip the PNG signature. Each chunk is a 4-byte big-endian length, a
    // 4-byte type, its data and a 4-byte CRC, hence the step of 12 plus the length. The loop stops
    // once fewer than 12 bytes remain. CRCs are not checked.
    for (qsizetype position = 8; position + 12 <= png.size();) {
        const auto length = qFromBigEndian<quint32>(png.constData() + position);
        const QByteArray type = png.mid(position + 4, 4);
        // A later chunk of the same type never replaces the first one.
        if (!chunks.contains(type))
            chunks.insert(type, png.mid(position + 8, qsizetype(length)));
        position += 12 + qsizetype(length);
    }
    return chunks;
}

// The dashes of every separator: the first dash of each column cell is
// longer, then 3 pixels of dash follow 3 of gap.
bool isDash(int x)
{
    // These three ranges are the longer first dashes of the column cells.
    if ((x >= 20 && x <= 23) || (x >= 141 && x <= 146) || (x >= 246 && x <= 250))
        return true;
    // A run is 3 dashed pixels followed by 3 gap pixels from its first pixel: 27 to 29 dash, 30 to
    // 32 gap, then 33 dashes again.
    const auto inRun = [x](int first, int last) { return x >= first && x <= last && (x - first) % 6 < 3; };
    return inRun(27, 139) || inRun(150, 244) || inRun(254, 628);
}

// The smallest rectangle holding every pixel of the area that differs from
// the background.
QRect inkBox(const QImage &image, QRect area, QRgb background)
{
    // The rectangle starts null and grows by union, so an area with no ink returns QRect().
    // Callers compare against that.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Alpha is masked off, so only colour separates ink from background.
            if ((image.pixel(x, y) & 0xffffff) != (background & 0xffffff))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    // Pixels of b are read at a's coordinates, so both images must be at least a's size.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb first = a.pixel(x, y);
            const QRgb second = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(first) - qRed(second)), std::abs(qGreen(first) - qGreen(second)),
                                std::abs(qBlue(first) - qBlue(second))});
        }
    }
    return largest;
}

bool between(int value, int a, int b)
{
    // The range is inclusive and the bounds may come in either order.
    return value >= std::min(a, b) && value <= std::max(a, b);
}

} // namespace

class TestArtwork : public QObject {
    Q_OBJECT
private slots:
    void hasTheChunksOfItsDesign_data();
    void hasTheChunksOfItsDesign();
    void cardPictureIsOpaque();
    void cardRowsAboveTheHeading_data();
    void cardRowsAboveTheHeading();
    void separatorsAreIdenticalDashedLines_data();
    void separatorsAreIdenticalDashedLines();
    void plainWhiteRows_data();
    void plainWhiteRows();
    void cardRowBandsHoldOnlyTheirSampleAvatar_data();
    void cardRowBandsHoldOnlyTheirSampleAvatar();
    void sampleAvatarsDiffer();
    void glyphsSitInTheirBoxes_data();
    void glyphsSitInTheirBoxes();
    void pillsHaveTheirCorners_data();
    void pillsHaveTheirCorners();
    void logoFillsItsAreaWithMargins();
    void applicationIconHasBothSizes();
    void windowShowsTheArtworkAndPlainAvatars();
};

void TestArtwork::hasTheChunksOfItsDesign_data()
{
    QTest::addColumn<Artwork>("artwork");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colorType"); // 2 RGB, 6 RGBA
    QTest::addColumn<int>("pixelsPerMetre");

    QTest::newRow("card picture") << Artwork::CardPicture << QSize(630, 345) << 6 << 3780;
    QTest::newRow("logo") << Artwork::Logo << QSize(200, 200) << 2 << 3779;
    QTest::newRow("application icon") << Artwork::AppIcon << QSize(32, 32) << 6 << 3780;
}

void TestArtwork::hasTheChunksOfItsDesign()
{
    QFETCH(Artwork, artwork);
    QFETCH(QSize, size);
    QFETCH(int, colorType);
    QFETCH(int, pixelsPerMetre);

    const QByteArray png = card_window::artworkBytes(artwork);
    // Every PNG file starts with this 8-byte signature.
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    const auto chunks = chunksOf(png);
    // value() gives an empty array for a missing chunk, so the size check below fails instead of
    // reading past the data.
    const QByteArray header = chunks.value("IHDR");
    QCOMPARE(header.size(), 13);
    QCOMPARE(int(qFromBigEndian<quint32>(header.constData())), size.width());
    QCOMPARE(int(qFromBigEndian<quint32>(header.constData() + 4)), size.height());
    QCOMPARE(int(header[8]), 8);            // bits per channel
    QCOMPARE(int(header[9]), colorType);
    QCOMPARE(int(header[12]), 0);           // not interlaced
    QCOMPARE(chunks.value("sRGB"), QByteArray(1, '\0')); // perceptual intent
    // The gAMA chunk stores gamma times 100000, so 45455 is about 1/2.2.
    QCOMPARE(qFromBigEndian<quint32>(chunks.value("gAMA").constData()), 45455u);
    const QByteArray physical = chunks.value("pHYs");
    QCOMPARE(physical.size(), 9);
    QCOMPARE(int(qFromBigEndian<quint32>(physical.constData())), pixelsPerMetre);
    QCOMPARE(int(qFromBigEndian<quint32>(physical.constData() + 4)), pixelsPerMetre);
    // The unit byte of the pHYs chunk, after its two 4-byte densities.
    QCOMPARE(int(physical[8]), 1); // per metre
    // The header's size must also match what the decoder produces.
    QCOMPARE(decodedArtwork(artwork).size(), size);
}

void TestArtwork::cardPictureIsOpaque()
{
    const QImage &card = cardPicture();
    for (int y = 0; y < card.height(); ++y) {
        for (int x = 0; x < card.width(); ++x) {
            // Color type 6 carries an alpha channel, but every pixel of the card must still be
            // fully opaque.
            if (qAlpha(card.pixel(x, y)) != 255)
                QFAIL(qPrintable(describe({x, y}, card.pixel(x, y))));
        }
    }
}

void TestArtwork::cardRowsAboveTheHeading_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("bandEnd"); // last band column, -1 for a white row

    // One data row for each of the rows 0 to 61, above the headings.
    for (int y = 0; y < 62; ++y) {
        int end = -1;
        // The band's right end steps back one pixel per row: row 2 ends at 294 and row 15 at 281.
        // From row 16 it steps out again, so row 16 ends at 282 and row 29 at 295, which forms the
        // notch.
        if (y >= 2 && y <= 15)
            end = 294 - (y - 2);
        else if (y >= 16 && y <= 29)
            end = 281 + (y - 15);
        QTest::addRow("row %d", y) << y << end;
    }
}

// Rows 2 to 29 are the header band with its notch, the rest white; the ring
// and "评分" are checked with the other glyphs.
void TestArtwork::cardRowsAboveTheHeading()
{
    QFETCH(int, y);
    QFETCH(int, bandEnd);
    const QImage &card = cardPicture();
    // Built from two points, the rectangle includes both corners.
    const QRect ringAndTitle(QPoint(19, 11), QPoint(61, 24));
    for (int x = 0; x < card.width(); ++x) {
        if (ringAndTitle.contains(x, y))
            continue;
        // A bandEnd of -1 is below every x, so that row must be white all across.
        const QRgb expected = x <= bandEnd ? kBand : kWhite;
        // The full ARGB value is compared, so each pixel must also be opaque.
        if (card.pixel(x, y) != (expected | 0xff000000u))
            QFAIL(qPrintable(describe({x, y}, card.pixel(x, y))));
    }
}

void TestArtwork::separatorsAreIdenticalDashedLines_data()
{
    QTest::addColumn<int>("y");
    for (const int y : kSeparatorRows)
        QTest::addRow("row %d", y) << y;
}

void TestArtwork::separatorsAreIdenticalDashedLines()
{
    QFETCH(int, y);
    const QImage &card = cardPicture();
    for (int x = 0; x < card.width(); ++x) {
        const QRgb expected = isDash(x) ? kSeparator : kWhite;
        if (card.pixel(x, y) != (expected | 0xff000000u))
            QFAIL(qPrintable(describe({x, y}, card.pixel(x, y))));
    }
}

void TestArtwork::plainWhiteRows_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("between the band and the headings") << 30 << 61;
    QTest::newRow("between the headings and the first separator") << 80 << 87;
    QTest::newRow("between the last separator and the link") << 311 << 322;
    QTest::newRow("below the link") << 335 << 344;
}

void TestArtwork::plainWhiteRows()
{
    QFETCH(int, first);
    QFETCH(int, last);
    const QImage &card = cardPicture();
    for (int y = first; y <= last; ++y) {
        for (int x = 0; x < card.width(); ++x) {
            if (card.pixel(x, y) != (kWhite | 0xff000000u))
                QFAIL(qPrintable(describe({x, y}, card.pixel(x, y))));
        }
    }
}

void TestArtwork::cardRowBandsHoldOnlyTheirSampleAvatar_data()
{
    QTest::addColumn<int>("row");
    for (int row = 1; row <= 6; ++row)
        QTest::addRow("card row %d", row) << row;
}

void TestArtwork::cardRowBandsHoldOnlyTheirSampleAvatar()
{
    QFETCH(int, row);
    // Card rows are 37 pixels apart. Row 1's band runs from 89 to 124, strictly between the
    // separators at 88 and 125, and its avatar covers x 22 to 45 and y 96 to 119.
    const int offset = 37 * (row - 1);
    const QRect avatar(22, 96 + offset, 24, 24);
    const QImage &card = cardPicture();
    for (int y = 89 + offset; y <= 124 + offset; ++y) {
        for (int x = 0; x < card.width(); ++x) {
            if (!avatar.contains(x, y) && card.pixel(x, y) != (kWhite | 0xff000000u))
                QFAIL(qPrintable(describe({x, y}, card.pixel(x, y))));
        }
    }
    // The avatar is a picture, not a plain square.
    QVERIFY(inkBox(card, avatar, card.pixel(avatar.topLeft())) != QRect());
}

void TestArtwork::sampleAvatarsDiffer()
{
    QList<QImage> avatars;
    for (int row = 0; row < 6; ++row)
        avatars.append(cardPicture().copy(22, 96 + 37 * row, 24, 24));
    // Each of the 15 pairs among the six avatars is compared pixel by pixel.
    for (int i = 0; i < avatars.size(); ++i) {
        for (int j = i + 1; j < avatars.size(); ++j)
            QVERIFY2(avatars[i] != avatars[j], qPrintable(QString("avatars %1 and %2").arg(i + 1).arg(j + 1)));
    }
}

void TestArtwork::glyphsSitInTheirBoxes_data()
{
    QTest::addColumn<QRect>("area");       // holds the glyphs and background only
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<QRect>("glyphs");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<bool>("smooth");

    // The rectangle is built from inclusive left, top, right and bottom edges.
    const auto box = [](int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); };
    QTest::newRow("ring") << box(10, 4, 34, 28) << kBand << box(19, 11, 32, 24) << kAccent << true;
    QTest::newRow("评分") << box(34, 4, 100, 28) << kBand << box(36, 11, 61, 22) << kAccent << true;
    QTest::newRow("参与人数") << box(10, 56, 72, 86) << kWhite << box(21, 66, 70, 77) << kDarkHeading << true;
    QTest::newRow("999") << box(77, 64, 102, 77) << kBand << box(78, 67, 101, 75) << kAccent << true;
    // Noto's 11-pixel bold reaches one row below the 12-pixel cell here.
    QTest::newRow("Qarnelo币") << box(125, 56, 185, 86) << kWhite << box(145, 66, 182, 78) << kHeading << true;
    QTest::newRow("+999999, coin") << box(189, 64, 247, 77) << kBand << box(189, 67, 247, 75) << kAccent << true;
    QTest::newRow("热心值") << box(248, 56, 289, 86) << kWhite << box(249, 66, 286, 77) << kHeading << true;
    QTest::newRow("+999999, heat") << box(293, 64, 351, 77) << kBand << box(293, 67, 351, 75) << kAccent << true;
    // These two rows expect unsmoothed text: every ink pixel must be exactly the text colour.
    QTest::newRow("理由") << box(353, 56, 629, 86) << kWhite << box(354, 66, 375, 77) << kHeading << false;
    QTest::newRow("查看全部评分") << box(0, 312, 629, 344) << kWhite << box(22, 323, 92, 334) << kLink << false;
}

// The glyphs fill their box exactly; smoothed glyphs blend their colour
// into the background and reach it somewhere, unsmoothed ones use it alone.
void TestArtwork::glyphsSitInTheirBoxes()
{
    QFETCH(QRect, area);
    QFETCH(QRgb, background);
    QFETCH(QRect, glyphs);
    QFETCH(QRgb, color);
    QFETCH(bool, smooth);

    const QImage &card = cardPicture();
    // The glyph ink must fill its box exactly, touching all four of its edges.
    QCOMPARE(inkBox(card, area, background), glyphs);
    bool reachesColor = false;
    for (int y = glyphs.top(); y <= glyphs.bottom(); ++y) {
        for (int x = glyphs.left(); x <= glyphs.right(); ++x) {
            const QRgb pixel = card.pixel(x, y);
            if ((pixel & 0xffffff) == (background & 0xffffff))
                continue;
            reachesColor |= (pixel & 0xffffff) == (color & 0xffffff);
            // Blended means each channel lies between the text and background values. Against the
            // band (255, 244, 221), accent red must lie within 242 to 255.
            const bool blended = between(qRed(pixel), qRed(color), qRed(background))
                && between(qGreen(pixel), qGreen(color), qGreen(background))
                && between(qBlue(pixel), qBlue(color), qBlue(background));
            if (smooth ? !blended : (pixel & 0xffffff) != (color & 0xffffff))
                QFAIL(qPrintable(describe({x, y}, pixel)));
        }
    }
    // At least one pixel must reach the pure text colour.
    QVERIFY(reachesColor);
}

void TestArtwork::pillsHaveTheirCorners_data()
{
    QTest::addColumn<QRect>("pill");
    QTest::addColumn<bool>("roundRight");

    // The pill rectangles are inclusive. Only the participants pill rounds its right corners too.
    QTest::newRow("participants") << QRect(QPoint(75, 62), QPoint(104, 79)) << true;
    QTest::newRow("coin") << QRect(QPoint(187, 62), QPoint(247, 79)) << false;
    QTest::newRow("heat") << QRect(QPoint(291, 62), QPoint(351, 79)) << false;
}

void TestArtwork::pillsHaveTheirCorners()
{
    QFETCH(QRect, pill);
    QFETCH(bool, roundRight);

    const QImage &card = cardPicture();
    const auto colorAt = [&](int x, int y) { return card.pixel(x, y) & 0xffffff; };
    const QRgb band = kBand & 0xffffff;
    const QRgb white = kWhite & 0xffffff;
    // The pill's own rows above and below its text, edge to edge.
    for (const int y : {pill.top() + 2, pill.bottom() - 2}) {
        // The pixels just outside the pill on these rows must be white, so the pill ends exactly
        // at its rectangle.
        QCOMPARE(colorAt(pill.left() - 1, y), white);
        QCOMPARE(colorAt(pill.right() + 1, y), white);
        for (int x = pill.left(); x <= pill.right(); ++x)
            QCOMPARE(colorAt(x, y), band);
    }
    // The top and bottom edges are band colour except for two pixels at each end, with white just
    // outside.
    for (int x = pill.left() + 2; x <= pill.right() - 2; ++x) {
        QCOMPARE(colorAt(x, pill.top()), band);
        QCOMPARE(colorAt(x, pill.bottom()), band);
        QCOMPARE(colorAt(x, pill.top() - 1), white);
        QCOMPARE(colorAt(x, pill.bottom() + 1), white);
    }
    // Only the corner pixel itself is checked: white where the corner is rounded, band where it is
    // square.
    for (const int y : {pill.top(), pill.bottom()}) {
        QCOMPARE(colorAt(pill.left(), y), white);
        QCOMPARE(colorAt(pill.right(), y), roundRight ? white : band);
    }
}

void TestArtwork::logoFillsItsAreaWithMargins()
{
    const QImage logo = decodedArtwork(Artwork::Logo);
    QCOMPARE(logo.size(), QSize(200, 200));
    // The margins are uneven, 5 on the left and top, 6 on the right and 7 on the bottom.
    QCOMPARE(inkBox(logo, logo.rect(), kLogoBackground), QRect(QPoint(5, 5), QPoint(193, 192)));
    bool reachesColor = false;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const QRgb pixel = logo.pixel(x, y);
            reachesColor |= (pixel & 0xffffff) == (kLogoGlyphs & 0xffffff);
            // Each channel must lie between the glyph colour (0, 162, 232) and the background
            // (153, 217, 234), so every pixel is a blend of the two.
            if (!between(qRed(pixel), 0, 153) || !between(qGreen(pixel), 162, 217) || !between(qBlue(pixel), 232, 234))
                QFAIL(qPrintable(describe({x, y}, pixel)));
        }
    }
    QVERIFY(reachesColor);
}

void TestArtwork::applicationIconHasBothSizes()
{
    const QIcon icon = card_window::applicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(16, 16)));
    const QImage large = icon.pixmap(32, 32).toImage();
    // The corner is fully transparent and the centre fully opaque.
    QCOMPARE(qAlpha(large.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(large.pixel(16, 16)), 255);
}

void TestArtwork::windowShowsTheArtworkAndPlainAvatars()
{
    const auto window = card_window::CardWindow::buildAndShow({});
    QVERIFY(window);
    // Boxes without a picture show the palette's button colour, which is the reference for the
    // plain avatars and the strip past the card's right edge.
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Converting to RGB32 makes every pixel opaque, so pixels compare directly with the opaque
    // card picture.
    const QImage shownWindow = window->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The card where no control lies above it, at the window's client origin.
    for (const QPoint point : {QPoint(0, 2), QPoint(294, 2), QPoint(281, 15), QPoint(20, 88), QPoint(624, 310),
                               QPoint(92, 330), QPoint(624, 343)})
        QCOMPARE(shownWindow.pixel(point), cardPicture().pixel(point));
    // The card box is wider than the picture and one row shorter.
    auto *card = window->control<card_window::PicBox>(u"图片框1");
    QVERIFY(card);
    const QImage shownCard = card->grab().toImage();
    // The box is 632 by 344, while the picture is 630 by 345: two columns wider and one row
    // shorter.
    QCOMPARE(shownCard.size(), QSize(632, 344));
    for (int y = 0; y < 344; ++y) {
        // Column 629 is the picture's last. Columns 630 and 631 lie past the picture and show the
        // button colour, and the picture's row 344 is cut off.
        QCOMPARE(shownCard.pixel(629, y), cardPicture().pixel(629, y));
        QCOMPARE(shownCard.pixel(630, y), face.rgb());
        QCOMPARE(shownCard.pixel(631, y), face.rgb());
    }

    auto *logo = window->control<card_window::PicBox>(u"图片框8");
    QVERIFY(logo);
    // The logo box alone gets the pointing-hand cursor. The avatar boxes below keep the arrow.
    QCOMPARE(logo->cursor().shape(), Qt::PointingHandCursor);
    // The reference is the logo shrunk from 200 to 64 pixels with Qt's smooth scaling, compared
    // with the window at (536, 528).
    const QImage expectedLogo = decodedArtwork(Artwork::Logo)
                                    .convertToFormat(QImage::Format_RGB32)
                                    .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The box averages as Qt's smooth scaling does, up to rounding.
    QVERIFY(largestDifference(shownWindow.copy(536, 528, 64, 64), expectedLogo) <= 1);

    // Each avatar box covers its sample avatar with a plain face-coloured square.
    for (int row = 0; row < 6; ++row) {
        const QRect avatar(22, 96 + 37 * row, 24, 24);
        // A null ink box means every pixel is exactly the button colour, so the sample avatars
        // under the boxes are fully hidden.
        QCOMPARE(inkBox(shownWindow, avatar, face.rgb()), QRect());
    }
    // All six avatar boxes are checked, in name order rather than card-row order.
    for (const char *name : {"图片框2", "图片框3", "图片框4", "图片框5", "图片框6", "图片框7"}) {
        auto *box = window->control<card_window::PicBox>(QString::fromUtf8(name));
        QVERIFY(box);
        QCOMPARE(box->displayMode(), card_window::PicBox::DisplayMode::Stretched);
        QVERIFY(!box->hasPicture());
        QCOMPARE(box->cursor().shape(), Qt::ArrowCursor);
    }
}

// Needs a QApplication, because the tests build widgets, read the palette and load icons.
QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"

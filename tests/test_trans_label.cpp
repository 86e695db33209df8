// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/title_keeper.h"
#include "card_window/card_fonts.h"
#include "card_window/trans_label.h"
#include "tests/card_fixture.h"

#include <QFontInfo>
#include <QPainter>
#include <QtTest>

using card_window::TransLabel;

namespace {

// Stands in for the card picture with pixels that all differ from their
// neighbours, so any fill behind a label shows.
class PatternBox : public QWidget {
public:
    // Fills 632 by 344 pixels from a mix of x and y per channel: pixel 0,0 is black and pixel 1,0
    // is qRgb(7, 5, 1), so a uniform fill shows up against it.
    explicit PatternBox(QWidget *parent) : QWidget(parent), m_pattern(632, 344, QImage::Format_RGB32)
    {
        // paintEvent covers the whole widget with the image, so Qt needs no background erase
        // beforehand.
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (int y = 0; y < m_pattern.height(); ++y) {
            for (int x = 0; x < m_pattern.width(); ++x)
                m_pattern.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * 5 ^ y * 11) & 255, (x + y * 13) & 255));
        }
        // Placing the box at the parent's origin keeps pattern coordinates equal to window
        // coordinates, which picture() relies on.
        setGeometry(m_pattern.rect());
    }
    const QImage &pattern() const { return m_pattern; }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_pattern); }

private:
    QImage m_pattern;
};

} // namespace

class TransLabelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void labelText_data();
    void labelText();
    void substituteFaces_data();
    void substituteFaces();
    void clearingLeavesThePicture_data();
    void clearingLeavesThePicture();
    void repeatedWritesLeaveTheSamePixels_data();
    void repeatedWritesLeaveTheSamePixels();
    void nicknameKeepsCoinTextVisible_data();
    void nicknameKeepsCoinTextVisible();
    void ampersands_data();
    void ampersands();
    void longCaptionWrappedAndClipped_data();
    void longCaptionWrappedAndClipped();
    void helpTextShowsThreeLines();
    void digitsFitInThirteenPixels_data();
    void digitsFitInThirteenPixels();
    void nicknameLatinKeepsItsBaselineBesideChinese_data();
    void nicknameLatinKeepsItsBaselineBesideChinese();
    void nicknameSecondLineStaysBelowTheLabel_data();
    void nicknameSecondLineStaysBelowTheLabel();

private:
    TransLabel *label(const char *name) const { return m_labels.value(QString::fromUtf8(name)); }
    // Returns what the window's backing store shows for a rect given in window coordinates.
    QImage shown(const QRect &rect) const { return card_test::backingStorePixels(m_window.get(), rect); }
    // Returns the pattern for the same rect, meaning what the screen shows there when no label
    // draws anything; this only works because the pattern sits at 0,0 of the window.
    QImage picture(const QRect &rect) const { return m_card->pattern().copy(rect); }
    QList<int> inkRows(TransLabel *target, const QString &caption, int fromX);

    std::unique_ptr<QWidget> m_window;
    PatternBox *m_card = nullptr;
    // Holds non-owning pointers; the labels belong to their parent widgets inside m_window.
    QHash<QString, TransLabel *> m_labels;
};

// The card rows 1 and 2 and the help label, parented and stacked as in the
// card window: the coin label of row 1 inside the card picture, every other
// label above it, nickname labels above coin labels.
void TransLabelTest::init()
{
    m_window = std::make_unique<QWidget>();
    // The window is taller than the 344-pixel card picture, so labels placed outside it still have
    // room.
    m_window->setFixedSize(632, 600);
    m_card = new PatternBox(m_window.get());
    for (const char *name : {"透明标签1", "透明标签2", "透明标签19", "透明标签20", "透明标签13", "透明标签14", "透明标签25"}) {
        // Looks up the layout row for each name; that row supplies the label's parent and its rect
        // relative to that parent.
        const int row = card_window::layoutRowOf(name);
        const card_window::LayoutEntry &entry = card_window::kLayout[std::size_t(row)];
        // An empty parent in the layout entry puts the label directly on the window; any other
        // value puts it inside the card picture.
        QWidget *parent = entry.parent.empty() ? m_window.get() : m_card;
        // Creation order sets the stacking: siblings made later lie above earlier ones, so
        // nickname labels lie above coin labels.
        TransLabel *created = TransLabel::fromLayout(row, parent);
        created->setGeometry(entry.rect.left, entry.rect.top, entry.rect.width, entry.rect.height);
        m_labels.insert(QString::fromUtf8(name), created);
    }
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TransLabelTest::cleanup()
{
    // The pointers are cleared before the window that owns the labels is destroyed.
    m_labels.clear();
    m_window.reset();
}

void TransLabelTest::labelText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("underlined");

    const QString separator(QChar::LineSeparator);
    QTest::newRow("plain") << "+ 9999" << "+ 9999" << QList<int>{};
    QTest::newRow("ampersand underlines the next character") << "a&b" << "ab" << QList<int>{1};
    QTest::newRow("doubled ampersand draws one") << "a&&b" << "a&b" << QList<int>{};
    QTest::newRow("lone ampersand draws nothing") << "&" << "" << QList<int>{};
    QTest::newRow("trailing ampersand draws nothing") << "ab&" << "ab" << QList<int>{};
    // "&&&x" gives "&x": the first pair becomes a literal '&', and the third ampersand underlines
    // x, which sits at index 1 of the text.
    QTest::newRow("three ampersands") << "&&&x" << "&x" << QList<int>{1};
    QTest::newRow("underlined wide character") << "&吴" << "吴" << QList<int>{0};
    QTest::newRow("CR LF is one break") << "a\r\nb" << "a" + separator + "b" << QList<int>{};
    // CR LF, a lone CR and a lone LF each become one QChar::LineSeparator.
    QTest::newRow("lone CR and LF break") << "a\rb\nc" << "a" + separator + "b" + separator + "c" << QList<int>{};
    // An ampersand right before a break is dropped and underlines nothing.
    QTest::newRow("ampersand before a break") << "a&\r\nb" << "a" + separator + "b" << QList<int>{};
}

void TransLabelTest::labelText()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QList<int>, underlined);
    const card_window::LabelText laidOut = card_window::labelTextOf(caption);
    QCOMPARE(laidOut.text, text);
    QCOMPARE(laidOut.underlined, underlined);
}

void TransLabelTest::substituteFaces_data()
{
    QTest::addColumn<card_window::CardFace>("face");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("substitute");
    QTest::newRow("微软雅黑") << card_window::CardFace::YaHei << "微软雅黑" << "Noto Sans CJK SC";
    QTest::newRow("宋体") << card_window::CardFace::SimSun << "宋体" << "Noto Serif CJK SC";
}

void TransLabelTest::substituteFaces()
{
    QFETCH(card_window::CardFace, face);
    QFETCH(QString, named);
    QFETCH(QString, substitute);
    const QFont font = card_window::cardFont(face);
    // Both faces are requested at 12 pixels and normal weight; the family actually used may be
    // either the named face or its substitute, depending on which fonts are installed.
    QCOMPARE(font.pixelSize(), 12);
    QCOMPARE(font.weight(), QFont::Normal);
    const QString used = QFontInfo(font).family();
    QVERIFY2(used == named || used == substitute, qPrintable(used));
}

void TransLabelTest::clearingLeavesThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("coin label inside the card picture") << "透明标签1";
    QTest::newRow("coin label beside the card picture") << "透明标签2";
    QTest::newRow("nickname label") << "透明标签14";
    QTest::newRow("reason label") << "透明标签20";
}

void TransLabelTest::clearingLeavesThePicture()
{
    QFETCH(QString, name);
    // Every label is cleared first, so the target's rect shows only the card picture plus the
    // target's own ink.
    for (TransLabel *other : std::as_const(m_labels))
        other->setCaption(QString());
    TransLabel *target = m_labels.value(name);
    const QRect rect = card_test::windowRectOf(target);
    // A caption mixing ideographs, digits and wide Latin letters is sure to leave ink in any of
    // these labels.
    target->setCaption(QStringLiteral("人物八 8888 WWWW"));
    // This guards the test's meaning: the caption must visibly draw before clearing it can prove
    // anything.
    QVERIFY(shown(rect) != picture(rect));
    target->setCaption(QString());
    // After clearing, the rect must match the pattern pixel for pixel, leaving no ink and no
    // background fill.
    QCOMPARE(shown(rect), picture(rect));
}

void TransLabelTest::repeatedWritesLeaveTheSamePixels_data()
{
    // Reuses the same four labels: inside and beside the card picture, nickname and reason.
    clearingLeavesThePicture_data();
}

void TransLabelTest::repeatedWritesLeaveTheSamePixels()
{
    QFETCH(QString, name);
    TransLabel *target = m_labels.value(name);
    const QRect rect = card_test::windowRectOf(target);
    target->setCaption(QStringLiteral("+ 88 人物"));
    const QImage once = shown(rect);
    for (int write = 1; write < 50; ++write)
        target->setCaption(QStringLiteral("+ 88 人物"));
    // Fifty identical writes must look exactly like one, so each write has to restore what lay
    // beneath rather than draw over its own earlier ink.
    QCOMPARE(shown(rect), once);
}

void TransLabelTest::nicknameKeepsCoinTextVisible_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("coin");
    QTest::newRow("row 1, coin inside the card picture") << "透明标签13" << "透明标签1";
    QTest::newRow("row 2") << "透明标签14" << "透明标签2";
}

void TransLabelTest::nicknameKeepsCoinTextVisible()
{
    QFETCH(QString, nickname);
    QFETCH(QString, coin);
    TransLabel *nicknameLabel = m_labels.value(nickname);
    TransLabel *coinLabel = m_labels.value(coin);
    const QRect overlap = card_test::windowRectOf(nicknameLabel) & card_test::windowRectOf(coinLabel);
    // The nickname and coin labels share a 4-pixel-wide strip, and this test covers that strip
    // alone.
    QCOMPARE(overlap.width(), 4);

    nicknameLabel->setCaption(QStringLiteral("x"));
    coinLabel->setCaption(QStringLiteral("8888"));
    const QImage withCoinText = shown(overlap);
    // The coin text must reach into the strip, or the checks below could not detect it being
    // covered.
    QVERIFY(withCoinText != picture(overlap));

    for (const QString &text : {QStringLiteral("新昵称"), QString(), QStringLiteral("y")}) {
        nicknameLabel->setCaption(text);
        // Although the nickname label lies above the coin label, no nickname caption may cover or
        // erase the coin's ink in the strip, whether the caption is ideographs, empty or a letter.
        QCOMPARE(shown(overlap), withCoinText);
    }
}

void TransLabelTest::ampersands_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("comparedWith");
    QTest::addColumn<bool>("same");
    QTest::newRow("lone ampersand draws nothing") << "&" << "" << true;
    // "&&" must draw a visible ampersand, so it differs from an empty caption.
    QTest::newRow("doubled ampersand draws one") << "&&" << "" << false;
    QTest::newRow("ampersand underlines") << "a&b" << "ab" << false;
    // Differs from "ab" because of the literal '&' drawn between the letters.
    QTest::newRow("doubled ampersand between letters") << "a&&b" << "ab" << false;
}

void TransLabelTest::ampersands()
{
    QFETCH(QString, caption);
    QFETCH(QString, comparedWith);
    QFETCH(bool, same);
    TransLabel *target = label("透明标签14");
    const QRect rect = card_test::windowRectOf(target);
    target->setCaption(comparedWith);
    const QImage reference = shown(rect);
    // The reference and the caption are drawn in the same label and compared over the same rect.
    target->setCaption(caption);
    QCOMPARE(shown(rect) == reference, same);
}

void TransLabelTest::longCaptionWrappedAndClipped_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("words past the right edge") << QStringLiteral("very long reason words ").repeated(12);
    // One unbreakable word wider than the label has no break point, so it must be clipped rather
    // than overflow.
    QTest::newRow("one word wider than the label") << QStringLiteral("W").repeated(80);
    QTest::newRow("Chinese text") << QStringLiteral("理由很长的文字").repeated(10);
}

void TransLabelTest::longCaptionWrappedAndClipped()
{
    QFETCH(QString, caption);
    TransLabel *reason = label("透明标签20");
    reason->setCaption(QString());
    // The whole window is captured, so ink spilling anywhere outside the reason label is caught.
    const QImage before = shown(m_window->rect());
    reason->setCaption(caption);
    const QImage after = shown(m_window->rect());

    const QRect rect = card_test::windowRectOf(reason);
    bool inkInside = false;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) == before.pixel(x, y))
                continue;
            // Wrapped or overlong lines must stay inside the label's rect.
            QVERIFY2(rect.contains(x, y), qPrintable(QStringLiteral("drawn at %1,%2").arg(x).arg(y)));
            inkInside = true;
        }
    }
    QVERIFY(inkInside);
    // Clipping affects only the drawing; the caption still holds the full string.
    QCOMPARE(reason->caption(), caption);
}

void TransLabelTest::helpTextShowsThreeLines()
{
    TransLabel *help = label("透明标签25");
    const QRect rect = card_test::windowRectOf(help);
    const QImage empty = shown(rect);
    // The help text is set directly, without waiting for a tick.
    help->setCaption(shell::helpText().toString());
    const QImage drawn = shown(rect);
    // Each 16-pixel band of the 48-pixel label holds one line.
    for (int band = 0; band < 3; ++band) {
        bool ink = false;
        // y and x run in label coordinates because shown(rect) returns an image of the rect alone;
        // each scan stops at the first changed pixel.
        for (int y = band * 16; y < band * 16 + 16 && !ink; ++y) {
            for (int x = 0; x < rect.width() && !ink; ++x)
                ink = drawn.pixel(x, y) != empty.pixel(x, y);
        }
        QVERIFY2(ink, qPrintable(QStringLiteral("no text in line %1").arg(band + 1)));
    }
}

void TransLabelTest::digitsFitInThirteenPixels_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("coin label, 微软雅黑") << "透明标签2";
    QTest::newRow("reason label, 宋体") << "透明标签20";
    QTest::newRow("nickname label, default face") << "透明标签14";
}

void TransLabelTest::digitsFitInThirteenPixels()
{
    // The coin and heat labels are 13 pixels high; drawn in a taller label,
    // no row of a line of digits may fall below that.
    QFETCH(QString, name);
    TransLabel *target = m_labels.value(name);
    // At 32 pixels of height, ink below row 12 becomes visible instead of being clipped at 13
    // pixels.
    target->resize(target->width(), 32);
    const QList<int> rows = inkRows(target, QStringLiteral("+ 9999 8086"), 0);
    QVERIFY(!rows.isEmpty());
    // The last ink row must be 12 or less, so the digits fit a 13-pixel label.
    QVERIFY2(rows.last() < 13, qPrintable(QStringLiteral("ink down to row %1").arg(rows.last())));
}

// The rows of the label in which the caption, drawn over the card picture,
// leaves ink at or right of fromX.
QList<int> TransLabelTest::inkRows(TransLabel *target, const QString &caption, int fromX)
{
    // Writes the caption first, then compares the label's rect against the pattern; columns left
    // of fromX are ignored.
    target->setCaption(caption);
    const QRect rect = card_test::windowRectOf(target);
    const QImage drawn = shown(rect);
    const QImage beneath = picture(rect);
    QList<int> rows;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = fromX; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) != beneath.pixel(x, y)) {
                rows.append(y);
                // Stops at the first changed pixel, so each row appears once and the rows come out
                // in increasing order.
                break;
            }
        }
    }
    return rows;
}

// The suite runs under a C and a Chinese locale (see CMakeLists.txt): the
// default face must not depend on which faces the locale prefers.
void TransLabelTest::nicknameLatinKeepsItsBaselineBesideChinese_data()
{
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("latin");
    QTest::newRow("one Chinese character before") << "晨" << "Hxy";
    QTest::newRow("two Chinese characters before") << "晨光" << "Aster";
}

void TransLabelTest::nicknameLatinKeepsItsBaselineBesideChinese()
{
    QFETCH(QString, chinese);
    QFETCH(QString, latin);
    TransLabel *nickname = label("透明标签14");
    // The advance of the Chinese prefix, rounded up, marks where only Latin ink can begin.
    const int latinStart = qCeil(QFontMetricsF(nickname->font()).horizontalAdvance(chinese));
    const QList<int> alone = inkRows(nickname, latin, 0);
    QVERIFY(!alone.isEmpty());
    // Rows with Latin ink must be the same whether the Latin stands alone or follows Chinese, so
    // the line's baseline does not move when ideographs are present.
    QCOMPARE(inkRows(nickname, chinese + latin, latinStart), alone);
}

void TransLabelTest::nicknameSecondLineStaysBelowTheLabel_data()
{
    // Eight ideographs of one em fill 96 of the label's 100 pixels, so the
    // words after them wrap onto a second line.
    QTest::addColumn<QString>("secondLine");
    QTest::newRow("Chinese") << "晨光";
    QTest::newRow("Latin") << "Hxy";
    QTest::newRow("accented Latin and Chinese") << "ÅĤÉ晨光";
}

void TransLabelTest::nicknameSecondLineStaysBelowTheLabel()
{
    QFETCH(QString, secondLine);
    // "晨光" repeated 4 times gives the 8 ideographs that fill the first line.
    const QString firstLine = QStringLiteral("晨光").repeated(4);
    TransLabel *nickname = label("透明标签14");
    // The card's own height is recorded before the label is made three times taller.
    const int labelHeight = nickname->height();
    // In a taller label the second line shows; in the card's it must leave
    // no ink at all, not even in the last row.
    nickname->resize(nickname->width(), 3 * labelHeight);
    const QList<int> firstLineRows = inkRows(nickname, firstLine, 0);
    const QList<int> bothLinesRows = inkRows(nickname, firstLine + u' ' + secondLine, 0);
    // More inked rows with the second line present proves the text really wrapped.
    QVERIFY(bothLinesRows.size() > firstLineRows.size());
    // The first line must lie wholly within the card's height.
    QVERIFY(!firstLineRows.isEmpty() && firstLineRows.last() < labelHeight);
    for (const int row : bothLinesRows) {
        if (!firstLineRows.contains(row))
            QVERIFY2(row >= labelHeight, qPrintable(QStringLiteral("second line in row %1").arg(row)));
    }
}

QTEST_MAIN(TransLabelTest)
#include "test_trans_label.moc"

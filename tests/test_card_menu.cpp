// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/assets/artwork.h"
#include "card_window/edit_box.h"
#include "card_window/frame_animator.h"
#include "card_window/layout_table.h"
#include "card_window/pic_box.h"
#include "card_window/trans_label.h"
#include "tests/card_fixture.h"
#include "tests/gif_fixtures.h"
#include "tests/picture_fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QColorSpace>
#include <QMenu>
#include <QtTest>

using namespace card_window;

namespace {

// Checks which menu a click opens in the card window and what the card menu's copy entry puts on
// the clipboard. Each test builds a fresh card window through card_test::buildCardWindow() and
// waits for it to be exposed. Clicks go through the platform window at window coordinates. A popup
// counts as the card menu when its first entry's text equals this constant. Any popup still open
// is closed before the window is released.
const QString kCopyEntry = QStringLiteral("复制卡片图片");

// The menu a click opens: none, the card's, or the standard one of a field.
enum class Menu { None, Card, FieldsOwn };

// The open popup menu, or null.
QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// A missing menu or one without actions is not the card menu, so the classification below counts
// any other popup, even an empty one, as a field's own.
bool isCardMenu(const QMenu *menu)
{
    return menu && !menu->actions().isEmpty() && menu->actions().first()->text() == kCopyEntry;
}

void closeOpenMenu()
{
    if (QMenu *menu = openMenu())
        menu->close();
    // Waits until the popup is gone, so the next test does not find a leftover popup through
    // openMenu().
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

} // namespace

Q_DECLARE_METATYPE(Menu)

class CardMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuOnlyOverTheCard_data();
    void menuOnlyOverTheCard();
    void copyGivesTheCardAsShown();

private:
    QWindow *windowHandle() const { return m_card->window->windowHandle(); }

    std::unique_ptr<card_test::CardFixture> m_card;
};

void CardMenuTest::init()
{
    m_card = card_test::buildCardWindow();
    QVERIFY(m_card->window);
    QVERIFY(QTest::qWaitForWindowExposed(m_card->window.get()));
}

void CardMenuTest::cleanup()
{
    // The menu is closed while the window still exists, before the fixture that owns the window is
    // released.
    closeOpenMenu();
    m_card.reset();
}

void CardMenuTest::menuOnlyOverTheCard_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Menu>("menu");

    QTest::newRow("card picture") << QPoint(300, 40) << Qt::RightButton << Menu::Card;
    // This row and the one at 300,344 pin the card's lower edge: y 343 still opens the card menu,
    // and one pixel lower is plain window background with no menu.
    QTest::newRow("card picture, last shown pixel") << QPoint(624, 343) << Qt::RightButton << Menu::Card;
    QTest::newRow("avatar inside the card picture (图片框2)") << QPoint(30, 100) << Qt::RightButton << Menu::Card;
    QTest::newRow("avatar beside the card picture (图片框5)") << QPoint(30, 290) << Qt::RightButton << Menu::Card;
    QTest::newRow("coin label inside the card picture (透明标签1)") << QPoint(150, 103) << Qt::RightButton << Menu::Card;
    QTest::newRow("nickname label (透明标签13)") << QPoint(60, 106) << Qt::RightButton << Menu::Card;
    QTest::newRow("reason label (透明标签20)") << QPoint(400, 106) << Qt::RightButton << Menu::Card;
    QTest::newRow("left click on the card") << QPoint(300, 40) << Qt::LeftButton << Menu::None;
    QTest::newRow("window background just below the card") << QPoint(300, 344) << Qt::RightButton << Menu::None;
    QTest::newRow("column heading (透明标签26)") << QPoint(20, 356) << Qt::RightButton << Menu::None;
    QTest::newRow("help label (透明标签25)") << QPoint(20, 540) << Qt::RightButton << Menu::None;
    QTest::newRow("logo (图片框8)") << QPoint(560, 560) << Qt::RightButton << Menu::None;
    // A field keeps its standard menu, which lacks the copy entry and so is classified as
    // FieldsOwn.
    QTest::newRow("field (编辑框1)") << QPoint(120, 394) << Qt::RightButton << Menu::FieldsOwn;
}

void CardMenuTest::menuOnlyOverTheCard()
{
    QFETCH(QPoint, position);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Menu, menu);

    // Through the platform window, as the desktop delivers a click: a right
    // press becomes a context menu event for the control under the pointer.
    QTest::mouseClick(windowHandle(), button, {}, position);
    // Lets the context menu event posted by the click reach its control before the popup is looked
    // up.
    QApplication::processEvents();
    const QMenu *shown = openMenu();
    QCOMPARE(!shown ? Menu::None : isCardMenu(shown) ? Menu::Card : Menu::FieldsOwn, menu);
}

void CardMenuTest::copyGivesTheCardAsShown()
{
    CardWindow &window = *m_card->window;
    window.control<EditBox>(u"编辑框1")->setFocus();
    card_test::typeText(window.control<EditBox>(u"编辑框1"), u"评分的人");
    window.control<EditBox>(u"编辑框11")->setFocus();
    QTest::keyClicks(window.control<EditBox>(u"编辑框11"), "+ 88");
    window.control<EditBox>(u"编辑框19")->setFocus();
    card_test::typeText(window.control<EditBox>(u"编辑框19"), u"很有帮助 & thanks");
    // Each typed field shows in its own label on the card: 编辑框1 in 透明标签13, 编辑框11 in 透明标签2 and
    // 编辑框19 in 透明标签24.
    QCOMPARE(window.control<TransLabel>(u"透明标签13")->caption(), u"评分的人");
    QCOMPARE(window.control<TransLabel>(u"透明标签2")->caption(), u"+ 88");
    QCOMPARE(window.control<TransLabel>(u"透明标签24")->caption(), u"很有帮助 & thanks");
    window.control<PicBox>(u"图片框2")->setPicture(
        fixtures::encodeRgbaPng(32, 32, [](int x, int y) { return 0x80000000u | (x * 8u) << 16 | (y * 8u); }));
    // Frames that stay for minutes: the avatar keeps its first one while the
    // screen and the copy are compared.
    auto *animated = window.control<PicBox>(u"图片框5");
    animated->setPicture(gif_fixtures::colourCycle(2, 65535, 4));
    QTRY_COMPARE(animated->animator()->currentFrame(), 0);
    const QRect avatarOnScreen = card_test::windowRectOf(animated);
    // The backing store is polled until the avatar's first frame is drawn, so the screen compared
    // below already shows it.
    QTRY_COMPARE(card_test::backingStorePixels(&window, avatarOnScreen).pixel(0, 0), qRgb(255, 0, 0));

    QTest::mouseClick(windowHandle(), Qt::RightButton, {}, QPoint(300, 40));
    QMenu *menu = openMenu();
    QVERIFY(isCardMenu(menu));
    // Clearing first keeps an image left on the clipboard by an earlier step from passing the
    // comparison.
    QApplication::clipboard()->clear();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());

    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    // The copy is the whole card, wider than the window: columns up to kClientWidth must match
    // what the window shows, and the rest must be the card artwork unchanged.
    QCOMPARE(copied.size(), QSize(kCardWidth, kCardHeight));
    const QRect shown(0, 0, kClientWidth, kCardHeight);
    QCOMPARE(copied.copy(shown), card_test::backingStorePixels(&window, shown));
    // Past the window's right edge lies the card picture alone, 1:1.
    const QRect beyond(kClientWidth, 0, kCardWidth - kClientWidth, kCardHeight);
    QImage cardPicture = QImage::fromData(artworkBytes(Artwork::CardPicture)).convertToFormat(QImage::Format_RGB32);
    // Pixels alone are compared; the file is tagged sRGB, the copy is not.
    cardPicture.setColorSpace(QColorSpace());
    QCOMPARE(copied.copy(beyond), cardPicture.copy(beyond));
}

QTEST_MAIN(CardMenuTest)
#include "test_card_menu.moc"

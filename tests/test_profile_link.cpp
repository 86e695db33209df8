// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/profile_link.h"
#include "card_window/card_window.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <memory>

using card_window::CardWindow;

// Takes the place of the desktop's browser for web addresses.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // URLs in the order the handler received them. init empties the list after the window is
    // shown, so each row counts only what its own events opened.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls the handler by the method name given to setUrlHandler, so this has to
    // stay a slot named open that takes a QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// Press sends a press followed by a release at the same point. Release and Move each send only
// that one event, with no press before it.
enum class MouseAction { Press, Click, DoubleClick, TwoClicks, Release, Move };

class TestProfileLink : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void address();
    void logoSaysWhereItLeads();
    void mouseOnControls_data();
    void mouseOnControls();

private:
    UrlRecorder m_recorder;
    std::unique_ptr<CardWindow> m_window;
};

void TestProfileLink::initTestCase()
{
    // Both schemes go to the recorder for the whole test case, so no browser starts.
    // cleanupTestCase removes the handlers again.
    QDesktopServices::setUrlHandler(u"https"_qs, &m_recorder, "open");
    QDesktopServices::setUrlHandler(u"http"_qs, &m_recorder, "open");
}

void TestProfileLink::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(u"https"_qs);
    QDesktopServices::unsetUrlHandler(u"http"_qs);
}

void TestProfileLink::init()
{
    card_window::CardWindowHandlers handlers;
    // The link's handler is put into the handler set before the window is built from it; without
    // this the logo would open nothing.
    card_editing::bindProfileLink(handlers);
    m_window = CardWindow::buildAndShow(std::move(handlers));
    QVERIFY(m_window);
    // Every row waits for this before any mouse event is sent, so events are not sent to a window
    // that is not yet exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_recorder.opened.clear();
}

void TestProfileLink::cleanup()
{
    // The window is destroyed after each row, so the next row's init builds a fresh one and no
    // press or double-click state carries over.
    m_window.reset();
}

void TestProfileLink::address()
{
    const QUrl address = card_editing::profilePageAddress();
    QVERIFY(address.isValid());
    QCOMPARE(address.scheme(), u"https"_qs);
    QVERIFY(!address.host().isEmpty());
    // The path must be exactly /space-uid- followed by one or more digits and .html, for example
    // /space-uid-12345.html.
    QVERIFY(QRegularExpression(u"^/space-uid-[0-9]+\\.html$"_qs).match(address.path()).hasMatch());
    QVERIFY(!address.hasQuery() && !address.hasFragment());
}

void TestProfileLink::logoSaysWhereItLeads()
{
    auto *logo = m_window->control<QWidget>(u"图片框8");
    const QString expected = u"打开作者的论坛个人主页："_qs + card_editing::profilePageAddress().toString();
    // The tooltip and the accessible name must both be the same fixed text followed by the full
    // address, so a change of address shows in both.
    QCOMPARE(logo->toolTip(), expected);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(logo);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), expected);
    // No other picture on the card says anything.
    QCOMPARE(m_window->control<QWidget>(u"图片框2")->toolTip(), QString());
}

void TestProfileLink::mouseOnControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<MouseAction>("action");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The number of URLs the row's events must open; each one must equal profilePageAddress.
    QTest::addColumn<int>("opens");

    const QString logo = u"图片框8"_qs;
    const Qt::KeyboardModifiers none;
    // Together the rows show that opening happens on the left press: a press opens, a release
    // alone opens nothing, modifiers change nothing and the other buttons open nothing.
    QTest::newRow("left press on the logo") << logo << MouseAction::Press << Qt::LeftButton << none << 1;
    QTest::newRow("left click on the logo") << logo << MouseAction::Click << Qt::LeftButton << none << 1;
    QTest::newRow("left press with modifiers")
        << logo << MouseAction::Press << Qt::LeftButton
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) << 1;
    // A double click counts as one opening, while two separate clicks count as two.
    QTest::newRow("double click on the logo") << logo << MouseAction::DoubleClick << Qt::LeftButton << none << 1;
    QTest::newRow("two separate clicks") << logo << MouseAction::TwoClicks << Qt::LeftButton << none << 2;
    QTest::newRow("release on the logo") << logo << MouseAction::Release << Qt::LeftButton << none << 0;
    QTest::newRow("move over the logo") << logo << MouseAction::Move << Qt::NoButton << none << 0;
    QTest::newRow("right press on the logo") << logo << MouseAction::Press << Qt::RightButton << none << 0;
    QTest::newRow("middle press on the logo") << logo << MouseAction::Press << Qt::MiddleButton << none << 0;
    // Pictures, a label and an edit field other than the logo; a left press on any of them opens
    // nothing.
    for (const QString &other : {u"图片框1"_qs, u"图片框2"_qs, u"图片框5"_qs, u"透明标签1"_qs, u"编辑框30"_qs}) {
        QTest::addRow("left press on %s", qPrintable(other))
            << other << MouseAction::Press << Qt::LeftButton << none << 0;
    }
}

void TestProfileLink::mouseOnControls()
{
    QFETCH(QString, control);
    QFETCH(MouseAction, action);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, opens);

    // Events go in at the window, as the platform delivers them, so that
    // double-click detection and the choice of control are Qt's own.
    auto *target = m_window->control<QWidget>(control);
    QVERIFY(target);
    // The centre of the control in window coordinates, where every event of the row is sent.
    const QPoint position = target->mapTo(m_window.get(), target->rect().center());
    // Labels let the mouse through to what lies beneath them.
    if (!target->testAttribute(Qt::WA_TransparentForMouseEvents))
        QCOMPARE(m_window->childAt(position), target);
    QWindow *const window = m_window->windowHandle();
    switch (action) {
    case MouseAction::Press:
        QTest::mousePress(window, button, modifiers, position);
        QTest::mouseRelease(window, button, modifiers, position);
        break;
    case MouseAction::Click:
        QTest::mouseClick(window, button, modifiers, position);
        break;
    case MouseAction::DoubleClick:
        QTest::mouseDClick(window, button, modifiers, position);
        break;
    case MouseAction::TwoClicks:
        QTest::mouseClick(window, button, modifiers, position);
        QTest::mouseClick(window, button, modifiers, position);
        break;
    case MouseAction::Release:
        QTest::mouseRelease(window, button, modifiers, position);
        break;
    case MouseAction::Move:
        QTest::mouseMove(window, position);
        break;
    }

    // Both the count and each address are checked, so opening the right page twice where once is
    // expected fails the row.
    QCOMPARE(m_recorder.opened.size(), opens);
    for (const QUrl &url : std::as_const(m_recorder.opened))
        QCOMPARE(url, card_editing::profilePageAddress());
}

QTEST_MAIN(TestProfileLink)
#include "test_profile_link.moc"

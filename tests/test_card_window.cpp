// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_window.h"
#include "card_window/edit_box.h"
#include "card_window/layout_table.h"
#include "card_window/pic_box.h"
#include "card_window/trans_label.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace card_window;

namespace {

// Builds the card window from its layout table and checks the control tree against every entry:
// kind, parent, geometry, visibility and focus. Further tests check stacking order, tab order, the
// window-level keys and the centred screen position. init() builds and shows a fresh window, with
// handlers that count created and changed events and record whether the window was visible when
// created ran. Two tests pass buildAndShow a predicate that is called with layout entries and can
// refuse one, or act while the controls are being made.
QString nameOf(const LayoutEntry &entry)
{
    return QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
}

bool hasKind(QObject *control, ControlKind kind)
{
    switch (kind) {
    case ControlKind::Timer:
        return qobject_cast<QTimer *>(control);
    case ControlKind::EditBox:
        return qobject_cast<EditBox *>(control);
    case ControlKind::TransLabel:
        return qobject_cast<TransLabel *>(control);
    case ControlKind::PicBox:
        return qobject_cast<PicBox *>(control);
    }
    // A kind value not handled above matches no control.
    return false;
}

} // namespace

class CardWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_createdRuns = 0;
        m_changes = 0;
        // Starts true, so a created handler that never ran cannot pass the check that the window
        // was hidden when it ran.
        m_windowVisibleWhenCreated = true;
        CardWindowHandlers handlers;
        handlers.created = [this](CardWindow &window) {
            ++m_createdRuns;
            m_windowVisibleWhenCreated = window.isVisible();
        };
        handlers.changed = [this](CardWindow &, EditBox &) { ++m_changes; };
        m_window = CardWindow::buildAndShow(std::move(handlers));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void controlTreeMatchesLayout()
    {
        QCOMPARE(m_window->size(), QSize(625, 600));
        for (const LayoutEntry &entry : kLayout) {
            const QString name = nameOf(entry);
            QObject *control = m_window->findControl(name);
            QVERIFY2(control, qPrintable(name));
            QVERIFY2(hasKind(control, entry.kind), qPrintable(name));
            QCOMPARE(control->objectName(), name);
            const QString parentName = entry.parent.empty()
                ? QString()
                : QString::fromUtf8(entry.parent.data(), qsizetype(entry.parent.size()));
            // Entries with no parent belong to the window itself; timers are no widgets, so only
            // their name, kind and parent are checked.
            QObject *expectedParent = parentName.isEmpty() ? m_window.get() : m_window->findControl(parentName);
            QCOMPARE(control->parent(), expectedParent);
            auto *widget = qobject_cast<QWidget *>(control);
            if (!widget) {
                QCOMPARE(entry.kind, ControlKind::Timer);
                continue;
            }
            QCOMPARE(widget->geometry(), QRect(entry.rect.left, entry.rect.top, entry.rect.width, entry.rect.height));
            QCOMPARE(widget->isVisible(), entry.shown);
            // Only edit boxes take the focus; every other widget has Qt::NoFocus.
            QCOMPARE(widget->focusPolicy() != Qt::NoFocus, entry.kind == ControlKind::EditBox);
        }
    }

    void childrenOfTheCardPictureSitInLineWithTheirRows()
    {
        const auto *avatar = m_window->control<QWidget>(u"图片框2");
        const auto *coin = m_window->control<QWidget>(u"透明标签1");
        // Children of 图片框1 are placed in its coordinates; mapping them to the window gives where
        // they sit on screen, here 22,96 and 146,99.
        QCOMPARE(avatar->mapTo(m_window.get(), QPoint(0, 0)), QPoint(22, 96));
        QCOMPARE(coin->mapTo(m_window.get(), QPoint(0, 0)), QPoint(146, 99));
    }

    void siblingsAreStackedInTableOrder()
    {
        // QObject::children() lists siblings bottom-most first.
        const QList<QWidget *> parents{m_window.get(), m_window->control<QWidget>(u"图片框1")};
        for (QWidget *parent : parents) {
            QStringList stacked;
            // Prepending turns children() into a top-most-first list, so among each parent's
            // widget children an earlier table entry must lie above a later one.
            for (QObject *child : parent->children()) {
                if (child->isWidgetType())
                    stacked.prepend(child->objectName());
            }
            QStringList expected;
            for (const LayoutEntry &entry : kLayout) {
                // Timers are left out because they are no widgets and never appear in the stacked
                // list.
                const bool ownChild = entry.kind != ControlKind::Timer
                    && m_window->findControl(nameOf(entry))->parent() == parent;
                if (ownChild)
                    expected.append(nameOf(entry));
            }
            QCOMPARE(stacked, expected);
        }
    }

    void timerIsHiddenAndRunning()
    {
        auto *timer = m_window->control<QTimer>(u"时钟1");
        QVERIFY(timer);
        QVERIFY(timer->isActive());
    }

    void createdEventRunsOnceBeforeTheWindowIsShown()
    {
        QCOMPARE(m_createdRuns, 1);
        QVERIFY(!m_windowVisibleWhenCreated);
        QCOMPARE(m_changes, 0);
    }

    void focusStartsInTheFirstField()
    {
        QTRY_COMPARE(QApplication::focusWidget(), m_window->findControl(u"编辑框1"));
    }

    // The keys that walk this order, both ways and round, are test_edit_box's.
    void tabOrderTakesTheColumnsInTurn()
    {
        QStringList expected;
        // Fields 1 to 6 come first in ascending order; each later column of six runs from its
        // highest number down: 12 to 7, then 18 to 13, and so on.
        for (int number : {1, 2, 3, 4, 5, 6, 12, 11, 10, 9, 8, 7, 18, 17, 16, 15, 14, 13, 24, 23, 22, 21, 20, 19, 30,
                           29, 28, 27, 26, 25})
            expected.append(QStringLiteral("编辑框%1").arg(number));
        QStringList order;
        for (const EditBox *field : m_window->tabOrder())
            order.append(field->objectName());
        QCOMPARE(order, expected);
    }

    void keysAtWindowLevel_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        // Only a plain Esc closes the window; Shift+Esc, Ctrl+Esc and Enter leave it open.
        QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
    }

    void keysAtWindowLevel()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, closes);
        auto *field = m_window->control<EditBox>(u"编辑框1");
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("ab"));
        const int changesBefore = m_changes;
        QTest::keyClick(field, Qt::Key(key), modifiers);
        QCOMPARE(m_window->isVisible(), !closes);
        // The key must not reach the field as text or as an edit: the text stays ab and no changed
        // event fires.
        QCOMPARE(field->text(), QStringLiteral("ab"));
        QCOMPARE(m_changes, changesBefore);
        if (!closes)
            QCOMPARE(QApplication::focusWidget(), field);
    }

    void centredPosition_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("position");
        // Every row fits left = screen.left + (screen.width − 631) / 2 and top = screen.top +
        // (screen.height − 625) / 2, with division truncating toward zero. For 800x600, (800 −
        // 631) / 2 = 84 and (600 − 625) / 2 = −12, so the window starts above the screen.
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QPoint(644, 227);
        QTest::newRow("800x600, above the screen") << QRect(0, 0, 800, 600) << QPoint(84, -12);
        QTest::newRow("odd sizes truncate") << QRect(0, 0, 1366, 768) << QPoint(367, 71);
        // With 630x624 both differences are −1, which truncates to 0 and leaves the window at the
        // screen's origin.
        QTest::newRow("narrower than the window truncates toward zero") << QRect(0, 0, 630, 624) << QPoint(0, 0);
        QTest::newRow("primary right of another screen") << QRect(1920, 0, 1920, 1080) << QPoint(2564, 227);
        QTest::newRow("primary left of and below another screen") << QRect(-1280, 200, 1280, 1024)
                                                                  << QPoint(-956, 399);
        QTest::newRow("origin kept when the quotient truncates") << QRect(-1280, 200, 630, 624)
                                                                 << QPoint(-1280, 200);
    }

    void centredPosition()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, position);
        QCOMPARE(CardWindow::centredPosition(screen), position);
    }

    void failedControlCreationGivesNoWindow()
    {
        int createdRuns = 0;
        CardWindowHandlers handlers;
        handlers.created = [&](CardWindow &) { ++createdRuns; };
        const auto window = CardWindow::buildAndShow(
            std::move(handlers), [](const LayoutEntry &entry) { return entry.name != "透明标签13"; });
        QVERIFY(!window);
        QCOMPARE(createdRuns, 0);
    }

    void eventsRaisedWhileBuildingReachNoHandler()
    {
        int changes = 0;
        CardWindowHandlers handlers;
        handlers.changed = [&](CardWindow &, EditBox &) { ++changes; };
        // The timer is the last control made; by then every field exists.
        const auto window = CardWindow::buildAndShow(std::move(handlers), [](const LayoutEntry &entry) {
            // Every existing EditBox emits textEdited while building is still under way. None of
            // these may reach the changed handler, while one key typed afterwards must count
            // exactly once.
            if (entry.kind == ControlKind::Timer) {
                const auto widgets = QApplication::allWidgets();
                for (QWidget *widget : widgets) {
                    if (auto *field = qobject_cast<EditBox *>(widget))
                        emit field->textEdited(QStringLiteral("early"));
                }
            }
            return true;
        });
        QVERIFY(window);
        QCOMPARE(changes, 0);
        QTest::keyClicks(window->control<EditBox>(u"编辑框1"), QStringLiteral("x"));
        QCOMPARE(changes, 1);
    }

private:
    std::unique_ptr<CardWindow> m_window;
    int m_createdRuns = 0;
    int m_changes = 0;
    bool m_windowVisibleWhenCreated = true;
};

QTEST_MAIN(CardWindowTest)
#include "test_card_window.moc"

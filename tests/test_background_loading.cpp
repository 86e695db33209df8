// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/field_routines.h"
#include "card_editing/read_whole_file.h"
#include "card_window/card_window.h"
#include "card_window/edit_box.h"
#include "card_window/pic_box.h"
#include "card_window/trans_label.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using card_window::CardWindow;
using card_window::EditBox;
using card_window::PicBox;

namespace {

// Card row 1's avatar field and box, and a text field with its label.
const QString kAvatarField = u"编辑框30"_qs;
const QString kAvatarBox = u"图片框2"_qs;
const QString kTextField = u"编辑框1"_qs;
const QString kTextLabel = u"透明标签13"_qs;

constexpr QRgb kRed = 0xffdc1e1e;
constexpr QRgb kBlue = 0xff283cc8;

// A one-coloured PNG; side sets its size, and so the size of its file.
QByteArray solidPng(QRgb colour, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The first bytes of a file are read on their own, then the rest: the
// length of that second read tells the files apart.
qint64 restOf(const QByteArray &bytes)
{
    return bytes.size() - qint64(pictures::kRecognitionBytes);
}

// Holds up the read of one file on the worker that reads it, until
// released: its load is then certainly still running. Counts the reads of
// the rest of the files too.
class ReadGate {
public:
    explicit ReadGate(qint64 heldRead)
    {
        card_editing::setReadObserver([this, heldRead](qint64 requested) {
            if (requested != heldRead) {
                ++m_otherReads;
                return;
            }
            m_held.store(true);
            m_release.acquire();
        });
    }
    ~ReadGate()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
        card_editing::setReadObserver({});
    }
    bool isHolding() const { return m_held.load(); }
    int otherReads() const { return m_otherReads.load(); }
    void release()
    {
        if (!m_released.exchange(true))
            m_release.release();
    }

private:
    QSemaphore m_release;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_released{false};
    std::atomic<int> m_otherReads{0};
};

void typeText(QWidget *field, const QString &text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, field, QTest::asciiToKey(char(character.unicode())), QString(character),
                            Qt::NoModifier);
}

void replaceText(EditBox *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, text);
}

QRgb shownColour(PicBox *box)
{
    return box->grab().toImage().pixel(12, 12);
}

} // namespace

// Reading and decoding run on a worker, so the window answers whatever is
// loading, and only a row's latest name shows.
class TestBackgroundLoading : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keystrokesShowWhileAPictureLoads();
    void onlyTheLatestOfTwoNamesShows_data();
    void onlyTheLatestOfTwoNamesShows();
    void closingWhileAPictureLoads();

private:
    EditBox *field(const QString &name) const { return m_window->control<EditBox>(name); }
    PicBox *box() const { return m_window->control<PicBox>(kAvatarBox); }

    QTemporaryDir m_dir;
    QByteArray m_baseDirectory;
    QByteArray m_small;
    QByteArray m_large;
    std::unique_ptr<CardWindow> m_window;
};

void TestBackgroundLoading::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_baseDirectory = QFile::encodeName(m_dir.path() + u'/');
    m_small = solidPng(kRed, 32);
    m_large = solidPng(kBlue, 2000);
    QVERIFY(m_small.size() != m_large.size());
    for (const auto &[name, bytes] : {std::pair{u"small.png"_qs, m_small}, std::pair{u"large.png"_qs, m_large}}) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
}

void TestBackgroundLoading::init()
{
    card_window::CardWindowHandlers handlers;
    handlers.changed = [this](CardWindow &window, EditBox &changed) {
        card_editing::runFieldRoutine(window, changed, m_baseDirectory);
    };
    m_window = CardWindow::buildAndShow(std::move(handlers));
    QVERIFY(m_window);
}

void TestBackgroundLoading::cleanup()
{
    m_window.reset();
}

void TestBackgroundLoading::keystrokesShowWhileAPictureLoads()
{
    ReadGate gate(restOf(m_large));
    typeText(field(kAvatarField), u"large.png"_qs);
    QTRY_VERIFY(gate.isHolding());

    typeText(field(kTextField), u"abc"_qs);
    QCOMPARE(m_window->control<card_window::TransLabel>(kTextLabel)->caption(), u"abc"_qs);
    QVERIFY(box()->isLoading());
    QVERIFY(!box()->hasPicture());

    gate.release();
    QTRY_VERIFY(!box()->isLoading());
    QCOMPARE(shownColour(box()), kBlue);
}

void TestBackgroundLoading::onlyTheLatestOfTwoNamesShows_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // The large file is held up, so its load ends after the other one.
    QTest::newRow("the first ends last") << u"large.png"_qs << u"small.png"_qs;
    QTest::newRow("the first ends first") << u"small.png"_qs << u"large.png"_qs;
}

void TestBackgroundLoading::onlyTheLatestOfTwoNamesShows()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QRgb expected = second == u"small.png"_qs ? kRed : kBlue;

    ReadGate gate(restOf(m_large));
    EditBox *const avatar = field(kAvatarField);
    typeText(avatar, first);
    // The first load is under way before the second name is typed. The
    // wait spins no event loop, so a first load that ends meanwhile cannot
    // show before the second name overtakes it.
    const auto underWay = [&] { return first == u"large.png"_qs ? gate.isHolding() : gate.otherReads() > 0; };
    for (int waited = 0; !underWay() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY(underWay());
    replaceText(avatar, second);
    QTRY_VERIFY(gate.isHolding());
    if (second == u"small.png"_qs) {
        QTRY_VERIFY(!box()->isLoading());
        QCOMPARE(shownColour(box()), expected);
    } else {
        // The small picture's result comes back meanwhile, and is dropped.
        QTest::qWait(100);
        QVERIFY(!box()->hasPicture());
        QVERIFY(box()->isLoading());
    }

    gate.release();
    QThreadPool::globalInstance()->waitForDone();
    QTRY_VERIFY(!box()->isLoading());
    QCoreApplication::processEvents();
    QVERIFY(box()->hasPicture());
    QCOMPARE(shownColour(box()), expected);
}

// The window goes while a worker still reads its picture; the worker's
// result then finds no box, and nothing else happens.
void TestBackgroundLoading::closingWhileAPictureLoads()
{
    ReadGate gate(restOf(m_large));
    typeText(field(kAvatarField), u"large.png"_qs);
    QTRY_VERIFY(gate.isHolding());
    m_window.reset();
    gate.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

QTEST_MAIN(TestBackgroundLoading)
#include "test_background_loading.moc"

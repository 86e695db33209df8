#include "card_editing/read_whole_file.h"
#include "card_window/pictures/picture.h"
#include "card_window/pictures/size_caps.h"
#include "tests/gif_fixtures.h"
#include "tests/picture_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using card_editing::readWholeFile;

namespace {

// Longer than any read of a regular file here; a blocked open exceeds it.
constexpr auto kAtOnce = std::chrono::seconds(2);

QByteArray sampleBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int index = 0; index < size; ++index)
        bytes[index] = char((index * 7919) >> 3);
    return bytes;
}

QByteArray pngBytes()
{
    return fixtures::encodeRgbaPng(300, 200, [](int x, int y) { return 0xff000000u | std::uint32_t(x * 7 + y * 3); });
}

QByteArray jpegBytes()
{
    return fixtures::encodeJpeg(fixtures::JpegKind::Colour, 300, 200,
                                [](int x, int y, int component) { return std::uint8_t(x + y * component); });
}

QByteArray gifBytes()
{
    return gif_fixtures::colourCycle(3, 1, 40);
}

// The start of a WebP file: enough for the recognition rule, no picture.
QByteArray webpStart()
{
    return QByteArrayLiteral("RIFF\x0e\0\0\0WEBPVP8L\x02\0\0\0\x2f\0");
}

// The bytes of every read request made while it lives.
class ReadCounter {
public:
    ReadCounter()
    {
        card_editing::setReadObserver([this](qint64 requested) { m_requested += requested; });
    }
    ~ReadCounter() { card_editing::setReadObserver({}); }
    qint64 requested() const { return m_requested; }

private:
    std::atomic<qint64> m_requested{0};
};

} // namespace

class TestReadWholeFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsOnlyWholeRegularFiles_data();
    void readsOnlyWholeRegularFiles();

private:
    void writeFile(const QString &name, const QByteArray &bytes);
    void makeSparse(const QString &name, const QByteArray &start, qint64 size);
    // A path reaching target (an absolute path) by climbing from the fixture
    // folder with "..".
    QString climbTo(const QString &target) const;

    QTemporaryDir m_dir;
};

void TestReadWholeFile::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString TestReadWholeFile::climbTo(const QString &target) const
{
    const int depth = int(QDir::cleanPath(m_dir.path()).count(u'/'));
    return m_dir.path() + u"/.."_qs.repeated(depth) + target;
}

void TestReadWholeFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFile(u"normal.bin"_qs, sampleBytes(70000));
    writeFile(u"picture.png"_qs, pngBytes());
    writeFile(u"picture.jpg"_qs, jpegBytes());
    writeFile(u"picture.gif"_qs, gifBytes());
    writeFile(u"picture.webp"_qs, webpStart());
    writeFile(u"zero.bin"_qs, {});
    writeFile(u"unreadable.bin"_qs, sampleBytes(16));
    QVERIFY(QFile::setPermissions(m_dir.filePath(u"unreadable.bin"_qs), {}));
    QVERIFY(QDir(m_dir.path()).mkdir(u"folder"_qs));
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(u"fifo"_qs)).constData(), 0600), 0);

    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(m_dir.filePath(u"socket"_qs));
    QVERIFY(socketPath.size() < qsizetype(sizeof(address.sun_path)));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ::close(listener);

    // Sparse, so they cost no disk space.
    makeSparse(u"huge.bin"_qs, {}, qint64(1) << 31);
    makeSparse(u"large.bin"_qs, {}, pictures::kMaxPictureFileBytes);
    makeSparse(u"too large.png"_qs, fixtures::pngHeaderOnly(64, 64), pictures::kMaxPictureFileBytes + 1);
}

void TestReadWholeFile::makeSparse(const QString &name, const QByteArray &start, qint64 size)
{
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(start), start.size());
    QVERIFY(file.resize(size));
}

void TestReadWholeFile::readsOnlyWholeRegularFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<qint64>("requested");

    QTest::newRow("PNG") << m_dir.filePath(u"picture.png"_qs) << pngBytes() << qint64(pngBytes().size());
    QTest::newRow("JPEG") << m_dir.filePath(u"picture.jpg"_qs) << jpegBytes() << qint64(jpegBytes().size());
    QTest::newRow("GIF") << m_dir.filePath(u"picture.gif"_qs) << gifBytes() << qint64(gifBytes().size());
    // Only the bytes the recognition rules look at are asked for.
    QTest::newRow("file that is no picture")
        << m_dir.filePath(u"normal.bin"_qs) << QByteArray() << qint64(pictures::kRecognitionBytes);
    QTest::newRow("largest file that is no picture")
        << m_dir.filePath(u"large.bin"_qs) << QByteArray() << qint64(pictures::kRecognitionBytes);
    // WebP is told by its first 12 bytes, so they are all asked for first.
    QTest::newRow("WebP") << m_dir.filePath(u"picture.webp"_qs) << webpStart() << qint64(webpStart().size());
    QTest::newRow("zero-byte file") << m_dir.filePath(u"zero.bin"_qs) << QByteArray() << qint64(0);
    QTest::newRow("missing file") << m_dir.filePath(u"missing.bin"_qs) << QByteArray() << qint64(0);
    QTest::newRow("missing folder") << m_dir.filePath(u"missing/normal.bin"_qs) << QByteArray() << qint64(0);
    QTest::newRow("file used as a folder") << m_dir.filePath(u"normal.bin/"_qs) << QByteArray() << qint64(0);
    QTest::newRow("directory") << m_dir.filePath(u"folder"_qs) << QByteArray() << qint64(0);
    QTest::newRow("directory with separator") << m_dir.path() + u'/' << QByteArray() << qint64(0);
    // Permission bits do not stop root, so root gets a file the kernel
    // refuses to let anyone read instead.
    QTest::newRow("unreadable file")
        << (::geteuid() == 0 ? u"/proc/sys/vm/drop_caches"_qs : m_dir.filePath(u"unreadable.bin"_qs))
        << QByteArray() << qint64(0);
    QTest::newRow("FIFO without a writer") << m_dir.filePath(u"fifo"_qs) << QByteArray() << qint64(0);
    QTest::newRow("socket") << m_dir.filePath(u"socket"_qs) << QByteArray() << qint64(0);
    QTest::newRow("/dev/zero through ..") << climbTo(u"/dev/zero"_qs) << QByteArray() << qint64(0);
    QTest::newRow("PNG past the largest picture file") << m_dir.filePath(u"too large.png"_qs) << QByteArray()
                                                        << qint64(0);
    QTest::newRow("2 GiB file") << m_dir.filePath(u"huge.bin"_qs) << QByteArray() << qint64(0);
    QTest::newRow("zero inside the name") << m_dir.filePath(u"normal.bin\0.txt"_qs) << QByteArray() << qint64(0);
    QTest::newRow("empty path") << QString() << QByteArray() << qint64(0);
}

void TestReadWholeFile::readsOnlyWholeRegularFiles()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    QFETCH(qint64, requested);

    // Read on a thread so that a blocked open fails the row instead of
    // hanging the suite; opening the FIFO for writing releases such a reader.
    ReadCounter counter;
    std::future<QByteArray> read = std::async(std::launch::async, [path] { return readWholeFile(QFile::encodeName(path)); });
    if (read.wait_for(kAtOnce) == std::future_status::timeout) {
        const int writer = ::open(QFile::encodeName(m_dir.filePath(u"fifo"_qs)).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        QFAIL("the read did not return at once");
    }
    QCOMPARE(read.get(), expected);
    QCOMPARE(counter.requested(), requested);
}

QTEST_GUILESS_MAIN(TestReadWholeFile)
#include "test_read_whole_file.moc"

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/read_whole_file.h"
#include "card_window/pictures/picture.h"
#include "card_window/pictures/size_caps.h"
#include "tests/gif_fixtures.h"
#include "tests/picture_fixtures.h"
#include "tests/still_fixtures.h"
#include "tests/webp_fixtures.h"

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
using card_editing::Unread;

// Registered so that Unread can be a column type of the data-driven rows.
Q_DECLARE_METATYPE(card_editing::Unread)

namespace {

// Longer than any read of a regular file here; a blocked open exceeds it.
constexpr auto kAtOnce = std::chrono::seconds(2);

// A fixed pattern of the given length, the same on every call, used as the content of files that
// are no picture.
QByteArray sampleBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int index = 0; index < size; ++index)
        bytes[index] = char((index * 7919) >> 3);
    return bytes;
}

QByteArray pngBytes()
{
    // The rows compare this with the file written in initTestCase, so each call must give the same
    // bytes.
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

QByteArray toArray(const std::vector<std::uint8_t> &bytes)
{
    // Copies the fixture's bytes into a QByteArray of the same length.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

pictures::Bytes spanOf(const QByteArray &bytes)
{
    // A view of the array's bytes with no copy. It stays valid only while the array lives
    // unchanged.
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

QByteArray bitmapBytes(int width, int height)
{
    still_fixtures::Dib dib;
    dib.width = width;
    dib.height = height;
    for (int i = 0; i < width * height; ++i)
        dib.pixels.push_back(std::uint32_t(i) * 0x030507u & 0xffffffu);
    return toArray(still_fixtures::bitmapFile(dib));
}

// Two entries whose images lie in the opposite order, so that the end is the
// first entry's.
QByteArray iconBytes()
{
    still_fixtures::Dib dib;
    dib.width = 16;
    dib.height = 16;
    dib.pixels.assign(256, 0x336699u);
    still_fixtures::IconEntry small;
    small.width = 16;
    small.height = 16;
    small.image = still_fixtures::iconBitmapImage(dib, std::vector<bool>(256, false));
    still_fixtures::IconEntry large = small;
    large.width = 32;
    large.colorCount = 16;
    // The header takes 6 bytes and the two directory entries 16 each, so the images start at 6 +
    // 32. The large image goes there and the small one after it, at 6 + 32 + its size.
    small.offsetField = std::uint32_t(6 + 32 + large.image.size());
    large.offsetField = 6 + 32;
    std::vector<std::uint8_t> bytes = still_fixtures::iconFile({small, large});
    // The images are copied to the offsets set in the entries, large first, so the bytes agree
    // with the directory.
    std::copy(large.image.begin(), large.image.end(), bytes.begin() + 6 + 32);
    std::copy(small.image.begin(), small.image.end(), bytes.begin() + 6 + 32 + std::ptrdiff_t(large.image.size()));
    return toArray(bytes);
}

QByteArray webpBytes()
{
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < 64 * 48; ++i)
        pixels.push_back(0xff000000u | std::uint32_t(i) * 0x010203u);
    // A 64 by 48 lossy WebP for the rows that check where a whole picture ends.
    return toArray(webp_fixtures::stillFile(64, 48, pixels, webp_fixtures::Compression::Lossy));
}

QByteArray progressiveJpegBytes()
{
    return fixtures::encodeJpeg(fixtures::JpegKind::Progressive, 120, 80,
                                [](int x, int y, int component) { return std::uint8_t(x * 2 + y * component); });
}

// An APP1 segment that holds an end-of-image marker, as EXIF thumbnails do:
// the segment is passed over by its length.
QByteArray jpegWithThumbnailBytes()
{
    // The length is given explicitly because the payload holds zero bytes, which would cut a C
    // string short.
    return fixtures::withApp1(jpegBytes(), QByteArray("Exif\0\0\xff\xd8\xff\xd9 thumbnail", 20));
}

// The start of a WebP file: enough for the recognition rule, no picture.
QByteArray webpStart()
{
    // QByteArrayLiteral keeps the embedded zero bytes, where a plain C string would stop at the
    // first one.
    return QByteArrayLiteral("RIFF\x0e\0\0\0WEBPVP8L\x02\0\0\0\x2f\0");
}

// The bytes of every read request made while it lives.
class ReadCounter {
public:
    ReadCounter()
    {
        // The observer may be called on the thread that does the reading, so the running sum is
        // atomic.
        card_editing::setReadObserver([this](qint64 requested) { m_requested += requested; });
    }
    // Removing the observer on destruction stops later reads from writing into a destroyed
    // counter.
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
    void readsNoFurtherThanThePicture_data();
    void readsNoFurtherThanThePicture();
    void everyPrefixTellsTheEndOrMore_data();
    void everyPrefixTellsTheEndOrMore();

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
    // Counting the separators of the cleaned path gives the number of ".." that reach the root.
    // For /tmp/abc that is two, giving /tmp/abc/../../dev/zero.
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
    // With no permission bits at all, opening for reading fails for any user but root.
    QVERIFY(QFile::setPermissions(m_dir.filePath(u"unreadable.bin"_qs), {}));
    QVERIFY(QDir(m_dir.path()).mkdir(u"folder"_qs));
    // A FIFO with no writer, on which an open for reading blocks; the read test must survive that.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(u"fifo"_qs)).constData(), 0600), 0);

    // A socket bound to a path leaves a socket file behind after the descriptor is closed; only
    // the file's type matters to the rows.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(m_dir.filePath(u"socket"_qs));
    // sun_path must hold the path and its terminating zero. The zero comes from the
    // value-initialised address.
    QVERIFY(socketPath.size() < qsizetype(sizeof(address.sun_path)));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ::close(listener);

    // Sparse, so they cost no disk space.
    makeSparse(u"huge.bin"_qs, {}, qint64(1) << 31);
    // Exactly the largest picture file size, so it is within the limit, while the next file is one
    // byte past it.
    makeSparse(u"large.bin"_qs, {}, pictures::kMaxPictureFileBytes);
    // A PNG start followed by zeros up to one byte over the cap, so it is recognised as a picture
    // and then refused only for its size.
    makeSparse(u"too large.png"_qs, fixtures::pngHeaderOnly(64, 64), pictures::kMaxPictureFileBytes + 1);
}

void TestReadWholeFile::makeSparse(const QString &name, const QByteArray &start, qint64 size)
{
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(start), start.size());
    // resize extends the file with a hole, so only the written start takes disk space.
    QVERIFY(file.resize(size));
}

void TestReadWholeFile::readsOnlyWholeRegularFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    // The total number of bytes the reader asked for, summed by ReadCounter.
    QTest::addColumn<qint64>("requested");
    QTest::addColumn<Unread>("why"); // when no bytes are given

    // For a picture the whole file comes back, and exactly its size is asked for, no more.
    QTest::newRow("PNG") << m_dir.filePath(u"picture.png"_qs) << pngBytes() << qint64(pngBytes().size())
        << Unread::NotAPicture;
    QTest::newRow("JPEG") << m_dir.filePath(u"picture.jpg"_qs) << jpegBytes() << qint64(jpegBytes().size())
        << Unread::NotAPicture;
    QTest::newRow("GIF") << m_dir.filePath(u"picture.gif"_qs) << gifBytes() << qint64(gifBytes().size())
        << Unread::NotAPicture;
    // Only the bytes the recognition rules look at are asked for.
    QTest::newRow("file that is no picture")
        << m_dir.filePath(u"normal.bin"_qs) << QByteArray() << qint64(pictures::kRecognitionBytes)
        << Unread::NotAPicture;
    QTest::newRow("largest file that is no picture")
        << m_dir.filePath(u"large.bin"_qs) << QByteArray() << qint64(pictures::kRecognitionBytes)
        << Unread::NotAPicture;
    // WebP is told by its first 12 bytes, all within the first read, and
    // its RIFF size ends this file with its last byte.
    QTest::newRow("WebP") << m_dir.filePath(u"picture.webp"_qs) << webpStart() << qint64(webpStart().size())
        << Unread::NotAPicture;
    // The rows that ask for 0 bytes show that nothing is read from a file that is empty, missing
    // or not a regular file.
    QTest::newRow("zero-byte file") << m_dir.filePath(u"zero.bin"_qs) << QByteArray() << qint64(0)
        << Unread::NotAPicture;
    QTest::newRow("missing file") << m_dir.filePath(u"missing.bin"_qs) << QByteArray() << qint64(0)
        << Unread::NoSuchFile;
    QTest::newRow("missing folder") << m_dir.filePath(u"missing/normal.bin"_qs) << QByteArray() << qint64(0)
        << Unread::NoSuchFile;
    // A trailing separator after a regular file's name fails as missing; the file is not read.
    QTest::newRow("file used as a folder") << m_dir.filePath(u"normal.bin/"_qs) << QByteArray() << qint64(0)
        << Unread::NoSuchFile;
    QTest::newRow("directory") << m_dir.filePath(u"folder"_qs) << QByteArray() << qint64(0) << Unread::NoSuchFile;
    QTest::newRow("directory with separator") << m_dir.path() + u'/' << QByteArray() << qint64(0) << Unread::NoSuchFile;
    // Permission bits do not stop root, so root gets a file the kernel
    // refuses to let anyone read instead.
    QTest::newRow("unreadable file")
        << (::geteuid() == 0 ? u"/proc/sys/vm/drop_caches"_qs : m_dir.filePath(u"unreadable.bin"_qs))
        << QByteArray() << qint64(0) << Unread::NoSuchFile;
    QTest::newRow("FIFO without a writer") << m_dir.filePath(u"fifo"_qs) << QByteArray() << qint64(0)
        << Unread::NoSuchFile;
    QTest::newRow("socket") << m_dir.filePath(u"socket"_qs) << QByteArray() << qint64(0) << Unread::NoSuchFile;
    QTest::newRow("/dev/zero through ..") << climbTo(u"/dev/zero"_qs) << QByteArray() << qint64(0)
        << Unread::NoSuchFile;
    // The first bytes are read to recognise it as PNG, and then it is refused for its size without
    // any further read.
    QTest::newRow("PNG past the largest picture file") << m_dir.filePath(u"too large.png"_qs) << QByteArray()
                                                        << qint64(pictures::kRecognitionBytes) << Unread::TooLarge;
    // A file of 2^31 bytes gets the same answer and the same count as a small file that is no
    // picture, so its size does not make the read any larger.
    QTest::newRow("2 GiB file") << m_dir.filePath(u"huge.bin"_qs) << QByteArray() << qint64(pictures::kRecognitionBytes)
        << Unread::NotAPicture;
    // The embedded zero byte must not cut the name down to normal.bin, which would read that file
    // instead.
    QTest::newRow("zero inside the name") << m_dir.filePath(u"normal.bin\0.txt"_qs) << QByteArray() << qint64(0)
        << Unread::NoSuchFile;
    QTest::newRow("empty path") << QString() << QByteArray() << qint64(0) << Unread::NoSuchFile;
}

void TestReadWholeFile::readsOnlyWholeRegularFiles()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    QFETCH(qint64, requested);
    QFETCH(Unread, why);

    // Read on a thread so that a blocked open fails the row instead of
    // hanging the suite; opening the FIFO for writing releases such a reader.
    ReadCounter counter;
    // The future from std::async blocks in its destructor until the thread ends, so a blocked open
    // must be released before this function returns.
    std::future<card_editing::FileBytes> read =
        std::async(std::launch::async, [path] { return readWholeFile(QFile::encodeName(path)); });
    if (read.wait_for(kAtOnce) == std::future_status::timeout) {
        // A non-blocking open of the FIFO for writing succeeds only while a reader waits in open,
        // and that reader then returns. The writer is closed straight away.
        const int writer = ::open(QFile::encodeName(m_dir.filePath(u"fifo"_qs)).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        QFAIL("the read did not return at once");
    }
    const card_editing::FileBytes file = read.get();
    QCOMPARE(file.bytes, expected);
    // The reason for failure is checked only in rows that expect no bytes.
    if (expected.isEmpty())
        QCOMPARE(file.why, why);
    // The total asked for is checked, not only what came back, so a read that fetched more bytes
    // and dropped them still fails.
    QCOMPARE(counter.requested(), requested);
}

void TestReadWholeFile::readsNoFurtherThanThePicture_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<qint64>("fileSize");
    constexpr qint64 kFiveHundredMegabytes = 500 * 1000 * 1000;
    // A picture followed by 4 MiB of zeros, that is 4194304 bytes, which is far more than the 128
    // KiB the test allows past the picture.
    const auto withTrail = [](const QByteArray &picture) { return qint64(picture.size()) + 4 * 1024 * 1024; };
    // The 1 by 1 bitmap sits at the head of a 500 MB file, so reading past the picture would show
    // in the count at once.
    QTest::newRow("1 x 1 bitmap at the head of a 500 MB file") << bitmapBytes(1, 1) << kFiveHundredMegabytes;
    QTest::newRow("300 x 200 bitmap, trailing bytes") << bitmapBytes(300, 200) << withTrail(bitmapBytes(300, 200));
    QTest::newRow("icon, trailing bytes") << iconBytes() << withTrail(iconBytes());
    QTest::newRow("WebP, trailing bytes") << webpBytes() << withTrail(webpBytes());
    QTest::newRow("PNG, bytes after IEND") << pngBytes() << withTrail(pngBytes());
    QTest::newRow("GIF, bytes after the trailer") << gifBytes() << withTrail(gifBytes());
    QTest::newRow("JPEG, bytes after the end marker") << jpegBytes() << withTrail(jpegBytes());
    QTest::newRow("progressive JPEG, bytes after the end marker")
        << progressiveJpegBytes() << withTrail(progressiveJpegBytes());
    QTest::newRow("JPEG with an end marker inside APP1, bytes after the end")
        << jpegWithThumbnailBytes() << withTrail(jpegWithThumbnailBytes());
}

// The picture's bytes come back and the bytes after them (zeros of a sparse
// file, which the format says nothing of) are not read, but for at most one
// chunk asked for while the end was not yet known.
void TestReadWholeFile::readsNoFurtherThanThePicture()
{
    QFETCH(QByteArray, picture);
    QFETCH(qint64, fileSize);
    // Each row's file is named after its data tag and removed once it has been read.
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    makeSparse(name, picture, fileSize);

    ReadCounter counter;
    const QByteArray read = readWholeFile(QFile::encodeName(m_dir.filePath(name))).bytes;
    QVERIFY(QFile::remove(m_dir.filePath(name)));
    QCOMPARE(read.size(), picture.size());
    QVERIFY(read == picture);
    // 128 KiB over the picture's size is the one chunk allowed. Reading the 4 MiB trail or the
    // rest of the 500 MB file would go well past it.
    QVERIFY2(counter.requested() <= qint64(picture.size()) + 128 * 1024,
             qPrintable(QStringLiteral("%1 bytes asked for").arg(counter.requested())));

    const auto decoded = pictures::decodePicture(spanOf(read), {});
    QVERIFY(decoded);
    // The reference decodes the picture with 64 zero bytes after it. Equal pixels and the same
    // presence of animation show that cutting at the found end drops nothing the decoder uses.
    const auto whole = pictures::decodePicture(spanOf(picture + QByteArray(64, '\0')), {});
    QVERIFY(whole);
    QVERIFY(decoded->still.pixels == whole->still.pixels);
    QCOMPARE(bool(decoded->animation), bool(whole->animation));
}

void TestReadWholeFile::everyPrefixTellsTheEndOrMore_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::newRow("bitmap") << bitmapBytes(5, 3);
    QTest::newRow("icon") << iconBytes();
    QTest::newRow("WebP") << webpBytes();
    QTest::newRow("PNG") << pngBytes();
    QTest::newRow("GIF") << gifBytes();
    QTest::newRow("JPEG") << jpegBytes();
    QTest::newRow("progressive JPEG") << progressiveJpegBytes();
    QTest::newRow("JPEG with an end marker inside APP1") << jpegWithThumbnailBytes();
}

// Each prefix either tells the picture's whole length or asks for more than
// it holds, so reading always moves on and stops exactly at the end.
void TestReadWholeFile::everyPrefixTellsTheEndOrMore()
{
    QFETCH(QByteArray, picture);
    // 100 bytes of 0x5a follow the picture, so a rule that looked past the end would see bytes
    // that are not zero.
    const QByteArray file = picture + QByteArray(100, '\x5a');
    // Every prefix is tried, from kRecognitionBytes up to the whole file with the trailing bytes
    // included.
    for (qsizetype length = pictures::kRecognitionBytes; length <= file.size(); ++length) {
        const pictures::FileEnd told = pictures::pictureFileEnd(spanOf(file.left(length)));
        if (told.end) {
            // Any end that is reported must be exactly the picture's size, whatever the prefix;
            // even the full file must not count the 100 trailing bytes.
            QVERIFY2(*told.end == picture.size(), qPrintable(QStringLiteral("end %1 from %2 bytes").arg(*told.end).arg(length)));
        } else {
            // Needing more than the prefix holds makes each next read longer, and needing at most
            // the picture's size keeps it out of the trailing bytes.
            QVERIFY2(told.needed > length && told.needed <= picture.size(),
                     qPrintable(QStringLiteral("%1 needed from %2 bytes").arg(told.needed).arg(length)));
        }
    }
}

QTEST_GUILESS_MAIN(TestReadWholeFile)
#include "test_read_whole_file.moc"

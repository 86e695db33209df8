#include "card_editing/read_whole_file.h"
#include "card_window/frame_animator.h"
#include "card_window/pic_box.h"
#include "tests/gif_fixtures.h"
#include "tests/webp_fixtures.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QTemporaryDir>
#include <QTest>

#include <png.h>

#include <ctime>
#include <fstream>
#include <string>

// What a file reachable by name costs the program: time and memory for a big
// file that is no picture, a large half-transparent PNG, huge-canvas GIFs and
// a huge-canvas WebP playing, each beside a peer that does the same the plain
// way (Qt's readers and QMovie, a read of every byte). Peak memory is process-wide, so run each case in a process
// of its own: bench/bounded_cost does.

namespace {

// Peak and current resident memory in MiB, from /proc/self/status.
double statusMiB(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return 0;
}

// Starts a measure of peak memory from what is resident now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Counts what a case cost beyond what was resident at its start.
class CostMeter {
public:
    CostMeter()
    {
        resetPeak();
        m_resident = statusMiB("VmRSS");
        m_cpu = processCpuSeconds();
    }
    void report(benchmark::State &state, double wallSeconds = 0) const
    {
        const double cpu = processCpuSeconds() - m_cpu;
        state.counters["peak_rss_growth_MiB"] = statusMiB("VmHWM") - m_resident;
        state.counters["cpu_ms"] = cpu * 1000;
        if (wallSeconds > 0)
            state.counters["cpu_percent"] = cpu / wallSeconds * 100;
    }

private:
    double m_resident;
    double m_cpu;
};

card_window::PicBox &avatarBox()
{
    static card_window::PicBox *box = [] {
        auto *made = new card_window::PicBox;
        made->resize(24, 24);
        made->setDisplayMode(card_window::PicBox::DisplayMode::Stretched);
        made->show();
        (void)QTest::qWaitForWindowExposed(made);
        return made;
    }();
    return *box;
}

// A 1.5 GiB file of zeros, sparse so that it costs no disk.
const QString &nonPictureFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString name = dir.filePath(QStringLiteral("download.iso"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(3) << 29))
            return QString();
        return name;
    }();
    return path;
}

void BM_NonPictureFile_Ours(benchmark::State &state)
{
    card_window::PicBox &box = avatarBox();
    const CostMeter meter;
    for (auto _ : state)
        box.setPicture(card_editing::readWholeFile(QFile::encodeName(nonPictureFile())));
    meter.report(state);
}

// The plain way: every byte read, then offered to the box.
void BM_NonPictureFile_WholeRead(benchmark::State &state)
{
    card_window::PicBox &box = avatarBox();
    const CostMeter meter;
    for (auto _ : state) {
        QFile file(nonPictureFile());
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("the file cannot be opened");
        box.setPicture(file.readAll());
    }
    meter.report(state);
}

// 8192 x 8192 of half-transparent red, written row by row (about 260 KB).
QByteArray halfTransparentPng()
{
    constexpr int kSide = 8192;
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, [](png_structp writer, png_bytep data, png_size_t length) {
        static_cast<QByteArray *>(png_get_io_ptr(writer))->append(reinterpret_cast<const char *>(data), qsizetype(length));
    }, nullptr);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(kSide) * 4);
    for (std::size_t x = 0; x < row.size(); x += 4) {
        row[x] = 255;
        row[x + 3] = 128;
    }
    for (int y = 0; y < kSide; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

constexpr double kPngDecodedMiB = 8192.0 * 8192.0 * 4 / (1024 * 1024);

void BM_HalfTransparentPng_Ours(benchmark::State &state)
{
    const QByteArray bytes = halfTransparentPng();
    card_window::PicBox &box = avatarBox();
    const CostMeter meter;
    for (auto _ : state) {
        box.setPicture(bytes);
        box.repaint();
    }
    meter.report(state);
    state.counters["decoded_MiB"] = kPngDecodedMiB;
    box.setPicture({});
}

// Qt's reader, without its 256 MiB allocation limit, and smooth scaling to the box.
void BM_HalfTransparentPng_Qt(benchmark::State &state)
{
    QImageReader::setAllocationLimit(0);
    const QByteArray bytes = halfTransparentPng();
    const CostMeter meter;
    for (auto _ : state) {
        const QImage image = QImage::fromData(bytes, "PNG");
        benchmark::DoNotOptimize(image.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    meter.report(state);
    state.counters["decoded_MiB"] = kPngDecodedMiB;
}

// 16384 x 4096 with two 16 x 16 frames in turn at the top-left corner, 50 ms each.
QByteArray wideGif()
{
    gif_writer::Gif gif{16384, 4096, {gif_fixtures::kRed, gif_fixtures::kBlue}, 0, {}, true};
    for (std::uint8_t index : {0, 1})
        gif.frames.push_back(gif_fixtures::solidFrame(16, 16, index, gif_writer::ControlBlock{1, false, 0, 5}));
    return gif_fixtures::bytesOf(gif);
}

constexpr double kGifCanvasMiB = 16384.0 * 4096.0 * 4 / (1024 * 1024);
constexpr int kPlaySeconds = 5;

void BM_WideGifPlaying_Ours(benchmark::State &state)
{
    const QByteArray bytes = wideGif();
    card_window::PicBox &box = avatarBox();
    for (auto _ : state) {
        const CostMeter meter;
        box.setPicture(bytes);
        QTest::qWait(kPlaySeconds * 1000);
        meter.report(state, kPlaySeconds);
        box.setPicture({});
    }
    state.counters["canvas_MiB"] = kGifCanvasMiB;
}

// Qt's movie player, without its reader's allocation limit, in a label that
// scales it to 24 x 24.
void BM_WideGifPlaying_QMovie(benchmark::State &state)
{
    QImageReader::setAllocationLimit(0);
    QByteArray bytes = wideGif();
    for (auto _ : state) {
        const CostMeter meter;
        QBuffer buffer(&bytes);
        QMovie movie(&buffer, "gif");
        QLabel label;
        label.resize(24, 24);
        label.setScaledContents(true);
        label.setMovie(&movie);
        label.show();
        movie.start();
        QTest::qWait(kPlaySeconds * 1000);
        meter.report(state, kPlaySeconds);
    }
    state.counters["canvas_MiB"] = kGifCanvasMiB;
}

// Animations whose frames cost far more than their delays: three frames of
// 16000 x 4000 over the whole canvas, 1 ms each in a WebP of under 200 bytes,
// 10 ms each in a GIF.
QByteArray hugeAnimation(bool webp)
{
    constexpr int kWidth = 16000;
    constexpr int kHeight = 4000;
    if (!webp)
        return gif_fixtures::colourCycle(3, 1, kWidth, kHeight);
    const auto bytes = webp_fixtures::solidAnimation(kWidth, kHeight, {0xffff0000u, 0xff00ff00u, 0xff0000ffu}, 1);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

constexpr double kHugeCanvasMiB = 16000.0 * 4000.0 * 4 / (1024 * 1024);

void hugeAnimationOurs(benchmark::State &state, bool webp)
{
    const QByteArray bytes = hugeAnimation(webp);
    card_window::PicBox &box = avatarBox();
    for (auto _ : state) {
        const CostMeter meter;
        box.setPicture(bytes);
        QTest::qWait(kPlaySeconds * 1000);
        meter.report(state, kPlaySeconds);
        box.setPicture({});
    }
    state.counters["canvas_MiB"] = kHugeCanvasMiB;
    state.counters["file_bytes"] = double(bytes.size());
}

void hugeAnimationQMovie(benchmark::State &state, bool webp)
{
    QImageReader::setAllocationLimit(0);
    QByteArray bytes = hugeAnimation(webp);
    for (auto _ : state) {
        const CostMeter meter;
        QBuffer buffer(&bytes);
        QMovie movie(&buffer, webp ? "webp" : "gif");
        QLabel label;
        label.resize(24, 24);
        label.setScaledContents(true);
        label.setMovie(&movie);
        label.show();
        movie.start();
        QTest::qWait(kPlaySeconds * 1000);
        meter.report(state, kPlaySeconds);
    }
    state.counters["canvas_MiB"] = kHugeCanvasMiB;
    state.counters["file_bytes"] = double(bytes.size());
}

void BM_HugeWebpPlaying_Ours(benchmark::State &state)
{
    hugeAnimationOurs(state, true);
}

void BM_HugeWebpPlaying_QMovie(benchmark::State &state)
{
    hugeAnimationQMovie(state, true);
}

void BM_HugeGifPlaying_Ours(benchmark::State &state)
{
    hugeAnimationOurs(state, false);
}

void BM_HugeGifPlaying_QMovie(benchmark::State &state)
{
    hugeAnimationQMovie(state, false);
}

// The GUI thread's work for one frame of an animating 24 x 24 box: a paint of
// the box, for a canvas of side x side. It should not grow with the canvas.
void BM_AnimatedBoxPaint(benchmark::State &state)
{
    const int side = int(state.range(0));
    gif_writer::Gif gif{side, side, {gif_fixtures::kRed, gif_fixtures::kBlue}, 0, {}, true};
    for (std::uint8_t index : {0, 1})
        gif.frames.push_back(gif_fixtures::solidFrame(16 < side ? 16 : side, 16 < side ? 16 : side, index,
                                                      gif_writer::ControlBlock{1, false, 0, 5}));
    card_window::PicBox &box = avatarBox();
    box.setPicture(gif_fixtures::bytesOf(gif));
    box.repaint();
    while (box.animator()->currentFrame() < 1)
        QTest::qWait(10);
    for (auto _ : state)
        box.repaint();
    box.setPicture({});
}

BENCHMARK(BM_NonPictureFile_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NonPictureFile_WholeRead)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalfTransparentPng_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalfTransparentPng_Qt)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideGifPlaying_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideGifPlaying_QMovie)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeWebpPlaying_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeWebpPlaying_QMovie)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeGifPlaying_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeGifPlaying_QMovie)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatedBoxPaint)->Arg(24)->Arg(8192)->Unit(benchmark::kMicrosecond);

} // namespace

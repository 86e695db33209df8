// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/avatar_loading.h"
#include "card_editing/read_whole_file.h"
#include "card_window/frame_animator.h"
#include "card_window/pic_box.h"
#include "tests/gif_fixtures.h"
#include "tests/webp_fixtures.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <jpeglib.h>
#include <png.h>
#include <webp/mux.h>

#include <ctime>
#include <fstream>
#include <string>

// What a file reachable by name costs the program: time and memory for a big
// file that is no picture, a large half-transparent PNG, huge-canvas and
// huge-frame animations, a small bitmap at the head of a huge file, a
// progressive JPEG of hundreds of scans and a small animation of 1 ms frames,
// each beside a peer that does the same the plain way (Qt's readers and
// QMovie, a read of every byte). Loads report how long the GUI thread went
// unanswered (gui_stall_ms) besides their time. Peak memory is process-wide,
// so run each case in a process of its own: bench/bounded_cost does. Every
// file is made here, none is stored.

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
        box.setPicture(card_editing::readWholeFile(QFile::encodeName(nonPictureFile())).bytes);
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

// A file of the bench's own folder.
QString benchFile(const QString &name, const QByteArray &bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Loads each file into a box of its own as a typed name does, off the GUI
// thread, and runs the event loop until all show; the longest the loop went
// without its 1 ms timer firing is how long the window could not answer.
double loadIntoBoxes(const QList<QString> &paths, std::vector<std::unique_ptr<card_window::PicBox>> &boxes)
{
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    ticks.start(1);
    sinceTick.start();
    for (const QString &path : paths) {
        auto box = std::make_unique<card_window::PicBox>();
        box->resize(24, 24);
        box->setDisplayMode(card_window::PicBox::DisplayMode::Stretched);
        box->loadPicture([path = QFile::encodeName(path)](const pictures::DrawingTarget &target) {
            return card_window::PicBox::Loaded{card_editing::readAvatarFile(path, target).picture, {}};
        });
        boxes.push_back(std::move(box));
    }
    const auto loading = [&] {
        return std::any_of(boxes.begin(), boxes.end(), [](const auto &box) { return box->isLoading(); });
    };
    while (loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return double(std::max(longest, sinceTick.elapsed()));
}

// Ours: the files loaded as three avatar rows load them. Qt: its reader on
// the GUI thread, as a plain program would, the images kept while shown.
void loadOurs(benchmark::State &state, const QList<QString> &paths)
{
    for (auto _ : state) {
        std::vector<std::unique_ptr<card_window::PicBox>> boxes;
        const CostMeter meter;
        QElapsedTimer wall;
        wall.start();
        state.counters["gui_stall_ms"] = loadIntoBoxes(paths, boxes);
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        meter.report(state);
        if (!std::all_of(boxes.begin(), boxes.end(), [](const auto &box) { return box->hasPicture(); }))
            state.SkipWithError("a picture did not show");
    }
}

void loadQt(benchmark::State &state, const QList<QString> &paths)
{
    QImageReader::setAllocationLimit(0);
    for (auto _ : state) {
        const CostMeter meter;
        QElapsedTimer wall;
        wall.start();
        QList<QImage> shown;
        for (const QString &path : paths) {
            QImageReader reader(path);
            shown.append(reader.read().scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["gui_stall_ms"] = seconds * 1000;
        meter.report(state);
        if (std::any_of(shown.begin(), shown.end(), [](const QImage &image) { return image.isNull(); }))
            state.SkipWithError("Qt read no picture");
    }
}

// Ours plays the animation in an avatar box, Qt's movie player in a label
// scaling it to 24 x 24, each for kPlaySeconds: CPU share and peak memory.
void playOurs(benchmark::State &state, const QByteArray &bytes)
{
    card_window::PicBox &box = avatarBox();
    for (auto _ : state) {
        const CostMeter meter;
        box.setPicture(bytes);
        if (!box.hasPicture())
            state.SkipWithError("no picture");
        QTest::qWait(kPlaySeconds * 1000);
        meter.report(state, kPlaySeconds);
        box.setPicture({});
    }
}

void playQMovie(benchmark::State &state, QByteArray bytes, const char *format)
{
    QImageReader::setAllocationLimit(0);
    for (auto _ : state) {
        const CostMeter meter;
        QBuffer buffer(&bytes);
        QMovie movie(&buffer, format);
        QLabel label;
        label.resize(24, 24);
        label.setScaledContents(true);
        label.setMovie(&movie);
        label.show();
        movie.start();
        QTest::qWait(kPlaySeconds * 1000);
        meter.report(state, kPlaySeconds);
    }
}

// An animated WebP of frameCount whole-canvas frames of one colour each.
// Lossless solid colours take a few hundred bytes whatever their size, and
// one encoded frame serves them all.
QByteArray animatedWebp(int width, int height, int frameCount, int durationMs)
{
    const webp_fixtures::Bytes still = webp_fixtures::stillFile(
        width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), 0xffc81e32u),
        webp_fixtures::Compression::Lossless);
    WebPMux *mux = WebPMuxNew();
    bool ok = WebPMuxSetCanvasSize(mux, width, height) == WEBP_MUX_OK;
    const WebPMuxAnimParams params{0, 0};
    ok = ok && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK;
    for (int i = 0; i < frameCount; ++i) {
        WebPMuxFrameInfo info{};
        info.bitstream = {still.data(), still.size()};
        info.duration = durationMs;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = WEBP_MUX_NO_BLEND;
        ok = ok && WebPMuxPushFrame(mux, &info, 1) == WEBP_MUX_OK;
    }
    WebPData assembled{};
    ok = ok && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    QByteArray file;
    if (ok)
        file = QByteArray(reinterpret_cast<const char *>(assembled.bytes), qsizetype(assembled.size));
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return file;
}

constexpr double kHugeCanvasMiB = 16000.0 * 4000.0 * 4 / (1024 * 1024);

// Three 16000 x 4000 frames of 1 ms.
const QByteArray &hugeFrameWebp()
{
    static const QByteArray bytes = animatedWebp(16000, 4000, 3, 1);
    return bytes;
}

void playHugeOurs(benchmark::State &state, const QByteArray &bytes)
{
    playOurs(state, bytes);
    state.counters["canvas_MiB"] = kHugeCanvasMiB;
    state.counters["file_bytes"] = double(bytes.size());
}

void BM_HugeFrameWebp_Ours(benchmark::State &state)
{
    playHugeOurs(state, hugeFrameWebp());
}

void BM_HugeFrameWebp_QMovie(benchmark::State &state)
{
    playQMovie(state, hugeFrameWebp(), "webp");
}

// The same as a GIF: three 16000 x 4000 frames of 10 ms.
const QByteArray &hugeFrameGif()
{
    static const QByteArray bytes = [] {
        gif_writer::Gif gif{16000, 4000, {gif_fixtures::kRed, gif_fixtures::kBlue}, 0, {}, true};
        for (std::uint8_t index : {0, 1, 0})
            gif.frames.push_back(gif_fixtures::solidFrame(16000, 4000, index, gif_writer::ControlBlock{1, false, 0, 1}));
        return gif_fixtures::bytesOf(gif);
    }();
    return bytes;
}

void BM_HugeFrameGif_Ours(benchmark::State &state)
{
    playHugeOurs(state, hugeFrameGif());
}

void BM_HugeFrameGif_QMovie(benchmark::State &state)
{
    playQMovie(state, hugeFrameGif(), "gif");
}

// A 32 x 32 animated WebP of four 1 ms frames: a small avatar that asks for
// a frame every millisecond.
const QByteArray &fastSmallWebp()
{
    static const QByteArray bytes = animatedWebp(32, 32, 4, 1);
    return bytes;
}

void BM_FastSmallWebp_Ours(benchmark::State &state)
{
    playOurs(state, fastSmallWebp());
}

void BM_FastSmallWebp_QMovie(benchmark::State &state)
{
    playQMovie(state, fastSmallWebp(), "webp");
}

// A 1 x 1 bitmap at the head of a 500 MB file, sparse so that it costs no
// disk: the rest is zeros the picture does not need.
const QString &bitmapAtHeadOfHugeFile()
{
    static const QString path = [] {
        const QByteArray bitmap = QByteArray::fromHex("424d3a0000000000000036000000280000000100000001000000010018000000"
                                                      "000004000000130b0000130b000000000000000000001ec83200");
        const QString name = benchFile(QStringLiteral("head.bmp"), bitmap);
        QFile file(name);
        if (name.isEmpty() || !file.open(QIODevice::ReadWrite) || !file.resize(qint64(500) * 1000 * 1000))
            return QString();
        return name;
    }();
    return path;
}

void BM_BitmapHeadOfHugeFile_Ours(benchmark::State &state)
{
    const QString &path = bitmapAtHeadOfHugeFile();
    loadOurs(state, {path, path, path});
}

void BM_BitmapHeadOfHugeFile_Qt(benchmark::State &state)
{
    const QString &path = bitmapAtHeadOfHugeFile();
    loadQt(state, {path, path, path});
}

// 16000 x 4000 of fully transparent pixels, written row by row.
const QString &transparentPng()
{
    static const QString path = [] {
        constexpr int kWidth = 16000;
        constexpr int kHeight = 4000;
        QByteArray bytes;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &bytes, [](png_structp writer, png_bytep data, png_size_t length) {
            static_cast<QByteArray *>(png_get_io_ptr(writer))->append(reinterpret_cast<const char *>(data),
                                                                      qsizetype(length));
        }, nullptr);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const std::vector<png_byte> row(std::size_t(kWidth) * 4, 0);
        for (int y = 0; y < kHeight; ++y)
            png_write_row(png, row.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return benchFile(QStringLiteral("transparent.png"), bytes);
    }();
    return path;
}

void BM_TransparentPng_Ours(benchmark::State &state)
{
    loadOurs(state, {transparentPng()});
}

void BM_TransparentPng_Qt(benchmark::State &state)
{
    loadQt(state, {transparentPng()});
}

// A 4000 x 3000 progressive JPEG, a phone photo's size, of 380 scans: the DC in two, then every
// coefficient of every component on its own, first its high bits and then
// its last one.
const QString &manyScanJpeg()
{
    static const QString path = [] {
        constexpr int kWidth = 4000;
        constexpr int kHeight = 3000;
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char *buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = kWidth;
        info.image_height = kHeight;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        std::vector<jpeg_scan_info> scans;
        scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 1});
        scans.push_back({3, {0, 1, 2, 0}, 0, 0, 1, 0});
        for (int pass = 0; pass < 2; ++pass) {
            for (int component = 0; component < 3; ++component) {
                for (int coefficient = 1; coefficient < 64; ++coefficient)
                    scans.push_back({1, {component, 0, 0, 0}, coefficient, coefficient, pass, 1 - pass});
            }
        }
        info.scan_info = scans.data();
        info.num_scans = int(scans.size());
        jpeg_start_compress(&info, TRUE);
        std::vector<JSAMPLE> row(std::size_t(kWidth) * 3);
        while (info.next_scanline < info.image_height) {
            for (int x = 0; x < kWidth; ++x) {
                const int y = int(info.next_scanline);
                row[std::size_t(x) * 3] = JSAMPLE(x * 255 / kWidth);
                row[std::size_t(x) * 3 + 1] = JSAMPLE(y * 255 / kHeight);
                row[std::size_t(x) * 3 + 2] = JSAMPLE((x ^ y) & 0xff);
            }
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        const QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
        std::free(buffer);
        return benchFile(QStringLiteral("scans.jpg"), bytes);
    }();
    return path;
}

void BM_ManyScanJpeg_Ours(benchmark::State &state)
{
    loadOurs(state, {manyScanJpeg()});
}

void BM_ManyScanJpeg_Qt(benchmark::State &state)
{
    loadQt(state, {manyScanJpeg()});
}

BENCHMARK(BM_NonPictureFile_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NonPictureFile_WholeRead)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalfTransparentPng_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalfTransparentPng_Qt)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideGifPlaying_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideGifPlaying_QMovie)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatedBoxPaint)->Arg(24)->Arg(8192)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HugeFrameWebp_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeFrameWebp_QMovie)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeFrameGif_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeFrameGif_QMovie)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastSmallWebp_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastSmallWebp_QMovie)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapHeadOfHugeFile_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapHeadOfHugeFile_Qt)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransparentPng_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransparentPng_Qt)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyScanJpeg_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyScanJpeg_Qt)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/read_whole_file.h"

#include "card_window/pictures/picture.h"
#include "card_window/pictures/size_caps.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace card_editing {

namespace {

// Lengths are taken as a signed 32-bit count, and no picture within the
// caps needs more than kMaxPictureFileBytes; larger files are not read.
constexpr qint64 kLengthLimit = std::min(qint64(1) << 31, qint64(pictures::kMaxPictureFileBytes) + 1);

// While the end of a picture is not yet known, the file is read in chunks of
// at least this many bytes, each at least as large as what is already read,
// so that walking the prefix again after each read costs little in all.
constexpr qint64 kSmallestChunk = 64 * 1024;

ReadObserver &readObserver()
{
    static ReadObserver observer;
    return observer;
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

int openForReading(const char *path)
{
    // Non-blocking so that a FIFO without a writer does not hold the open;
    // no controlling terminal is taken if the path names one.
    int descriptor;
    do {
        descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Reads until length bytes are in or the file ends early; the count read, or
// -1 on an error.
qint64 readFully(int descriptor, char *buffer, qint64 length)
{
    if (readObserver())
        readObserver()(length);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::read(descriptor, buffer + done, size_t(length - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

const std::uint8_t *bytesOf(const QByteArray &buffer)
{
    return reinterpret_cast<const std::uint8_t *>(buffer.constData());
}

// Reads on from the recognised first bytes in buffer until the picture's
// end, the file's end or the first error, in growing chunks while the end is
// not yet known; the bytes of the picture, or nothing on an error.
QByteArray readPicture(int descriptor, qint64 length, QByteArray buffer)
{
    for (;;) {
        const qint64 have = buffer.size();
        const pictures::FileEnd told = pictures::pictureFileEnd({bytesOf(buffer), std::size_t(have)});
        const qint64 wanted = told.end ? *told.end : std::max<qint64>({told.needed, have + have, have + kSmallestChunk});
        const qint64 target = std::min(wanted, length);
        if (target <= have) {
            // All is in: nothing past the picture's end is kept.
            buffer.truncate(qsizetype(target));
            return buffer;
        }
        buffer.resize(qsizetype(target));
        const qint64 got = readFully(descriptor, buffer.data() + have, target - have);
        if (got < 0)
            return {};
        buffer.truncate(qsizetype(have + got));
        if (have + got < target)
            return buffer;
    }
}

} // namespace

FileBytes readWholeFile(const QByteArray &path)
{
    // A zero inside the name would make the system open a shorter name.
    if (path.isEmpty() || path.contains('\0'))
        return {{}, Unread::NoSuchFile};

    // Opening a device can have effects of its own (a tape rewinds), so only
    // names that look like regular files are opened at all; the type is
    // checked again on the descriptor, since the name may change in between.
    struct stat status;
    if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {{}, Unread::NoSuchFile};

    const Descriptor file(openForReading(path.constData()));
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {{}, Unread::NoSuchFile};
    const qint64 length = status.st_size;
    // Regular files read the same either way; blocking reads keep the loop
    // free of EAGAIN on file systems that honour the flag.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (length <= 0 || flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return {};

    // The first bytes decide whether the rest is worth reading.
    char header[pictures::kRecognitionBytes];
    const qint64 headerLength = std::min(length, qint64(sizeof header));
    if (readFully(file.get(), header, headerLength) != headerLength
        || !pictures::recognizeFormat({reinterpret_cast<const std::uint8_t *>(header), std::size_t(headerLength)}))
        return {};
    if (length >= kLengthLimit)
        return {{}, Unread::TooLarge};

    QByteArray buffer(header, qsizetype(headerLength));
    try {
        return {readPicture(file.get(), length, std::move(buffer))};
    } catch (const std::bad_alloc &) {
        return {{}, Unread::TooLarge};
    }
}

void setReadObserver(ReadObserver observer)
{
    readObserver() = std::move(observer);
}

} // namespace card_editing

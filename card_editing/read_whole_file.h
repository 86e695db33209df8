// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <functional>

namespace card_editing {

// Why a file gave no bytes.
enum class Unread {
    NoSuchFile,  // not there, not a regular file, or not readable
    NotAPicture, // empty, first bytes of no picture format, or a read error
    TooLarge,    // a picture file longer than any picture within the size caps can need
};

// The bytes of a picture file, or, when they are empty, why.
struct FileBytes {
    QByteArray bytes;
    Unread why = Unread::NotAPicture;
};

// The bytes of the picture in the regular file at path (in the file system's
// bytes) when its first bytes are those of a picture format; otherwise no
// bytes and why. A file that is no picture costs one small read. A picture is
// read once, into the array returned, and no further than its format says it
// can need (see pictures::pictureFileEnd): bytes after a bitmap's rows or a
// PNG's IEND are neither read nor returned. Never blocks on FIFOs or devices
// and reports nothing.
FileBytes readWholeFile(const QByteArray &path);

// Test seam: told the size of every read request made of a file.
using ReadObserver = std::function<void(qint64 requested)>;
void setReadObserver(ReadObserver observer);

} // namespace card_editing

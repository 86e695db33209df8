// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <functional>

namespace card_editing {

// The bytes of the picture in the regular file at path (in the file system's
// bytes) when its first bytes are those of a picture format, or an empty array
// otherwise: no such file, not a regular file, no permission, a length of 0,
// one larger than any picture within the size caps can need, first bytes that
// match no recognition rule, a read error. A file that is no picture costs one
// small read. A picture is read once, into the array returned, and no further
// than its format says it can need (see pictures::pictureFileEnd): bytes after
// a bitmap's rows or a PNG's IEND are neither read nor returned. Never blocks
// on FIFOs or devices and reports nothing.
QByteArray readWholeFile(const QByteArray &path);

// Test seam: told the size of every read request made of a file.
using ReadObserver = std::function<void(qint64 requested)>;
void setReadObserver(ReadObserver observer);

} // namespace card_editing

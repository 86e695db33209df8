// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace shell {

// File names are bytes, not necessarily UTF-8; both directories keep the exact
// bytes of the program's path.

// The directory of the program file: the path cut at its last separator,
// without it; empty when the path has no separator. No byte of a multibyte
// UTF-8 character equals '/', so the cut never splits a character.
QByteArray runDirectoryOf(QByteArrayView programPath);

// The run directory followed by "/".
QByteArray baseDirectoryOf(QByteArrayView programPath);

} // namespace shell

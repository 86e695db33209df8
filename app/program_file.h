// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace shell {

// The full path of the running program file, in the file system's own bytes.
QByteArray programFilePath();

// Makes directory the process's current directory; false when it cannot be
// entered.
bool enterDirectory(const QByteArray &directory);

} // namespace shell

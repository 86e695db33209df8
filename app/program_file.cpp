// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_file.h"

#include <QCoreApplication>
#include <QFile>

#include <limits.h>
#include <unistd.h>

namespace shell {

QByteArray programFilePath()
{
    // The kernel's link keeps the path's bytes as they are; Qt's own path
    // is decoded as UTF-8, which replaces any other byte for good.
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), size_t(path.size()));
    if (length > 0 && length < path.size()) {
        path.truncate(length);
        return path;
    }
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

bool enterDirectory(const QByteArray &directory)
{
    return ::chdir(directory.constData()) == 0;
}

} // namespace shell

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/base_directory.h"

#include "common/system_values.h"

namespace shell {

QByteArray runDirectoryOf(QByteArrayView programPath)
{
    const qsizetype cut = programPath.lastIndexOf('/');
    // Example: "/opt/card/rating-card" has its last '/' at index 9 and gives "/opt/card";
    // "/rating-card" cuts at index 0 and gives an empty directory, as does a path with no '/'.
    return cut < 0 ? QByteArray() : common::copyBytes(programPath.first(cut));
}

QByteArray baseDirectoryOf(QByteArrayView programPath)
{
    const QByteArray runDirectory = runDirectoryOf(programPath);
    return common::joinBytes({runDirectory, "/"});
}

} // namespace shell

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/fatal_error_hook.h"

#include <cstdlib>

namespace common {

namespace {

// The report is kept in a function-local static, so it is built on first use and does not depend
// on the order in which files are statically initialised.
FatalErrorReport &installedReport()
{
    static FatalErrorReport instance;
    return instance;
}

bool g_fatalErrorReported = false;

} // namespace

void setFatalErrorReport(FatalErrorReport report)
{
    installedReport() = std::move(report);
}

void reportFatalError(const QString &message, int errorCode)
{
    // Set before the report runs, so fatalErrorReported already answers true while the error box
    // is up.
    g_fatalErrorReported = true;
    if (installedReport())
        installedReport()(message, errorCode);
    // Reached only when no report is installed or the installed one returns.
    std::abort();
}

bool fatalErrorReported()
{
    return g_fatalErrorReported;
}

void reportOutOfMemory(qsizetype bytes)
{
    // The byte count fills the %1 of the message, and the error code keeps its default of 0.
    reportFatalError(QStringLiteral("分配 %1 字节内存失败!").arg(bytes));
}

} // namespace common

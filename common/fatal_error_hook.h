// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

namespace common {

// The fatal error report belongs to the start-up code, which installs it
// here; the layers below it reach the report through this hook. The report
// shows the error box and ends the process: it does not return.
using FatalErrorReport = std::function<void(const QString &message, int errorCode)>;
void setFatalErrorReport(FatalErrorReport report);

// Marks the fatal error as being reported, so that no handler of the system
// runs from then on, and hands it to the installed report. Without one, or
// should it return, the process aborts.
[[noreturn]] void reportFatalError(const QString &message, int errorCode = 0);

// True once a fatal error is being reported.
bool fatalErrorReported();

// The report of memory refused for one of the system's values.
[[noreturn]] void reportOutOfMemory(qsizetype bytes);

} // namespace common

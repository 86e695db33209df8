// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

namespace shell {

// The error box text: "运行时出错!", then the optional code and message lines.
QString fatalErrorText(const QString &message, int errorCode = 0);

// Installs the error box as the fatal error report of every layer
// (common::reportFatalError): it shows the box and ends the process with
// status -1; the exit routine does not run.
void installFatalErrorReport();

// Installs, for a run without a window, a fatal error report that says the
// box's text in one line on stderr and ends the process with status -1.
void installFatalErrorLine();

// Says in one line on stderr why the application could not be made (no box
// can be shown without a window system) and ends the process with status -1.
[[noreturn]] void reportStartFailure(const QString &line);

// Test seam: called instead of showing the box and ending the process. It must
// not return (a test throws from it).
using FatalErrorPresenter = std::function<void(const QString &title, const QString &text)>;
void setFatalErrorPresenter(FatalErrorPresenter presenter);

} // namespace shell

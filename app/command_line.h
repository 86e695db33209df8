// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

// What the command line asks for: `rating-card [CARD]` opens the window with
// the card file, `rating-card --save OUTPUT [CARD]` writes the card without
// a window; --help and --version only print.
struct CommandLine {
    QString cardFile; // absolute; empty for the default card
    QString saveTo;   // absolute; empty to open the window
    // Set when the program ends at once (help, version, a usage error), with
    // what it prints: on stdout for status 0, else on stderr.
    std::optional<int> exitStatus;
    QString output;
};

// Reads the arguments, the program's name first. Relative file names are
// made absolute from the current directory, which start-up then leaves.
CommandLine readCommandLine(const QStringList &arguments);

// The one line said when a file given on the command line fails.
QString fileFailureLine(const QString &fileName, const QString &reason);

} // namespace shell

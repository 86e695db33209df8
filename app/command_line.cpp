// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace shell {

namespace {

const QString kProgramName = QStringLiteral("rating-card");

// Builds "rating-card: REASON; see rating-card --help" plus a newline. The stop is dropped so that
// the "; see" clause follows the reason directly.
QString usageFailure(QString reason)
{
    // Qt's own reasons end with a full stop.
    if (reason.endsWith(u'.'))
        reason.chop(1);
    return QStringLiteral("%1: %2; see %1 --help\n").arg(kProgramName, reason);
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Compose a forum rating card. With a card file, the window opens with that card; "
                       "with --save, the card is written as a picture without a window or a display."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version and end."));
    const QCommandLineOption save(
        QStringLiteral("save"),
        QStringLiteral("Write the card to OUTPUT and end, without a window: a .png file gets the still card, a .gif "
                       "file the animated card (one frame when no avatar animates)."),
        QStringLiteral("OUTPUT"));
    parser.addOptions({help, version, save});
    parser.addPositionalArgument(QStringLiteral("CARD"),
                                 QStringLiteral("A card file (.ratingcard) to open; without one, the default card."),
                                 QStringLiteral("[CARD]"));

    CommandLine command;
    // Unknown options, or --save given without a value, fail here with status 1. Per CommandLine,
    // the text then goes to stderr.
    if (!parser.parse(arguments)) {
        command.exitStatus = 1;
        command.output = usageFailure(parser.errorText());
        return command;
    }
    // Help is checked before version, so giving both flags prints only the help.
    if (parser.isSet(help)) {
        command.exitStatus = 0;
        // Qt's usage line names the program by how it was started, or by a
        // placeholder before the application exists.
        const QString text = parser.helpText();
        // Everything before the first newline of Qt's text is replaced by this usage line. The
        // description, options and arguments that follow are kept.
        command.output = QStringLiteral("Usage: %1 [options] [CARD]").arg(kProgramName) + text.mid(text.indexOf(u'\n'));
        return command;
    }
    if (parser.isSet(version)) {
        command.exitStatus = 0;
        command.output = QStringLiteral("%1 %2\n").arg(kProgramName, QStringLiteral(RATING_CARD_VERSION));
        return command;
    }
    const QStringList cards = parser.positionalArguments();
    // The count goes into the message: two card files give "one card file at most, not 2".
    if (cards.size() > 1) {
        command.exitStatus = 1;
        command.output = usageFailure(QStringLiteral("one card file at most, not %1").arg(cards.size()));
        return command;
    }
    // This is made absolute now because start-up later enters the program's directory. A relative
    // name would otherwise be looked up there instead of where the user typed it.
    if (!cards.isEmpty())
        command.cardFile = QFileInfo(cards.first()).absoluteFilePath();
    if (parser.isSet(save)) {
        const QString output = parser.value(save);
        // An explicit empty value, as in --save=, passes Qt's parse but names no file.
        if (output.isEmpty()) {
            command.exitStatus = 1;
            command.output = usageFailure(QStringLiteral("--save needs the name of the file to write"));
            return command;
        }
        // The suffix is compared lower-cased, so "Card.PNG" passes. "card.jpg", or a name with no
        // suffix, gets a file failure line rather than a usage line.
        const QString suffix = QFileInfo(output).suffix().toLower();
        if (suffix != u"png" && suffix != u"gif") {
            command.exitStatus = 1;
            command.output = fileFailureLine(output, QStringLiteral("the card is written only as .png or .gif"));
            return command;
        }
        // exitStatus stays unset here, so start-up goes on and writes the card because saveTo is
        // not empty.
        command.saveTo = QFileInfo(output).absoluteFilePath();
    }
    return command;
}

QString fileFailureLine(const QString &fileName, const QString &reason)
{
    // simplified() folds the reason's newlines and runs of spaces into single spaces, so a
    // multi-line reason still prints as one line.
    return QStringLiteral("%1: %2: %3\n").arg(kProgramName, fileName, reason.simplified());
}

} // namespace shell

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/fatal_error.h"

#include "common/fatal_error_hook.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace shell {

namespace {

FatalErrorPresenter &presenter()
{
    static FatalErrorPresenter instance;
    return instance;
}

// A POSIX shell reads -1 as 255, the system's own fatal status.
constexpr int kFatalStatus = -1;

} // namespace

QString fatalErrorText(const QString &message, int errorCode)
{
    QString text = QStringLiteral("运行时出错!\r\n\r\n");
    if (errorCode != 0)
        text += QStringLiteral("错误代码：%1\r\n\r\n").arg(errorCode);
    if (!message.isEmpty())
        text += QStringLiteral("错误信息：") + message + QStringLiteral("\r\n");
    return text;
}

void setFatalErrorPresenter(FatalErrorPresenter newPresenter)
{
    presenter() = std::move(newPresenter);
}

namespace {

[[noreturn]] void showFatalError(const QString &message, int errorCode)
{
    const QString title = QStringLiteral("错误");
    const QString text = fatalErrorText(message, errorCode);
    if (presenter()) {
        presenter()(title, text);
        std::abort(); // a presenter that returns breaks its contract
    }
    // The box runs an event loop of its own; the windows behind it take no
    // input and their handlers no longer run (common::fatalErrorReported).
    if (QApplication::instance()) {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows)
            window->setEnabled(false);
        QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
    }
    std::_Exit(kFatalStatus);
}

} // namespace

void installFatalErrorReport()
{
    common::setFatalErrorReport(showFatalError);
}

void installFatalErrorLine()
{
    common::setFatalErrorReport([](const QString &message, int errorCode) {
        reportStartFailure(QStringLiteral("rating-card: ") + fatalErrorText(message, errorCode).simplified());
    });
}

void reportStartFailure(const QString &line)
{
    std::fputs((line + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(kFatalStatus);
}

} // namespace shell

// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace shell {

// One variable of the process environment as Qt is to find it: a value, or
// unset.
struct EnvironmentSetting {
    QByteArray name;
    std::optional<QByteArray> value;
};

// What the program sets before the application exists, given the environment
// it was started with: Qt's high-DPI scaling off, so the card is drawn one
// device pixel per layout pixel whatever the desktop's scale; and, unless
// QT_QPA_PLATFORM says otherwise, X11 wherever DISPLAY is set (XWayland on a
// Wayland session, since a Wayland client cannot place its window), Wayland
// where it is the only display. A run that needs no display (writing the
// card from the command line) takes the offscreen platform whatever is set.
QList<EnvironmentSetting> desktopSettings(const QProcessEnvironment &environment, bool withoutDisplay = false);

// Puts settings into the process environment and, when it goes, puts back the
// values they replaced: Qt reads them only while the application is made, and
// programs started later (the web browser) get the user's own environment.
class EnvironmentOverride {
public:
    explicit EnvironmentOverride(const QList<EnvironmentSetting> &settings);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    QList<EnvironmentSetting> m_replaced;
};

// The one line said when Qt cannot open the window system: what is missing,
// and how to get a display.
QString windowSystemFailureLine(const QProcessEnvironment &environment);

} // namespace shell

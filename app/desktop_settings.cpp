// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/desktop_settings.h"

namespace shell {

namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
constexpr char kX11Display[] = "DISPLAY";
constexpr char kWaylandDisplay[] = "WAYLAND_DISPLAY";

// An empty variable counts as unset, as Qt itself takes it.
QByteArray valueOf(const QProcessEnvironment &environment, const char *name)
{
    return environment.value(QLatin1StringView(name)).toLocal8Bit();
}

// A non-empty QT_QPA_PLATFORM returns nothing, so the user's choice stands. Otherwise DISPLAY is
// tried before WAYLAND_DISPLAY, so a session with both gets xcb. With neither set, no platform is
// added.
std::optional<QByteArray> chosenPlatform(const QProcessEnvironment &environment)
{
    if (!valueOf(environment, kPlatformVariable).isEmpty())
        return std::nullopt;
    if (!valueOf(environment, kX11Display).isEmpty())
        return QByteArray("xcb");
    if (!valueOf(environment, kWaylandDisplay).isEmpty())
        return QByteArray("wayland");
    return std::nullopt;
}

void apply(const EnvironmentSetting &setting)
{
    // A setting without a value removes the variable. This is how the two scale factors are
    // cleared, and how the destructor restores a variable that was unset before.
    if (setting.value)
        qputenv(setting.name.constData(), *setting.value);
    else
        qunsetenv(setting.name.constData());
}

} // namespace

QList<EnvironmentSetting> desktopSettings(const QProcessEnvironment &environment, bool withoutDisplay)
{
    // Without QT_ENABLE_HIGHDPI_SCALING Qt scales by the desktop's DPI
    // (Xft.dpi); the two factors are applied even with it off.
    QList<EnvironmentSetting> settings = {
        {"QT_ENABLE_HIGHDPI_SCALING", QByteArray("0")},
        {"QT_SCALE_FACTOR", std::nullopt},
        {"QT_SCREEN_SCALE_FACTORS", std::nullopt},
    };
    // The offscreen entry is appended without consulting chosenPlatform, so it replaces even a
    // QT_QPA_PLATFORM the user set.
    if (withoutDisplay)
        settings.append({kPlatformVariable, QByteArray("offscreen")});
    else if (const std::optional<QByteArray> platform = chosenPlatform(environment))
        settings.append({kPlatformVariable, platform});
    return settings;
}

EnvironmentOverride::EnvironmentOverride(const QList<EnvironmentSetting> &settings)
{
    for (const EnvironmentSetting &setting : settings) {
        const char *name = setting.name.constData();
        // The old value is read before apply() changes it. A variable that is set but empty is
        // recorded as an empty value, so it comes back set rather than unset.
        m_replaced.append({setting.name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                         : std::nullopt});
        apply(setting);
    }
}

EnvironmentOverride::~EnvironmentOverride()
{
    // Backwards, so a name given twice gets back its value from before both.
    for (auto setting = m_replaced.crbegin(); setting != m_replaced.crend(); ++setting)
        apply(*setting);
}

QString windowSystemFailureLine(const QProcessEnvironment &environment)
{
    const QString platform = QString::fromLocal8Bit(valueOf(environment, kPlatformVariable));
    // An empty platform gets the message about missing display variables. Otherwise the message
    // names the platform and, where one is known, its display.
    if (platform.isEmpty()) {
        return QStringLiteral("rating-card: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                              "start it on a desktop, or under a virtual X server: xvfb-run rating-card");
    }
    const QString display = QString::fromLocal8Bit(
        valueOf(environment, platform.startsWith(u"wayland") ? kWaylandDisplay : kX11Display));
    // An empty display drops the clause entirely. For example, xcb with DISPLAY ":0" reads "could
    // not be opened on display ":0"".
    const QString where = display.isEmpty() ? QString() : QStringLiteral(" on display \"%1\"").arg(display);
    return QStringLiteral("rating-card: the window system \"%1\" could not be opened%2; "
                          "start it on a running desktop, or under a virtual X server: xvfb-run rating-card")
        .arg(platform, where);
}

} // namespace shell

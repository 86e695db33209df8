// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/desktop_settings.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

// screen_pixels X Y WIDTH HEIGHT [FILE]: the colours of that rectangle of the
// screen, or of the image in FILE, row by row, one "#rrggbb" a line. The screen
// is read in device pixels, like the program draws, whatever scale the desktop
// asks for.
int main(int argc, char **argv)
{
    const shell::EnvironmentOverride desktop(shell::desktopSettings(QProcessEnvironment::systemEnvironment()));
    QGuiApplication application(argc, argv);
    if (argc != 5 && argc != 6)
        return 2;
    const QRect rect(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    QImage image;
    if (argc == 6) {
        const QImage file(QString::fromLocal8Bit(argv[5]));
        if (!file.rect().contains(rect))
            return 1;
        image = file.copy(rect);
    } else {
        image = QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
    }
    if (image.size() != rect.size())
        return 1;
    for (int row = 0; row < rect.height(); ++row) {
        for (int column = 0; column < rect.width(); ++column)
            std::printf("%s\n", qPrintable(QColor(image.pixel(column, row)).name()));
    }
    return 0;
}

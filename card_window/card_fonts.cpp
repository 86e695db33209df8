// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/card_fonts.h"

#include "card_window/chinese_desktop_face.h"

#include <QApplication>

namespace card_window {

namespace {

constexpr int kCharacterHeightPx = 12;

} // namespace

QFont cardFont(CardFace face)
{
    QFont font = QApplication::font();
    switch (face) {
    case CardFace::Default:
        // The default face of a C or Western locale has no CJK glyphs; the
        // fallback face that draws them has a taller ascent, so Latin text
        // would drop as soon as a Chinese character joined it.
        if (const QString chinese = chineseDesktopFace(); !chinese.isEmpty())
            font.setFamilies({chinese});
        break;
    case CardFace::YaHei:
        font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC")});
        break;
    case CardFace::SimSun:
        font.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")});
        break;
    }
    font.setPixelSize(kCharacterHeightPx);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace card_window

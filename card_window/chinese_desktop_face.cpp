// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/chinese_desktop_face.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace card_window {

namespace {

struct PatternDeleter {
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

QString askFontconfig()
{
    // The language is asked for explicitly: fontconfig only appends the
    // locale's own languages after it, with less weight.
    Pattern request(FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif:lang=zh-cn")));
    if (!request || !FcConfigSubstitute(nullptr, request.get(), FcMatchPattern))
        return {};
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, request.get(), &result));
    FcChar8 *family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(family));
}

} // namespace

QString chineseDesktopFace()
{
    static const QString face = askFontconfig();
    return face;
}

} // namespace card_window

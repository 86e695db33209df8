// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/title_keeper.h"

#include "card_window/card_window.h"
#include "card_window/trans_label.h"
#include "common/system_values.h"

namespace shell {

namespace {

constexpr char kTitle[] = "Qarnelo论坛签名档评分图片生成器 - By：Morvane";

constexpr char16_t kHelpText[] = u"图片请放在软件目录下，输入完整文件名（含后缀），即改即生效。\r\n"
                                 u"修改完直接截图即可，QQ截图默认快捷键为Ctrl+Alt+A。\r\n"
                                 u"[Qarnelo] Morvane 制作。";

} // namespace

QByteArrayView titleBytes()
{
    // sizeof counts the array's terminating zero, hence the minus one, so the view holds only the
    // title's UTF-8 bytes.
    return QByteArrayView(kTitle, qsizetype(sizeof(kTitle) - 1));
}

QStringView helpText()
{
    return kHelpText;
}

QString textOfBytes(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    // A view with no zero byte is decoded whole; "ab\0cd" yields "ab".
    return QString::fromUtf8(zero < 0 ? bytes : bytes.first(zero));
}

void keepTitleAndHelpText(card_window::CardWindow &window, std::optional<QByteArray> &titleCopy)
{
    // The copy is rebuilt from the constant on each tick, replacing whatever the optional held
    // before.
    titleCopy = common::copyBytes(titleBytes());
    if (window.caption() != textOfBytes(*titleCopy))
        window.setCaption(textOfBytes(*titleCopy));

    auto *helpLabel = window.control<card_window::TransLabel>(card_window::kHelpLabelRow);
    // A help label that cannot be found is skipped, and the title is still kept.
    if (helpLabel && helpLabel->caption() != helpText())
        helpLabel->setCaption(helpText().toString());
}

} // namespace shell

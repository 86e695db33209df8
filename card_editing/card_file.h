// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a card file holds, written and read; Qt Core only, so the reader can
// be fuzzed on its own.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace card_editing {

// A card file larger than this is refused unread.
inline constexpr qsizetype kMostCardFileBytes = 1024 * 1024;
// The newest version this program writes and reads.
inline constexpr int kCardFileVersion = 1;

// One card row's texts as its five fields hold them, and the absolute path of
// the avatar's picture when the card was saved (empty when its name named no
// file).
struct CardRowTexts {
    QString avatar;
    QString avatarPath;
    QString nickname;
    QString coin;
    QString heat;
    QString reason;
    bool operator==(const CardRowTexts &) const = default;
};

// The six rows, top to bottom.
using CardTexts = std::array<CardRowTexts, 6>;

// The card file's bytes: UTF-8 JSON with the format's name and version.
QByteArray cardFileBytes(const CardTexts &card);

// The texts a card file holds, or why it holds none (one sentence). Keys the
// format does not know are ignored, and a row's missing text is empty.
struct CardFileReading {
    std::optional<CardTexts> card;
    QString whyNot;
};
CardFileReading readCardFile(QByteArrayView bytes);

} // namespace card_editing

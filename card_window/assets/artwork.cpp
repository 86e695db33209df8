// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/assets/artwork.h"

#include <QResource>

namespace card_window {

// Returns the bytes of one built-in PNG, read through QResource, which gives them back
// uncompressed however the resource was stored.
QByteArray artworkBytes(Artwork artwork)
{
    switch (artwork) {
    case Artwork::CardPicture:
        return QResource(":/artwork/card.png").uncompressedData();
    case Artwork::Logo:
        return QResource(":/artwork/logo.png").uncompressedData();
    case Artwork::AppIcon:
        return QResource(":/artwork/app_icon.png").uncompressedData();
    }
    // Reached only for a value outside the enum; callers then get empty bytes, as they would for a
    // missing resource.
    return {};
}

} // namespace card_window

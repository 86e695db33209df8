// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/assets/artwork.h"
#include "card_window/card_fonts.h"

#include <QRgb>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// Every fact about the card window's controls: the layout table of the 69
// controls, and beside it, keyed by layout row, the settings of each kind.
// The static_asserts at the end tie the tables together.

namespace card_window {

enum class ControlKind { Timer, EditBox, TransLabel, PicBox };

// Own: the pointer the control kind shows by itself; Hand: the pointing hand.
enum class Pointer { Own, Hand };

// An event bound beyond those a kind binds by itself: every field's change
// runs the routine of the control it feeds, and the timer's tick keeps the
// title.
enum class BoundEvent { None, LeftPress };

struct Rect {
    int left;
    int top;
    int width;
    int height;
};

// A place in the editing grid below the card: rows 1 to 6 top down, each
// filling the card row of the same number, under the headings of row 0;
// columns 0 to 4 left to right (avatar, nickname, coin, heat, reason).
// Row -1 for a control off the grid.
struct GridPlace {
    int row = -1;
    int column = -1;
};

struct LayoutEntry {
    std::string_view name;
    ControlKind kind;
    std::string_view parent; // empty: the card window
    Rect rect;               // in the parent's client area
    bool shown;
    bool tabStop;
    Pointer pointer;
    BoundEvent boundEvent;
    // A field's label (its text becomes the caption) or picture box (its
    // text names the avatar file); empty for every other kind.
    std::string_view feeds;
    GridPlace grid{};
};

// Client size of the card window and its outer size with frame and title bar.
inline constexpr int kClientWidth = 625;
inline constexpr int kClientHeight = 600;
inline constexpr int kOuterWidth = 631;
inline constexpr int kOuterHeight = 625;

// The card as the copy entry hands it over, from the client origin: the card
// picture's own 630 columns (its box adds 2 of face colour) by its box's height.
inline constexpr int kCardWidth = 630;
inline constexpr int kCardHeight = 344;

// The 69 controls in stacking order: among siblings an earlier entry lies
// above a later one. The coin, heat, reason and avatar fields are numbered
// from the bottom grid row up, the reason labels of card rows 1 and 2 are
// swapped, and the avatar boxes of card rows 4 to 6 run backwards, so only
// the feeds column says which field feeds which control.
inline constexpr std::array<LayoutEntry, 69> kLayout{{
    {"时钟1", ControlKind::Timer, "", {480, 552, 26, 26}, false, false, Pointer::Own, BoundEvent::None, ""},
    {"图片框8", ControlKind::PicBox, "", {536, 528, 64, 64}, true, false, Pointer::Hand, BoundEvent::LeftPress, ""},
    {"透明标签30", ControlKind::TransLabel, "", {360, 352, 32, 16}, true, false, Pointer::Own, BoundEvent::None, "", {0, 4}},
    {"透明标签29", ControlKind::TransLabel, "", {272, 352, 40, 16}, true, false, Pointer::Own, BoundEvent::None, "", {0, 3}},
    {"透明标签28", ControlKind::TransLabel, "", {184, 352, 56, 16}, true, false, Pointer::Own, BoundEvent::None, "", {0, 2}},
    {"透明标签27", ControlKind::TransLabel, "", {96, 352, 32, 16}, true, false, Pointer::Own, BoundEvent::None, "", {0, 1}},
    {"透明标签26", ControlKind::TransLabel, "", {16, 352, 32, 16}, true, false, Pointer::Own, BoundEvent::None, "", {0, 0}},
    {"透明标签25", ControlKind::TransLabel, "", {8, 536, 448, 48}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"编辑框25", ControlKind::EditBox, "", {8, 504, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "图片框5", {6, 0}},
    {"编辑框26", ControlKind::EditBox, "", {8, 480, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "图片框6", {5, 0}},
    {"编辑框27", ControlKind::EditBox, "", {8, 456, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "图片框7", {4, 0}},
    {"编辑框28", ControlKind::EditBox, "", {8, 432, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "图片框4", {3, 0}},
    {"编辑框29", ControlKind::EditBox, "", {8, 408, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "图片框3", {2, 0}},
    {"编辑框30", ControlKind::EditBox, "", {8, 384, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "图片框2", {1, 0}},
    {"图片框5", ControlKind::PicBox, "", {22, 281, 24, 24}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"图片框6", ControlKind::PicBox, "", {22, 244, 24, 24}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"图片框7", ControlKind::PicBox, "", {22, 207, 24, 24}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"图片框4", ControlKind::PicBox, "", {22, 170, 24, 24}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"图片框3", ControlKind::PicBox, "", {22, 133, 24, 24}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"图片框2", ControlKind::PicBox, "图片框1", {22, 96, 24, 24}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"编辑框19", ControlKind::EditBox, "", {352, 504, 250, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签24", {6, 4}},
    {"编辑框20", ControlKind::EditBox, "", {352, 480, 250, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签23", {5, 4}},
    {"编辑框21", ControlKind::EditBox, "", {352, 456, 250, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签22", {4, 4}},
    {"编辑框22", ControlKind::EditBox, "", {352, 432, 250, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签21", {3, 4}},
    {"编辑框23", ControlKind::EditBox, "", {352, 408, 250, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签19", {2, 4}},
    {"编辑框24", ControlKind::EditBox, "", {352, 384, 250, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签20", {1, 4}},
    {"编辑框13", ControlKind::EditBox, "", {264, 504, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签12", {6, 3}},
    {"编辑框14", ControlKind::EditBox, "", {264, 480, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签11", {5, 3}},
    {"编辑框15", ControlKind::EditBox, "", {264, 456, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签10", {4, 3}},
    {"编辑框16", ControlKind::EditBox, "", {264, 432, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签9", {3, 3}},
    {"编辑框17", ControlKind::EditBox, "", {264, 408, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签8", {2, 3}},
    {"编辑框18", ControlKind::EditBox, "", {264, 384, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签7", {1, 3}},
    {"编辑框7", ControlKind::EditBox, "", {176, 504, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签6", {6, 2}},
    {"编辑框8", ControlKind::EditBox, "", {176, 480, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签5", {5, 2}},
    {"编辑框9", ControlKind::EditBox, "", {176, 456, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签4", {4, 2}},
    {"编辑框10", ControlKind::EditBox, "", {176, 432, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签3", {3, 2}},
    {"编辑框11", ControlKind::EditBox, "", {176, 408, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签2", {2, 2}},
    {"编辑框12", ControlKind::EditBox, "", {176, 384, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签1", {1, 2}},
    {"编辑框6", ControlKind::EditBox, "", {88, 504, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签18", {6, 1}},
    {"编辑框5", ControlKind::EditBox, "", {88, 480, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签17", {5, 1}},
    {"编辑框4", ControlKind::EditBox, "", {88, 456, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签16", {4, 1}},
    {"编辑框3", ControlKind::EditBox, "", {88, 432, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签15", {3, 1}},
    {"编辑框2", ControlKind::EditBox, "", {88, 408, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签14", {2, 1}},
    {"编辑框1", ControlKind::EditBox, "", {88, 384, 72, 21}, true, true, Pointer::Own, BoundEvent::None, "透明标签13", {1, 1}},
    {"透明标签13", ControlKind::TransLabel, "", {50, 101, 100, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签14", ControlKind::TransLabel, "", {50, 138, 100, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签15", ControlKind::TransLabel, "", {50, 175, 100, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签16", ControlKind::TransLabel, "", {50, 212, 100, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签17", ControlKind::TransLabel, "", {50, 249, 100, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签18", ControlKind::TransLabel, "", {50, 286, 100, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签19", ControlKind::TransLabel, "", {354, 139, 254, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签20", ControlKind::TransLabel, "", {354, 102, 262, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签21", ControlKind::TransLabel, "", {354, 176, 262, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签22", ControlKind::TransLabel, "", {354, 213, 254, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签23", ControlKind::TransLabel, "", {354, 250, 254, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签24", ControlKind::TransLabel, "", {354, 287, 254, 16}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签7", ControlKind::TransLabel, "", {250, 99, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签8", ControlKind::TransLabel, "", {250, 136, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签9", ControlKind::TransLabel, "", {250, 173, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签10", ControlKind::TransLabel, "", {250, 210, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签11", ControlKind::TransLabel, "", {250, 247, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签12", ControlKind::TransLabel, "", {250, 284, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签4", ControlKind::TransLabel, "", {146, 210, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签5", ControlKind::TransLabel, "", {146, 247, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签6", ControlKind::TransLabel, "", {146, 284, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签3", ControlKind::TransLabel, "", {146, 173, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签2", ControlKind::TransLabel, "", {146, 136, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"透明标签1", ControlKind::TransLabel, "图片框1", {146, 99, 100, 13}, true, false, Pointer::Own, BoundEvent::None, ""},
    {"图片框1", ControlKind::PicBox, "", {0, 0, 632, 344}, true, false, Pointer::Own, BoundEvent::None, ""},
}};


// The row of the named control, or -1.
constexpr int layoutRowOf(std::string_view name)
{
    for (std::size_t row = 0; row < kLayout.size(); ++row) {
        if (kLayout[row].name == name)
            return int(row);
    }
    return -1;
}

namespace detail {

constexpr std::array<int, kLayout.size()> rowsNamedIn(std::string_view LayoutEntry::*column)
{
    std::array<int, kLayout.size()> rows{};
    for (std::size_t row = 0; row < kLayout.size(); ++row)
        rows[row] = layoutRowOf(kLayout[row].*column);
    return rows;
}

} // namespace detail

// For each row, the row of its parent and of the control it feeds, or -1.
inline constexpr std::array<int, kLayout.size()> kParentRows = detail::rowsNamedIn(&LayoutEntry::parent);
inline constexpr std::array<int, kLayout.size()> kFedRows = detail::rowsNamedIn(&LayoutEntry::feeds);

inline constexpr int kGridRows = 6; // below the headings
inline constexpr int kGridColumns = 5;
// The grid's columns by what their fields hold (GridPlace::column).
enum class GridColumn { Avatar, Nickname, Coin, Heat, Reason };

// The row of the control at the grid place, or -1.
constexpr int layoutRowAt(GridPlace place)
{
    for (std::size_t row = 0; row < kLayout.size(); ++row) {
        if (kLayout[row].grid.row == place.row && kLayout[row].grid.column == place.column)
            return int(row);
    }
    return -1;
}

// The row of the field at the card row (0 to 5, top down) and column.
constexpr int fieldRowAt(std::size_t cardRow, GridColumn column)
{
    return layoutRowAt({int(cardRow) + 1, int(column)});
}

// A card row's avatar: the picture box and the field that feeds it.
struct AvatarRow {
    int field;
    int box;
};

namespace detail {

// The avatar column's fields and the boxes they feed, grid row by grid row.
constexpr std::array<AvatarRow, kGridRows> avatarRowsTopDown()
{
    std::array<AvatarRow, kGridRows> rows{};
    for (int gridRow = 1; gridRow <= kGridRows; ++gridRow) {
        const int field = layoutRowAt({gridRow, int(GridColumn::Avatar)});
        rows[std::size_t(gridRow - 1)] = {field, field < 0 ? -1 : kFedRows[std::size_t(field)]};
    }
    return rows;
}

} // namespace detail

// The card's six avatar rows, top to bottom.
inline constexpr std::array<AvatarRow, kGridRows> kAvatarRows = detail::avatarRowsTopDown();

// Whether the layout row is one of the six avatar fields.
constexpr bool isAvatarField(int row)
{
    return std::any_of(kAvatarRows.begin(), kAvatarRows.end(), [row](const AvatarRow &avatar) { return avatar.field == row; });
}


// The controls other code reaches by their role.
inline constexpr int kCardPictureRow = layoutRowOf("图片框1");
inline constexpr int kHelpLabelRow = layoutRowOf("透明标签25"); // filled by the title keeper

struct TimerSettings {
    int row;
    int requestedPeriodMs;
};

inline constexpr std::array<TimerSettings, 1> kTimerSettings{{
    {layoutRowOf("时钟1"), 1},
}};

inline constexpr QRgb kOrange = qRgb(255, 128, 64);
inline constexpr QRgb kGrey = qRgb(128, 128, 128);
inline constexpr QRgb kBlack = qRgb(0, 0, 0);

struct LabelSettings {
    int row;
    std::u16string_view caption; // at start
    CardFace face;
    QRgb textColor;
};

// The help label starts empty because the title keeper fills it.
inline constexpr std::array<LabelSettings, 30> kLabelSettings{{
    {layoutRowOf("透明标签1"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签2"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签3"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签4"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签5"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签6"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签7"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签8"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签9"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签10"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签11"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签12"), u"+ 9999", CardFace::YaHei, kOrange},
    {layoutRowOf("透明标签13"), u"人物一", CardFace::Default, kBlack},
    {layoutRowOf("透明标签14"), u"人物二", CardFace::Default, kBlack},
    {layoutRowOf("透明标签15"), u"人物三", CardFace::Default, kBlack},
    {layoutRowOf("透明标签16"), u"人物四", CardFace::Default, kBlack},
    {layoutRowOf("透明标签17"), u"人物五", CardFace::Default, kBlack},
    {layoutRowOf("透明标签18"), u"人物六", CardFace::Default, kBlack},
    {layoutRowOf("透明标签19"), u"二", CardFace::SimSun, kGrey},
    {layoutRowOf("透明标签20"), u"一", CardFace::SimSun, kGrey},
    {layoutRowOf("透明标签21"), u"三", CardFace::SimSun, kGrey},
    {layoutRowOf("透明标签22"), u"四", CardFace::SimSun, kGrey},
    {layoutRowOf("透明标签23"), u"五", CardFace::SimSun, kGrey},
    {layoutRowOf("透明标签24"), u"六", CardFace::SimSun, kGrey},
    {layoutRowOf("透明标签25"), u"", CardFace::YaHei, kBlack},
    {layoutRowOf("透明标签26"), u"图标", CardFace::YaHei, kBlack},
    {layoutRowOf("透明标签27"), u"昵称", CardFace::YaHei, kBlack},
    {layoutRowOf("透明标签28"), u"Qarnelo币", CardFace::YaHei, kBlack},
    {layoutRowOf("透明标签29"), u"热心值", CardFace::YaHei, kBlack},
    {layoutRowOf("透明标签30"), u"理由", CardFace::YaHei, kBlack},
}};

// NaturalSize: 1:1 from the top-left corner; Stretched: to the whole box,
// aspect ratio aside.
enum class DisplayMode { NaturalSize = 0, Stretched = 1 };

struct BoxSettings {
    int row;
    DisplayMode displayMode;
    std::optional<Artwork> picture; // at start
};

inline constexpr std::array<BoxSettings, 8> kBoxSettings{{
    {layoutRowOf("图片框1"), DisplayMode::NaturalSize, Artwork::CardPicture},
    {layoutRowOf("图片框2"), DisplayMode::Stretched, std::nullopt},
    {layoutRowOf("图片框3"), DisplayMode::Stretched, std::nullopt},
    {layoutRowOf("图片框4"), DisplayMode::Stretched, std::nullopt},
    {layoutRowOf("图片框5"), DisplayMode::Stretched, std::nullopt},
    {layoutRowOf("图片框6"), DisplayMode::Stretched, std::nullopt},
    {layoutRowOf("图片框7"), DisplayMode::Stretched, std::nullopt},
    {layoutRowOf("图片框8"), DisplayMode::Stretched, Artwork::Logo},
}};

// The settings a companion table gives the row, or null.
template <typename Settings, std::size_t count>
constexpr const Settings *settingsOf(const std::array<Settings, count> &table, int row)
{
    const auto found =
        std::find_if(table.begin(), table.end(), [row](const Settings &settings) { return settings.row == row; });
    return found == table.end() ? nullptr : &*found;
}

namespace detail {

constexpr bool namesAreUnique()
{
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        for (std::size_t j = i + 1; j < kLayout.size(); ++j) {
            if (kLayout[i].name == kLayout[j].name)
                return false;
        }
    }
    return true;
}

// Controls are created from the last entry to the first, so a parent must
// stand later in the table than its children.
constexpr bool parentsCreatedFirst()
{
    for (std::size_t row = 0; row < kLayout.size(); ++row) {
        if (!kLayout[row].parent.empty() && kParentRows[row] <= int(row))
            return false;
    }
    return true;
}

// Every field feeds one label or picture box, no control is fed by two
// fields, and nothing but a field feeds anything.
constexpr bool everyFieldFeedsOneControl()
{
    for (std::size_t row = 0; row < kLayout.size(); ++row) {
        const int fed = kFedRows[row];
        if (kLayout[row].kind != ControlKind::EditBox) {
            if (!kLayout[row].feeds.empty())
                return false;
            continue;
        }
        if (fed < 0)
            return false;
        const ControlKind fedKind = kLayout[std::size_t(fed)].kind;
        if (fedKind != ControlKind::TransLabel && fedKind != ControlKind::PicBox)
            return false;
        if (std::count(kFedRows.begin(), kFedRows.end(), fed) != 1)
            return false;
    }
    return true;
}

// Each grid place holds one control: a heading label in row 0, a field in
// rows 1 to 6; every field has a place; and the places follow the geometry,
// rows downward and columns rightward.
constexpr bool gridIsWhole()
{
    for (int gridRow = 0; gridRow <= kGridRows; ++gridRow) {
        for (int column = 0; column < kGridColumns; ++column) {
            const int row = layoutRowAt({gridRow, column});
            const auto places = std::count_if(kLayout.begin(), kLayout.end(), [&](const LayoutEntry &e) {
                return e.grid.row == gridRow && e.grid.column == column;
            });
            if (row < 0 || places != 1)
                return false;
            const LayoutEntry &entry = kLayout[std::size_t(row)];
            if (entry.kind != (gridRow == 0 ? ControlKind::TransLabel : ControlKind::EditBox))
                return false;
            if (column > 0 && kLayout[std::size_t(layoutRowAt({gridRow, column - 1}))].rect.left >= entry.rect.left)
                return false;
            if (gridRow > 0 && kLayout[std::size_t(layoutRowAt({gridRow - 1, column}))].rect.top >= entry.rect.top)
                return false;
        }
    }
    return std::all_of(kLayout.begin(), kLayout.end(), [](const LayoutEntry &e) {
        return (e.kind == ControlKind::EditBox) == (e.grid.row >= 1)
            && (e.grid.row == -1 || (e.grid.row <= kGridRows && e.grid.column >= 0 && e.grid.column < kGridColumns));
    });
}

constexpr int countOf(ControlKind kind)
{
    return int(std::count_if(kLayout.begin(), kLayout.end(), [kind](const LayoutEntry &e) { return e.kind == kind; }));
}

// Every row of the kind has exactly one row of settings in the table, and the
// table has no other rows.
template <typename Settings, std::size_t count>
constexpr bool settingsCoverKind(const std::array<Settings, count> &table, ControlKind kind)
{
    if (int(count) != countOf(kind))
        return false;
    for (std::size_t row = 0; row < kLayout.size(); ++row) {
        const auto rows = std::count_if(table.begin(), table.end(),
                                        [row](const Settings &settings) { return settings.row == int(row); });
        if (rows != (kLayout[row].kind == kind ? 1 : 0))
            return false;
    }
    return true;
}

} // namespace detail

static_assert(detail::namesAreUnique());
static_assert(detail::parentsCreatedFirst());
static_assert(detail::everyFieldFeedsOneControl());
static_assert(detail::gridIsWhole());
static_assert(detail::countOf(ControlKind::EditBox) == 30);
static_assert(detail::countOf(ControlKind::TransLabel) == 30);
static_assert(detail::countOf(ControlKind::PicBox) == 8);
static_assert(detail::countOf(ControlKind::Timer) == 1);
static_assert(detail::settingsCoverKind(kTimerSettings, ControlKind::Timer));
static_assert(detail::settingsCoverKind(kLabelSettings, ControlKind::TransLabel));
static_assert(detail::settingsCoverKind(kBoxSettings, ControlKind::PicBox));
static_assert(std::count_if(kFedRows.begin(), kFedRows.end(), [](int fed) {
                  return fed >= 0 && kLayout[std::size_t(fed)].kind == ControlKind::PicBox;
              }) == int(kAvatarRows.size()));
static_assert(std::all_of(kAvatarRows.begin(), kAvatarRows.end(), [](const AvatarRow &row) {
    return row.box >= 0 && kLayout[std::size_t(row.box)].kind == ControlKind::PicBox;
}));
static_assert(kLayout[std::size_t(kAvatarRows.front().box)].name == "图片框2");
static_assert(kLayout[std::size_t(kAvatarRows.back().box)].name == "图片框5");
static_assert(kLayout[std::size_t(fieldRowAt(0, GridColumn::Avatar))].name == "编辑框30");
static_assert(kLayout[std::size_t(fieldRowAt(0, GridColumn::Reason))].name == "编辑框24");
static_assert(kLayout[std::size_t(fieldRowAt(5, GridColumn::Coin))].name == "编辑框7");
static_assert(int(GridColumn::Reason) + 1 == kGridColumns);
static_assert(kLayout[std::size_t(kCardPictureRow)].kind == ControlKind::PicBox);
static_assert(kLayout[std::size_t(kHelpLabelRow)].kind == ControlKind::TransLabel);

} // namespace card_window

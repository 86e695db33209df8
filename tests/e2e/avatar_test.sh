# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# An avatar typed by name: a PNG lying beside the program shows in the 24 x 24
# avatar of card row 1, and one more letter empties it again; so it does for a
# copy of the program in a folder whose name is not UTF-8.
source "$(dirname "$0")/desktop.sh"

# 32 x 32, every pixel RGB (200, 30, 50).
avatar_png='iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAAKklEQVR42mM4IWdEU8QwasGoBaMWjFowasGoBaMWjFowasGoBaMWDBULAPInYD1jOU9wAAAAAElFTkSuQmCC'
avatar_colour='#c81e32'
avatar_name="e2e-avatar-$$.png"
beside_program "$avatar_name" "$avatar_png"

start_desktop 1920x1080
open_card_window
empty=$(avatar_colours)
[ "$(wc -l <<<"$empty")" = 1 ] || fail "the empty avatar is not one plain colour: $empty"

echo "-- the name of a PNG beside the program shows it"
type_avatar_name 1 "$avatar_name"
shown=$(avatar_colours)
[ "$shown" = "$avatar_colour" ] || fail "the avatar shows $(tr '\n' ' ' <<<"$shown")instead of $avatar_colour"

echo "-- one more letter empties it"
xdotool type "x"
sleep 0.5
[ "$(avatar_colours)" = "$empty" ] || fail "the avatar shows $(avatar_colours | tr '\n' ' ')after one more letter"

close_with_escape

echo "-- a copy of the program in a folder named with the Latin-1 bytes of café"
folder="$E2E_TMP/caf"$'\xe9'
mkdir "$folder"
cp "$RATING_CARD" "$folder/rating-card"
RATING_CARD="$folder/rating-card"
beside_program "$avatar_name" "$avatar_png"
open_card_window
type_avatar_name 1 "$avatar_name"
shown=$(avatar_colours)
[ "$shown" = "$avatar_colour" ] || fail "in the non-UTF-8 folder the avatar shows $(tr '\n' ' ' <<<"$shown")instead of $avatar_colour"
[ "$(readlink "/proc/$APP_PID/cwd")" = "$folder" ] || fail "the current directory is not the program's folder"
close_with_escape
echo "passed"

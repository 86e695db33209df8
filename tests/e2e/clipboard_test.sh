# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Copying the card: after a card row is composed with real keystrokes, a
# right-click on the card and its one menu entry put a 630 x 344 PNG on the
# clipboard that another client (xclip) reads while the program, the owner,
# still runs. Its pixels are the screen's pixels of the card, and past the
# window's right edge the card picture's own.
source "$(dirname "$0")/desktop.sh"

card_picture="$(dirname "$0")/../../card_window/assets/card.png"
# 32 x 32, every pixel RGB (200, 30, 50).
avatar_png='iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAAKklEQVR42mM4IWdEU8QwasGoBaMWjFowasGoBaMWjFowasGoBaMWDBULAPInYD1jOU9wAAAAAElFTkSuQmCC'
avatar_name="e2e-avatar-$$.png"
beside_program "$avatar_name" "$avatar_png"

start_desktop 1920x1080
open_card_window

# type_into LEFT TOP TEXT: clicks into the field at that place of the window
# and types the text.
type_into() {
  xdotool mousemove $((x + $1 + 20)) $((y + $2 + 10)) click 1
  xdotool type --delay 30 "$3"
}
echo "-- composing card row 1"
type_into 8 384 "$avatar_name"
type_into 88 384 "Tester"
type_into 176 384 "+ 88"
type_into 264 384 "+ 7"
type_into 352 384 "thanks & more"
for _ in $(seq 100); do
  [ "$(avatar_colours)" = '#c81e32' ] && break
  sleep 0.05
done
[ "$(avatar_colours)" = '#c81e32' ] || fail "the avatar did not show"
sleep 0.3
"$SCREEN_PIXELS" "$x" "$y" 625 344 >"$E2E_TMP/screen.txt"

echo "-- right-click on the card and take the entry"
xdotool mousemove $((x + 300)) $((y + 40)) click 3
menu=
for _ in $(seq 100); do
  menu=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$window" | head -n1 || true)
  [ -n "$menu" ] && break
  sleep 0.05
done
[ -n "$menu" ] || fail "no menu appeared"
# The copy entry is the first of the menu's four, so an eighth down is on it.
read -r menu_x menu_y menu_width menu_height <<<"$(client_geometry "$menu")"
xdotool mousemove $((menu_x + menu_width / 2)) $((menu_y + menu_height / 8)) click 1

echo "-- xclip reads a 630 x 344 PNG while the program runs"
for _ in $(seq 100); do
  timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png && break
  sleep 0.05
done
timeout 10 xclip -selection clipboard -t image/png -o >"$E2E_TMP/card.png" || fail "xclip could not read image/png"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
# Width and height of the PNG header, big-endian, at byte 16.
size=$(od -An -tx1 -j16 -N8 "$E2E_TMP/card.png" | tr -d ' \n')
[ "$size" = 0000027600000158 ] || fail "the PNG is not 630 x 344: header $size"

echo "-- its pixels are the card's"
"$SCREEN_PIXELS" 0 0 625 344 "$E2E_TMP/card.png" >"$E2E_TMP/copied.txt" || fail "the PNG cannot be read"
cmp -s "$E2E_TMP/screen.txt" "$E2E_TMP/copied.txt" ||
  fail "$(paste -d ' ' "$E2E_TMP/screen.txt" "$E2E_TMP/copied.txt" | awk '$1 != $2' | wc -l) pixels differ from the screen"
cmp -s <("$SCREEN_PIXELS" 625 0 5 344 "$card_picture") <("$SCREEN_PIXELS" 625 0 5 344 "$E2E_TMP/card.png") ||
  fail "past the window's edge the copy is not the card picture"

close_with_escape
echo "passed"

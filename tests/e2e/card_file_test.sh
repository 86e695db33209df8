# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# A card kept in a file, through the real keys, menu and dialogs: a typed card
# saved with Ctrl+Shift+S (the suffix added), the window closed, the program
# started with the card file as a file manager starts it, showing the same
# card; Ctrl+Z in a field takes the opened text back. The card menu's
# "打开卡片文件…" with a bad file shows "打开失败" and changes nothing; Ctrl+O
# and a drag from a second program open good ones.
source "$(dirname "$0")/desktop.sh"

# 4 x 4, two frames of 60 s: RGB (200, 30, 50), then RGB (30, 50, 200); the
# first one stays on the screen while the test runs.
avatar_gif='R0lGODlhBAAEAPAAAMgeMh4yyCH5BABwFwAALAAAAAAEAAQAAAIEhI8JBQAh+QQAcBcAACwAAAAABAAEAAACBIyPGQUAOw=='
avatar_name="e2e-card-file-$$.gif"
beside_program "$avatar_name" "$avatar_gif"

# card_file PATH ROW2_NICKNAME: a card file whose only text is row 2's nickname.
card_file() {
  printf '{"format": "rating-card", "version": 1, "rows": [{}, {"nickname": "%s"}, {}, {}, {}, {}]}\n' "$2" >"$1"
}

card_pixels() {
  "$SCREEN_PIXELS" "$x" "$y" 625 344
}

# The nickname label of card row $1.
nickname_pixels() {
  "$SCREEN_PIXELS" $((x + 50)) $((y + 101 + 37 * ($1 - 1))) 100 16
}

# wait_for_avatar COLOUR: row 1's avatar shows only that colour.
wait_for_avatar() {
  for _ in $(seq 100); do
    [ "$(avatar_colours)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "row 1's avatar shows $(avatar_colours | tr '\n' ' ') instead of $1"
}

# answer_dialog TITLE PATH: types the path into the dialog of that title.
answer_dialog() {
  local dialog
  dialog=$(wait_for_window "$1")
  focus_window "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
}

start_desktop 1920x1080
open_card_window

echo "-- a typed card saved with Ctrl+Shift+S; the suffix is added"
xdotool mousemove $((x + 108)) $((y + 394)) click 1
xdotool type --delay 30 "Keeper"
xdotool mousemove $((x + 200)) $((y + 394)) click 1
xdotool type --delay 30 "+ 42"
type_avatar_name 1 "$avatar_name"
wait_for_avatar '#c81e32'
card_pixels >"$E2E_TMP/typed.txt"
focus_window "$window"
xdotool key ctrl+shift+s
answer_dialog "保存卡片文件" "$E2E_TMP/mine"
wait_for_file "$E2E_TMP/mine.ratingcard"
grep -q '"nickname": "Keeper"' "$E2E_TMP/mine.ratingcard" || fail "the card file lacks the nickname"
focus_window "$window"
close_with_escape

echo "-- started with the card file, the window shows the same card"
launch "$RATING_CARD" "$E2E_TMP/mine.ratingcard"
window=$(wait_for_window)
read -r x y _ _ <<<"$(client_geometry "$window")"
focus_window "$window"
wait_for_avatar '#c81e32'
card_pixels >"$E2E_TMP/reopened.txt"
cmp -s "$E2E_TMP/typed.txt" "$E2E_TMP/reopened.txt" || fail "the reopened card differs from the saved one"

echo "-- Ctrl+Z in the nickname field takes the opened text back, Ctrl+Shift+Z brings it again"
nickname_pixels 1 >"$E2E_TMP/opened-name.txt"
xdotool mousemove $((x + 108)) $((y + 394)) click 1
xdotool key ctrl+z
sleep 0.3
nickname_pixels 1 | cmp -s - "$E2E_TMP/opened-name.txt" && fail "Ctrl+Z left the opened nickname"
xdotool key ctrl+shift+z
sleep 0.3
nickname_pixels 1 | cmp -s - "$E2E_TMP/opened-name.txt" || fail "Ctrl+Shift+Z did not bring the nickname back"

echo "-- the card menu's 打开卡片文件… with a bad file says why and changes nothing"
printf 'not a card\n' >"$E2E_TMP/bad.ratingcard"
card_pixels >"$E2E_TMP/before.txt"
xdotool mousemove $((x + 300)) $((y + 40)) click 3
sleep 0.5
# From nothing chosen, Up chooses the last entry.
xdotool key Up Return
answer_dialog "打开卡片文件" "$E2E_TMP/bad.ratingcard"
box=$(wait_for_window "打开失败")
focus_window "$box"
xdotool key Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^打开失败$' >/dev/null 2>&1 || break
  sleep 0.05
done
card_pixels | cmp -s - "$E2E_TMP/before.txt" || fail "the bad card file changed the card"

echo "-- Ctrl+O opens a good one"
card_file "$E2E_TMP/second.ratingcard" "Opened"
nickname_pixels 2 >"$E2E_TMP/row2.txt"
focus_window "$window"
xdotool key ctrl+o
answer_dialog "打开卡片文件" "$E2E_TMP/second.ratingcard"
sleep 0.5
nickname_pixels 2 | cmp -s - "$E2E_TMP/row2.txt" && fail "Ctrl+O left row 2's nickname"
[ "$(avatar_colours)" != '#c81e32' ] || fail "the opened card kept row 1's avatar"

echo "-- a card file dragged from a second program onto the card opens"
card_file "$E2E_TMP/dragged.ratingcard" "Dragged"
nickname_pixels 2 >"$E2E_TMP/row2.txt"
drag_to 300 40 "$E2E_TMP/dragged.ratingcard"
[ "$dropped" = copied ] || fail "the drop was $dropped"
sleep 0.3
nickname_pixels 2 | cmp -s - "$E2E_TMP/row2.txt" && fail "the dropped card file left row 2's nickname"

focus_window "$window"
close_with_escape
echo "passed"

# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Pictures from outside the program's folder: a real drag from a second
# program (drag_source, as a file manager) onto the avatar field of card
# row 1, onto the card avatar of row 2 and onto the nickname field of row 5,
# a web address refused on row 4, "选择图片…" through the real file dialog
# for row 3, reached by keyboard, and a file copied as GNOME's file manager
# copies it pasted into the avatar field of row 6. Each accepted file shows
# on its row at once.
source "$(dirname "$0")/desktop.sh"

# 32 x 32 pictures of one colour each, in a folder away from the program's.
pictures="$E2E_TMP/pictures"
mkdir -p "$pictures"
base64 -d >"$pictures/red.png" <<<'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAAKklEQVR42mM4IWdEU8QwasGoBaMWjFowasGoBaMWjFowasGoBaMWDBULAPInYD1jOU9wAAAAAElFTkSuQmCC'
base64 -d >"$pictures/green.png" <<<'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAAKklEQVR42mOQW2BDU8QwasGoBaMWjFowasGoBaMWjFowasGoBaMWDBULAHdh6C4jQkXkAAAAAElFTkSuQmCC'
base64 -d >"$pictures/blue.png" <<<'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAAKklEQVR42mPQsLlEU8QwasGoBaMWjFowasGoBaMWjFowasGoBaMWDBULAJyE2D3SaFc7AAAAAElFTkSuQmCC'
red='#c81e32'
green='#1ea03c'
blue='#283cd2'

start_desktop 1920x1080
open_card_window
empty=$("$SCREEN_PIXELS" $((x + 22)) $((y + 96)) 1 1)

# row_colours ROW: the distinct colours of card row ROW's avatar.
row_colours() {
  "$SCREEN_PIXELS" $((x + 22)) $((y + 96 + 37 * ($1 - 1))) 24 24 | sort -u
}

# expect_row ROW COLOUR: waits up to 5 seconds for the avatar to show it.
expect_row() {
  for _ in $(seq 100); do
    [ "$(row_colours "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  # Tells a drop that never arrived from a load that failed.
  echo "the field of row $1 has $("$SCREEN_PIXELS" $((x + 10)) $((y + 386 + 24 * ($1 - 1))) 68 17 | grep -vc '#ffffff') inked pixels" >&2
  fail "row $1 shows $(row_colours "$1" | tr '\n' ' ') instead of $2"
}

echo "-- a file dragged onto the avatar field of row 1"
drag_to 44 394 "$pictures/red.png"
[ "$dropped" = copied ] || fail "the field did not take the file: '$dropped'"
expect_row 1 "$red"

echo "-- a file dragged onto the card avatar of row 2"
drag_to 34 145 "$pictures/green.png"
[ "$dropped" = copied ] || fail "the card avatar did not take the file: '$dropped'"
expect_row 2 "$green"

echo "-- a file dragged onto the nickname field of row 5 goes to its avatar"
drag_to 124 490 "$pictures/blue.png"
[ "$dropped" = copied ] || fail "the nickname field did not take the file: '$dropped'"
expect_row 5 "$blue"

echo "-- a web address is refused"
drag_to 44 466 "https://example.org/a.png"
[ "$dropped" = refused ] || fail "the web address was taken: '$dropped'"
[ "$(row_colours 4)" = "$empty" ] || fail "row 4 changed"

echo "-- 选择图片… through the real dialog, by keyboard alone"
focus_window "$window"
xdotool mousemove $((x + 44)) $((y + 394 + 48)) click 1
xdotool key Menu
sleep 0.5
xdotool key Down Return
dialog=$(wait_for_window "选择头像图片")
focus_window "$dialog"
xdotool key ctrl+a
xdotool type --delay 20 "$pictures/blue.png"
xdotool key Return
expect_row 3 "$blue"
expect_row 1 "$red"

echo "-- a copied file pasted into the avatar field of row 6"
focus_window "$window"
printf 'copy\nfile://%s' "$pictures/green.png" | xclip -selection clipboard -t x-special/gnome-copied-files
xdotool mousemove $((x + 44)) $((y + 514)) click 1
xdotool key ctrl+v
expect_row 6 "$green"

focus_window "$window"
close_with_escape
echo "passed"

# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The same 16000 x 4000 PNG named in all six rows shows in each 24 x 24
# avatar while the program keeps only what the avatars draw, and clearing
# the rows gives the memory back.
source "$(dirname "$0")/desktop.sh"

colour='#1ea03c'
name="e2e-huge-$$.png"
path="$(dirname "$RATING_CARD")/$name"
BESIDE_PROGRAM+=("$path")
ppmmake "$colour" 16000 4000 | pnmtopng >"$path"

# row_colours ROW: the distinct colours of card row ROW's avatar.
row_colours() {
  "$SCREEN_PIXELS" $((x + 22)) $((y + 96 + 37 * ($1 - 1))) 24 24 | sort -u
}

# expect_row ROW COLOURS: waits up to 20 seconds for the avatar to show them.
expect_row() {
  for _ in $(seq 400); do
    [ "$(row_colours "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "row $1 shows $(row_colours "$1" | tr '\n' ' ') instead of $2"
}

# resident_mib: the program's resident memory.
resident_mib() {
  awk '/^VmRSS:/ { print int($2 / 1024) }' "/proc/$APP_PID/status"
}

start_desktop 1920x1080
open_card_window
empty=$(row_colours 1)
sleep 1
start=$(resident_mib)

echo "-- the name in all six rows shows the picture in each"
for row in 1 2 3 4 5 6; do
  type_avatar_name "$row" "$name"
done
for row in 1 2 3 4 5 6; do
  expect_row "$row" "$colour"
done
shown=$(resident_mib)
echo "resident: ${start} MiB at the start, ${shown} MiB with six rows shown"
((shown - start <= 150)) || fail "six shown rows hold $((shown - start)) MiB"

echo "-- clearing the rows empties them and gives the memory back"
for row in 1 2 3 4 5 6; do
  xdotool mousemove $((x + 44)) $((y + 394 + 24 * (row - 1))) click 1
  xdotool key ctrl+a BackSpace
done
for row in 1 2 3 4 5 6; do
  expect_row "$row" "$empty"
done
sleep 0.5
cleared=$(resident_mib)
echo "resident: ${cleared} MiB with the rows cleared"
((cleared - start <= 40)) || fail "cleared rows still hold $((cleared - start)) MiB"

close_with_escape
echo "passed"

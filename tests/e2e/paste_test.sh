# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Pasting a text with line breaks or tabs into the nickname field of card row
# 2, from the clipboard with Ctrl+V and from the X selection with the middle
# button: each break or tab becomes one space, so the nickname label shows the
# same pixels as after typing the text with spaces.
source "$(dirname "$0")/desktop.sh"

start_desktop 1280x1024
open_card_window

# 透明标签14, the nickname label of card row 2, and 编辑框2, its field.
label_pixels() { "$SCREEN_PIXELS" $((x + 50)) $((y + 138)) 100 16 | md5sum; }
field_x=$((x + 88 + 36))
field_y=$((y + 408 + 10))

xdotool mousemove "$field_x" "$field_y" click 1
xdotool type --delay 50 "ab cd"
sleep 0.3
typed=$(label_pixels)

# paste_and_compare NAME: the label after the paste must equal the typed one.
paste_and_compare() {
  sleep 0.3
  [ "$(label_pixels)" = "$typed" ] || fail "$1: the nickname label differs from the typed text"
}

echo "-- Ctrl+V of a text with CR LF"
printf 'ab\r\ncd' | xclip -selection clipboard
xdotool key ctrl+a ctrl+v
paste_and_compare "CR LF"

echo "-- Ctrl+V of a text with LF"
printf 'ab\ncd' | xclip -selection clipboard
xdotool key ctrl+a ctrl+v
paste_and_compare "LF"

echo "-- Ctrl+V of two cells copied from a spreadsheet row"
printf 'ab\tcd\n' | xclip -selection clipboard
xdotool key ctrl+a ctrl+v BackSpace
paste_and_compare "tab"

echo "-- middle button with CR in the X selection"
xdotool key ctrl+a BackSpace
printf 'ab\rcd' | xclip -selection primary
xdotool mousemove "$field_x" "$field_y" click 2
paste_and_compare "CR"

close_with_escape
echo "PASS"

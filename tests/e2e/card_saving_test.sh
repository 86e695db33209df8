# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Saving the card through the real dialog, by keyboard: Ctrl+S on a still
# card writes a PNG whose pixels are the screen's card; with an animated
# avatar the dialog proposes a GIF, whose first frame read back is the
# screen's card; a save into a folder that not even root may write shows the
# "保存失败" box and leaves nothing there.
source "$(dirname "$0")/desktop.sh"

# 4 x 4, two frames of 60 s: RGB (200, 30, 50), then RGB (30, 50, 200); the
# first one stays on the screen while the test runs.
avatar_gif='R0lGODlhBAAEAPAAAMgeMh4yyCH5BABwFwAALAAAAAAEAAQAAAIEhI8JBQAh+QQAcBcAACwAAAAABAAEAAACBIyPGQUAOw=='
avatar_name="e2e-avatar-$$.gif"
beside_program "$avatar_name" "$avatar_gif"

# A folder made immutable, which root cannot write either; where the file
# system has no such flag, /sys, where nobody may create a file.
locked="$E2E_TMP/locked"
mkdir "$locked"
if ! chattr +i "$locked" 2>/dev/null || touch "$locked/probe" 2>/dev/null; then
  rm -f "$locked/probe"
  locked=/sys
fi
unlock() {
  [ "$locked" = /sys ] || chattr -i "$locked" 2>/dev/null || true
  stop_desktop
}
trap unlock EXIT

start_desktop 1920x1080
open_card_window

# save_as PATH: Ctrl+S, then the path typed into the save dialog.
save_as() {
  focus_window "$window"
  xdotool key ctrl+s
  local dialog
  dialog=$(wait_for_window "保存卡片图片")
  focus_window "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
}

# pixels_off SCREEN FILE: how many pixels differ by more than 8 in a channel.
pixels_off() {
  paste -d ' ' "$1" "$2" | awk '
    function digit(c) { return index("0123456789abcdef", c) - 1 }
    function channel(colour, at) { return 16 * digit(substr(colour, at, 1)) + digit(substr(colour, at + 1, 1)) }
    { far = 0
      for (at = 2; at <= 6; at += 2) {
        d = channel($1, at) - channel($2, at)
        if (d > 8 || d < -8) far = 1
      }
      count += far }
    END { print count + 0 }'
}

echo "-- a still card saved as PNG"
xdotool mousemove $((x + 108)) $((y + 394)) click 1
xdotool type --delay 30 "Saver"
sleep 0.3
"$SCREEN_PIXELS" "$x" "$y" 625 344 >"$E2E_TMP/screen.txt"
save_as "$E2E_TMP/card.png"
wait_for_file "$E2E_TMP/card.png"
sleep 0.3
"$SCREEN_PIXELS" 0 0 625 344 "$E2E_TMP/card.png" >"$E2E_TMP/png.txt" || fail "the PNG cannot be read"
cmp -s "$E2E_TMP/screen.txt" "$E2E_TMP/png.txt" ||
  fail "$(pixels_off "$E2E_TMP/screen.txt" "$E2E_TMP/png.txt") pixels of the PNG differ from the screen"

echo "-- an animated card saved as GIF, the type proposed"
type_avatar_name 1 "$avatar_name"
[ "$(avatar_colours)" = '#c81e32' ] || fail "the avatar does not show its first frame"
"$SCREEN_PIXELS" "$x" "$y" 625 344 >"$E2E_TMP/screen.txt"
# Only the folder is typed: the dialog's proposed name keeps its extension.
save_as "$E2E_TMP/card"
wait_for_file "$E2E_TMP/card.gif"
sleep 0.3
[ "$(head -c 6 "$E2E_TMP/card.gif")" = GIF89a ] || fail "card.gif is no GIF"
grep -qa NETSCAPE2.0 "$E2E_TMP/card.gif" || fail "the GIF does not loop"
"$SCREEN_PIXELS" 0 0 625 344 "$E2E_TMP/card.gif" >"$E2E_TMP/gif.txt" || fail "the GIF cannot be read"
cmp -s <("$SCREEN_PIXELS" 22 96 24 24 "$E2E_TMP/card.gif") <("$SCREEN_PIXELS" $((x + 22)) $((y + 96)) 24 24) ||
  fail "the GIF's avatar is not the screen's"
# The rest went through a palette of 256 colours.
off=$(pixels_off "$E2E_TMP/screen.txt" "$E2E_TMP/gif.txt")
((off < 625 * 344 / 100)) || fail "$off pixels of the GIF's first frame are off by more than 8"

echo "-- a save into $locked fails with the box and leaves nothing"
before=$(ls -A "$locked")
save_as "$locked/card.png"
box=$(wait_for_window "保存失败")
focus_window "$box"
xdotool key Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^保存失败$' >/dev/null 2>&1 || break
  sleep 0.05
done
[ "$(ls -A "$locked")" = "$before" ] || fail "the failed save left a file"

focus_window "$window"
close_with_escape
echo "passed"

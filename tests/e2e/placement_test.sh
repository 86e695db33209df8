# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Where the window opens on desktops people set up: centred on the primary
# monitor when it is not the top-left one, and placed by the program (on X11
# through XWayland) on a Wayland session.
source "$(dirname "$0")/desktop.sh"

# expect_frame_at X Y [VARIABLE=VALUE...]: the program, started in that
# environment, shows its frame's top-left corner at (X, Y).
expect_frame_at() {
  local want_x=$1 want_y=$2
  shift 2
  launch env "$@" "$RATING_CARD"
  window=$(wait_for_window)
  read -r x y _ _ <<<"$(client_geometry "$window")"
  read -r left _ top _ <<<"$(frame_extents "$window")"
  echo "frame at ($((x - left)), $((y - top)))"
  [ "$((x - left))" = "$want_x" ] && [ "$((y - top))" = "$want_y" ] ||
    fail "frame at ($((x - left)), $((y - top))), expected ($want_x, $want_y)"
  focus_window "$window"
  close_with_escape
}

# two_monitors PRIMARY: a 1280 x 1024 monitor "left" at (0, 200) and a
# 1920 x 1080 monitor "right" at (1280, 0); PRIMARY names the primary one.
two_monitors() {
  start_desktop 3200x1224
  local left=left right=right
  [ "$1" = left ] && left="*left" || right="*right"
  xrandr --setmonitor "$left" 1280/338x1024/270+0+200 none >/dev/null
  xrandr --setmonitor "$right" 1920/508x1080/286+1280+0 none >/dev/null
}

echo "-- primary monitor right of the other, at (1280, 0)"
two_monitors right
expect_frame_at 1924 227

echo "-- primary monitor left of the other and lower, at (0, 200)"
two_monitors left
expect_frame_at 324 399

echo "-- a Wayland session with XWayland runs on X11 and centres the window"
start_desktop 1920x1080
# No compositor answers at this name: only the X11 display can show the window.
expect_frame_at 644 227 -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-e2e-none

echo "passed"

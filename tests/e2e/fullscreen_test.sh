# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Fullscreen and maximize requests through the window manager leave the fixed
# window where and as it was, title bar included.
source "$(dirname "$0")/desktop.sh"

start_desktop 1920x1080
launch "$RATING_CARD"
window=$(wait_for_window)
sleep 0.3
before="$(client_geometry "$window") / $(frame_extents "$window")"
echo "before: $before"

for request in fullscreen maximized_vert,maximized_horz; do
  echo "-- wmctrl -b add,$request"
  wmctrl -i -r "$window" -b add,$request
  sleep 1
  after="$(client_geometry "$window") / $(frame_extents "$window")"
  echo "after: $after"
  [ "$after" = "$before" ] || fail "the $request request moved or resized the window: $after, was $before"
  xprop -id "$window" _NET_WM_STATE | grep -Eq 'FULLSCREEN|MAXIMIZED' && fail "the window stays in the $request state"
done

focus_window "$window"
close_with_escape
echo "passed"

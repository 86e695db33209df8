# A fullscreen request through the window manager leaves the fixed window
# where and as it was, title bar included.
source "$(dirname "$0")/desktop.sh"

start_desktop 1920x1080
launch "$RATING_CARD"
window=$(wait_for_window)
sleep 0.3
before="$(client_geometry "$window") / $(frame_extents "$window")"
echo "before: $before"

echo "-- wmctrl -b add,fullscreen"
wmctrl -i -r "$window" -b add,fullscreen
sleep 1
after="$(client_geometry "$window") / $(frame_extents "$window")"
echo "after: $after"
[ "$after" = "$before" ] || fail "the fullscreen request moved or resized the window: $after, was $before"
xprop -id "$window" _NET_WM_STATE | grep -q FULLSCREEN && fail "the window is still in the fullscreen state"

focus_window "$window"
close_with_escape
echo "passed"

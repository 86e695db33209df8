# A WebP and a photo stored sideways, typed by name into an avatar field: the
# WebP shows its colour, and the photo stands upright, its red half at the
# top and its blue half at the bottom, as every picture viewer shows it.
source "$(dirname "$0")/desktop.sh"

# 32 x 32 lossless WebP, every pixel RGB (30, 160, 90).
still_webp='UklGRh4AAABXRUJQVlA4TBEAAAAvH8AHAAdQ0HpUq/+BiOh/AAA='
webp_colour='#1ea05a'
# 32 x 16 JPEG, its left half red and its right half blue, with an EXIF
# orientation of 6: stored turned a quarter anticlockwise, so upright the
# left half is the top.
sideways_jpeg='/9j/4QAiRXhpZgAASUkqAAgAAAABABIBAwABAAAABgAAAAAAAAD/4AAQSkZJRgABAQAAAQABAAD/2wBDAAIBAQEBAQIBAQECAgICAgQDAgICAgUEBAMEBgUGBgYFBgYGBwkIBgcJBwYGCAsICQoKCgoKBggLDAsKDAkKCgr/2wBDAQICAgICAgUDAwUKBwYHCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgr/wAARCAAQACADAREAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAj/xAAUEAEAAAAAAAAAAAAAAAAAAAAA/8QAFwEBAQEBAAAAAAAAAAAAAAAAAAkKCP/EABQRAQAAAAAAAAAAAAAAAAAAAAD/2gAMAwEAAhEDEQA/AJLc5rSAJjaMEFwFOM569ACY2jBBcB//2Q=='
webp_name="e2e-avatar-$$.webp"
jpeg_name="e2e-avatar-$$.jpg"
beside_program "$webp_name" "$still_webp"
beside_program "$jpeg_name" "$sideways_jpeg"

# mostly RED|BLUE "#rrggbb": the named channel is strong and the other weak,
# with room for JPEG's rounding.
mostly() {
  local r=$((16#${2:1:2})) b=$((16#${2:5:2}))
  case $1 in
    RED) ((r > 160 && b < 90)) ;;
    BLUE) ((b > 160 && r < 90)) ;;
  esac
}

start_desktop 1920x1080
open_card_window

echo "-- the name of a WebP beside the program shows it"
# Into the avatar field of card row 1, at 8, 384, 72 x 21 in the window.
xdotool mousemove $((x + 44)) $((y + 394)) click 1
xdotool type --delay 40 "$webp_name"
sleep 0.5
shown=$(avatar_colours)
[ "$shown" = "$webp_colour" ] || fail "the avatar shows $(tr '\n' ' ' <<<"$shown")instead of $webp_colour"

echo "-- a photo stored sideways stands upright"
# Into the avatar field of card row 2, at 8, 408; its avatar is at 22, 133.
xdotool mousemove $((x + 44)) $((y + 418)) click 1
xdotool type --delay 40 "$jpeg_name"
sleep 0.5
top=$("$SCREEN_PIXELS" $((x + 34)) $((y + 136)) 1 1)
bottom=$("$SCREEN_PIXELS" $((x + 34)) $((y + 153)) 1 1)
mostly RED "$top" || fail "the top of the avatar is $top, not red"
mostly BLUE "$bottom" || fail "the bottom of the avatar is $bottom, not blue"

close_with_escape
echo "passed"

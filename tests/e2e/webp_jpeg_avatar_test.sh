# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# A WebP, an animated WebP and a photo stored sideways, typed by name into
# avatar fields: the WebP shows its colour, the animated one plays by itself,
# and the photo stands upright, its red half at the top and its blue half at
# the bottom, as every picture viewer shows it.
source "$(dirname "$0")/desktop.sh"

# 32 x 32 lossless WebP, every pixel RGB (30, 160, 90).
still_webp='UklGRh4AAABXRUJQVlA4TBEAAAAvH8AHAAdQ0HpUq/+BiOh/AAA='
webp_colour='#1ea05a'
# 32 x 16 JPEG, its left half red and its right half blue, with an EXIF
# orientation of 6: stored turned a quarter anticlockwise, so upright the
# left half is the top.
sideways_jpeg='/9j/4QAiRXhpZgAASUkqAAgAAAABABIBAwABAAAABgAAAAAAAAD/4AAQSkZJRgABAQAAAQABAAD/2wBDAAIBAQEBAQIBAQECAgICAgQDAgICAgUEBAMEBgUGBgYFBgYGBwkIBgcJBwYGCAsICQoKCgoKBggLDAsKDAkKCgr/2wBDAQICAgICAgUDAwUKBwYHCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgr/wAARCAAQACADAREAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAj/xAAUEAEAAAAAAAAAAAAAAAAAAAAA/8QAFwEBAQEBAAAAAAAAAAAAAAAAAAkKCP/EABQRAQAAAAAAAAAAAAAAAAAAAAD/2gAMAwEAAhEDEQA/AJLc5rSAJjaMEFwFOM569ACY2jBBcB//2Q=='
# 4 x 4, two frames of 200 ms: RGB (200, 30, 50), then RGB (30, 50, 200).
animated_webp='UklGRogAAABXRUJQVlA4WAoAAAACAAAAAwAAAwAAQU5JTQYAAAAAAAAAAABBTk1GKgAAAAAAAAAAAAMAAAMAAMgAAABWUDhMEQAAAC8DwAAAB1CPIlem/4GI6H8AAEFOTUYqAAAAAAAAAAAAAwAAAwAAyAAAAFZQOEwRAAAALwPAAAAHUJl6FLn/gYjofwAA'
first_colour='#c81e32'
second_colour='#1e32c8'
webp_name="e2e-avatar-$$.webp"
animated_name="e2e-avatar-$$-animated.webp"
jpeg_name="e2e-avatar-$$.jpg"
beside_program "$webp_name" "$still_webp"
beside_program "$jpeg_name" "$sideways_jpeg"
beside_program "$animated_name" "$animated_webp"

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
type_avatar_name 1 "$webp_name"
shown=$(avatar_colours)
[ "$shown" = "$webp_colour" ] || fail "the avatar shows $(tr '\n' ' ' <<<"$shown")instead of $webp_colour"

echo "-- a photo stored sideways stands upright"
# Card row 2's avatar is at 22, 133 in the window.
type_avatar_name 2 "$jpeg_name"
top=$("$SCREEN_PIXELS" $((x + 34)) $((y + 136)) 1 1)
bottom=$("$SCREEN_PIXELS" $((x + 34)) $((y + 153)) 1 1)
mostly RED "$top" || fail "the top of the avatar is $top, not red"
mostly BLUE "$bottom" || fail "the bottom of the avatar is $bottom, not blue"

echo "-- an animated WebP plays by itself"
# Card row 3's avatar is at 22, 170 in the window.
type_avatar_name 3 "$animated_name"
seen=""
for _ in $(seq 40); do
  seen+="$("$SCREEN_PIXELS" $((x + 34)) $((y + 182)) 1 1)"$'\n'
  sleep 0.05
done
grep -qx "$first_colour" <<<"$seen" || fail "the first frame never showed: $(sort -u <<<"$seen" | tr '\n' ' ')"
grep -qx "$second_colour" <<<"$seen" || fail "the second frame never showed: $(sort -u <<<"$seen" | tr '\n' ' ')"

close_with_escape
echo "passed"

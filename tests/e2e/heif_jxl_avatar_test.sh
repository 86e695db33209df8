# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# A HEIC, an AVIF and a JPEG XL typed by name into avatar fields each show
# their colour as their makers' own decoders read it, and an animated JPEG
# XL plays by itself.
source "$(dirname "$0")/desktop.sh"

# 32 x 32 each, one colour: heif-enc -L, avifenc -l and cjxl -d 0 from
# ffmpeg's colour source; heif-convert, avifdec and djxl read these colours.
heic='AAAAHGZ0eXBoZWljAAAAAG1pZjFoZWljbWlhZgAAAa5tZXRhAAAAAAAAACFoZGxyAAAAAAAAAABwaWN0AAAAAAAAAAAAAAAAAAAAAA5waXRtAAAAAAACAAAAEGlkYXQAAAAAACAAIAAAADhpbG9jAQAAAERAAAIAAQAAAAAAAAHSAAEAAAAAAAAAVQACAAEAAAAAAAAAAQAAAAAAAAAIAAAAOGlpbmYAAAAAAAIAAAAVaW5mZQIAAAEAAQAAaHZjMQAAAAAVaW5mZQIAAAAAAgAAZ3JpZAAAAADZaXBycAAAALdpcGNvAAAAd2h2Y0MBBAgAAAAAAAAAAAD/8AD8//j4AAAPAyAAAQAXQAEMAf//BAgAAAMAnjgAAAMAAP+6AkAhAAEAKkIBAQQIAAADAJ44AAADAAD/kAQQILLdXJTXNwICBgQAAAMABAAAAwAEICIAAQAIRAHBcDBgkSAAAAAUaXNwZQAAAAAAAABAAAAAQAAAABRpc3BlAAAAAAAAACAAAAAgAAAAEHBpeGkAAAAAAwgICAAAABppcG1hAAAAAAAAAAIAAQKBAgACAgOEAAAAGmlyZWYAAAAAAAAADmRpbWcAAgABAAEAAABdbWRhdAAAAFEoAa8FuB9sY7//+qsZjxjGNTWta1qUv//5E7X//pr7fOc51JSlKUn9P/2Qc///W/q/o/J6enp6erq6urq6urqvAmYrYliFlDl+nFNTAjlWcUQ='
heic_colour='#1d9f59'
avif='AAAAIGZ0eXBhdmlmAAAAAGF2aWZtaWYxbWlhZk1BMUEAAADybWV0YQAAAAAAAAAoaGRscgAAAAAAAAAAcGljdAAAAAAAAAAAAAAAAGxpYmF2aWYAAAAADnBpdG0AAAAAAAEAAAAeaWxvYwAAAABEAAABAAEAAAABAAABGgAAACMAAAAoaWluZgAAAAAAAQAAABppbmZlAgAAAAABAABhdjAxQ29sb3IAAAAAamlwcnAAAABLaXBjbwAAABRpc3BlAAAAAAAAACAAAAAgAAAAEHBpeGkAAAAAAwgICAAAAAxhdjFDgSAAAAAAABNjb2xybmNseAABAA0AAIAAAAAXaXBtYQAAAAAAAAABAAEEAQKDBAAAACttZGF0EgAKCDgRP/YQENACMhUQAAAALzrE/4NwRsjNXlfQfe9Rt5g='
avif_colour='#591d9e'
jxl='/wpHQEBxIQgCAQBkAEsYixUA1BNj0MxcIAIAQZovgAECngX/5QA='
jxl_colour='#9e581c'
# 4 x 4, two frames of 200 ms: RGB (200, 30, 50), then RGB (30, 50, 200);
# cjxl -d 0 from an animated PNG that ffmpeg made of two colour sources.
animated_jxl='/woYEMEAAopLAggCIgsAAEQASxiLFcJJAuYFIgAY8qlsAAAIAiIHAEQASxiLFcJJguUFIgCIh2YBAAA='
first_colour='#c81e32'
second_colour='#1e32c8'
beside_program "e2e-avatar-$$.heic" "$heic"
beside_program "e2e-avatar-$$.avif" "$avif"
beside_program "e2e-avatar-$$.jxl" "$jxl"
beside_program "e2e-avatar-$$-animated.jxl" "$animated_jxl"

start_desktop 1920x1080
open_card_window

row=1
for kind in heic avif jxl; do
  echo "-- the name of a $kind file beside the program shows it"
  type_avatar_name $row "e2e-avatar-$$.$kind"
  colour_name=${kind}_colour
  # Card row r's avatar is at 22, 96 + 37 (r - 1) in the window.
  shown=$("$SCREEN_PIXELS" $((x + 22)) $((y + 96 + 37 * (row - 1))) 24 24 | sort -u)
  [ "$shown" = "${!colour_name}" ] || fail "the $kind avatar shows $(tr '\n' ' ' <<<"$shown")instead of ${!colour_name}"
  row=$((row + 1))
done

echo "-- an animated JPEG XL plays by itself"
# Card row 4's avatar is at 22, 207 in the window.
type_avatar_name 4 "e2e-avatar-$$-animated.jxl"
seen=""
for _ in $(seq 40); do
  seen+="$("$SCREEN_PIXELS" $((x + 34)) $((y + 219)) 1 1)"$'\n'
  sleep 0.05
done
grep -qx "$first_colour" <<<"$seen" || fail "the first frame never showed: $(sort -u <<<"$seen" | tr '\n' ' ')"
grep -qx "$second_colour" <<<"$seen" || fail "the second frame never showed: $(sort -u <<<"$seen" | tr '\n' ' ')"

close_with_escape
echo "passed"

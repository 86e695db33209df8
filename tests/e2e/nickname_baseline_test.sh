# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The nickname labels on a real desktop under a C and a Chinese locale: the
# Latin letters of "晨Hxy" sit in the same pixel rows as those of "Hxy"
# alone, so a Chinese character moves no Latin text.
source "$(dirname "$0")/desktop.sh"

start_desktop 1280x1024

# 透明标签14, the nickname label of card row 2, 100 x 16 pixels.
label_pixels() { "$SCREEN_PIXELS" $((x + 50)) $((y + 138)) 100 16 >"$E2E_TMP/$1"; }

# ink_rows SHOWN FROM_X: the label's rows in which SHOWN differs from the
# empty label at or right of column FROM_X, on one line.
ink_rows() {
  paste -d' ' "$E2E_TMP/empty" "$E2E_TMP/$1" |
    awk -v from="$2" '{ column = (NR - 1) % 100; row = int((NR - 1) / 100) }
                      column >= from && $1 != $2 { ink[row] = 1 }
                      END { for (row = 0; row < 16; ++row) if (row in ink) printf "%d ", row; print "" }'
}

# paste_nickname TEXT: replaces the nickname of row 2 by TEXT, pasted.
paste_nickname() {
  printf '%s' "$1" | xclip -selection clipboard
  xdotool key ctrl+a ctrl+v
  sleep 0.3
}

for locale in C.UTF-8 zh_CN.UTF-8; do
  echo "-- $locale"
  export LC_ALL=$locale
  open_card_window
  xdotool mousemove $((x + 88 + 36)) $((y + 408 + 10)) click 1
  xdotool key ctrl+a BackSpace
  sleep 0.3
  label_pixels empty
  paste_nickname "Hxy"
  label_pixels latin
  # A one-em ideograph of 12 pixels comes before the Latin letters.
  paste_nickname "晨Hxy"
  label_pixels mixed
  alone=$(ink_rows latin 0)
  beside=$(ink_rows mixed 12)
  echo "Hxy: $alone"
  echo "晨Hxy: $beside"
  [ -n "$alone" ] || fail "$locale: no ink for Hxy"
  [ "$alone" = "$beside" ] || fail "$locale: the Latin letters moved beside a Chinese character"
  close_with_escape
done
echo "PASS"

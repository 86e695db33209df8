# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The card is drawn one device pixel per layout pixel whatever scale the
# desktop asks for: the client stays 625 x 600 and the card's pixels on the
# screen are those of an unscaled desktop.
source "$(dirname "$0")/desktop.sh"

start_desktop 1920x1080

# card_capture [VARIABLE=VALUE...]: starts the program in that environment,
# checks its client size and prints the card's pixels (the caret of the
# focused field lies below the card, so they do not change while it blinks).
card_capture() {
  launch env "$@" "$RATING_CARD"
  local window x y width height
  window=$(wait_for_window)
  read -r x y width height <<<"$(client_geometry "$window")"
  [ "$width" = 625 ] && [ "$height" = 600 ] || fail "with $*: client size ${width}x${height}, expected 625x600"
  sleep 0.5
  "$SCREEN_PIXELS" "$x" "$y" 625 344 >"$E2E_TMP/card.txt" || fail "with $*: the card could not be captured"
  focus_window "$window"
  close_with_escape
  cat "$E2E_TMP/card.txt"
}

unscaled=$(card_capture)

echo "-- QT_SCALE_FACTOR=1.5"
[ "$(card_capture QT_SCALE_FACTOR=1.5)" = "$unscaled" ] || fail "QT_SCALE_FACTOR=1.5 changed the card's pixels"

echo "-- QT_SCREEN_SCALE_FACTORS=2"
[ "$(card_capture QT_SCREEN_SCALE_FACTORS=2)" = "$unscaled" ] || fail "QT_SCREEN_SCALE_FACTORS=2 changed the card's pixels"

echo "-- Xft.dpi: 144, as a desktop set to 150 % writes it"
echo 'Xft.dpi: 144' | xrdb -merge
[ "$(card_capture)" = "$unscaled" ] || fail "Xft.dpi 144 changed the card's pixels"

echo "passed"

# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Without a window system the program says so in one line on stderr and ends
# with status 255; it writes nothing else.
source "$(dirname "$0")/desktop.sh"

# expect_one_line DESCRIPTION PATTERN: the finished program wrote one line
# matching PATTERN on stderr, nothing on stdout, and ended with 255.
expect_one_line() {
  wait_for_exit
  [ "$EXIT_STATUS" = 255 ] || fail "$1: exit status $EXIT_STATUS, expected 255"
  [ ! -s "$E2E_TMP/out" ] || fail "$1: wrote to stdout: $(cat "$E2E_TMP/out")"
  [ "$(wc -l <"$E2E_TMP/err")" = 1 ] || fail "$1: expected one line on stderr, got: $(cat "$E2E_TMP/err")"
  grep -q -- "$2" "$E2E_TMP/err" || fail "$1: the line does not say \"$2\": $(cat "$E2E_TMP/err")"
  echo "$1: $(cat "$E2E_TMP/err")"
}

echo "-- no display at all"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$RATING_CARD" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
APP_PID=$!
expect_one_line "no display" "xvfb-run"

echo "-- a display that does not answer"
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4093 "$RATING_CARD" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
APP_PID=$!
expect_one_line "dead display" ':4093'

echo "-- a platform plugin that does not exist"
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform "$RATING_CARD" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
APP_PID=$!
expect_one_line "no such plugin" 'no-such-platform'

echo "passed"

# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# scripts/run installs only what building and running need. Every package
# that owns a tool the tests, the package checks or the screenshot call must
# be in scripts/test's set and not in scripts/run's.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

run_set=$("$SOURCE_DIR/scripts/setup" --list run)
test_set=$("$SOURCE_DIR/scripts/setup" --list test)
for tool in /usr/bin/Xvfb /usr/bin/xauth /usr/bin/openbox /usr/bin/xdotool /usr/bin/xwininfo \
  /usr/bin/xprop /usr/bin/xmodmap /usr/bin/xwd /usr/bin/xclip /usr/bin/wmctrl /usr/bin/pngtopnm \
  /usr/bin/clang /usr/include/benchmark/benchmark.h /usr/bin/desktop-file-validate \
  /usr/bin/appstreamcli /usr/bin/lintian /usr/bin/reuse; do
  owner=$(dpkg-query -S "$tool" 2>/dev/null | cut -d: -f1) || fail "no installed package owns $tool"
  grep -qx "$owner" <<<"$run_set" && fail "scripts/run installs $owner, which only the tests need ($tool)"
  grep -qx "$owner" <<<"$test_set" || fail "scripts/test does not install $owner ($tool)"
done
echo "passed"

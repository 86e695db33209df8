# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Debian package from the build in $BUILD_DIR with CPack and checks
# it as Debian would: lintian finds no error and no hardening missing, Depends
# names the libraries the program links and the fonts the card needs,
# Recommends the translations, Wayland and the colour emoji font, the program
# is stripped with its symbols in the dbgsym package, and one version names
# the package, its changelog and the metainfo's newest release. The package is then unpacked
# into $ROOT, where the end-to-end test that follows runs its program.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cd "$BUILD_DIR"
rm -f rating-card_*_amd64.deb rating-card-dbgsym_*_amd64.ddeb
report=$(cpack --config CPackConfig.cmake 2>&1) || fail "cpack: $report"
deb=$(echo rating-card_*_amd64.deb)
ddeb=$(echo rating-card-dbgsym_*_amd64.ddeb)
[ -f "$deb" ] || fail "cpack made no rating-card_<version>_amd64.deb"
[ -f "$ddeb" ] || fail "cpack made no rating-card-dbgsym_<version>_amd64.ddeb"

echo "-- lintian finds no error, and the program has Debian's hardening"
# lintian only warns that it runs as root, as the tests do here.
report=$(lintian --display-info --fail-on error "$deb" 2>&1) || fail "lintian: $report"
grep -v '^running with root privileges' <<<"$report" || true
! grep -q ' hardening-' <<<"$report" || fail "the program lacks hardening: $(grep ' hardening-' <<<"$report")"

echo "-- Depends names the runtime libraries and the fonts, Recommends the emoji font"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = graphics ] || fail "Section is $(field Section)"
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in libqt6core6 libqt6gui6 libqt6widgets6 libpng16-16 libjpeg62-turbo libwebp7 \
  libwebpdemux2 libheif1 libjxl0.7 libgif7 libimagequant0 fonts-noto-cjk shared-mime-info; do
  grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done
recommends=$(field Recommends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in qt6-translations-l10n qt6-wayland fonts-noto-color-emoji; do
  grep -qx "$package" <<<"$recommends" || fail "Recommends lacks $package: $(field Recommends)"
done

echo "-- unpacked, the files sit under /usr"
rm -rf "$ROOT"
dpkg-deb -x "$deb" "$ROOT"
program="$ROOT/usr/bin/rating-card"
entry="$ROOT/usr/share/applications/$APP_ID.desktop"
metainfo="$ROOT/usr/share/metainfo/$APP_ID.metainfo.xml"
for file in "$program" "$entry" "$metainfo" "$ROOT/usr/share/doc/rating-card/copyright" \
  "$ROOT/usr/share/doc/rating-card/changelog.gz" "$ROOT/usr/share/icons/hicolor/32x32/apps/$APP_ID.png" \
  "$ROOT/usr/share/mime/packages/$APP_ID.xml"; do
  [ -f "$file" ] || fail "the package has no ${file#"$ROOT"}"
done
grep -qx 'Exec="/usr/bin/rating-card" %f' "$entry" || fail "the entry does not start /usr/bin/rating-card"

echo "-- the program is stripped and its symbols are in the dbgsym package"
! readelf -S "$program" | grep -q '\.debug_info' || fail "the packaged program keeps its debug information"
build_id=$(readelf -n "$program" | sed -n 's/.*Build ID: //p')
[ -n "$build_id" ] || fail "the packaged program has no build id"
symbols="./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
dpkg-deb -c "$ddeb" | grep -q " $symbols\$" || fail "$ddeb has no $symbols"

echo "-- one version names the package, the changelog and the newest release"
version=$(field Version)
changelog_version=$(zcat "$ROOT/usr/share/doc/rating-card/changelog.gz" | head -n1 | sed 's/.*(\(.*\)).*/\1/')
release_version=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[ "$changelog_version" = "$version" ] || fail "the changelog's version is $changelog_version, the package's $version"
[ "$release_version" = "$version" ] || fail "the metainfo's newest release is $release_version, the package's $version"
echo "passed"

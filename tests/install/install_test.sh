# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs into $PREFIX and checks what a desktop needs from it: the program,
# a valid desktop entry that starts it from there with a card file and says
# how to add avatars, the card file's MIME type as update-mime-database reads
# it, the icon at every theme size and valid AppStream metadata, all under the
# one application id $APP_ID.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$PREFIX"
"$CMAKE" --install "$BUILD_DIR" --prefix "$PREFIX" >/dev/null

program="$PREFIX/bin/rating-card"
entry="$PREFIX/share/applications/$APP_ID.desktop"
metainfo="$PREFIX/share/metainfo/$APP_ID.metainfo.xml"
mime="$PREFIX/share/mime/packages/$APP_ID.xml"
[ -x "$program" ] || fail "no program at $program"
[ -f "$mime" ] || fail "no MIME type at $mime"
[ -f "$entry" ] || fail "no desktop entry at $entry"
[ -f "$metainfo" ] || fail "no metainfo at $metainfo"

echo "-- the validators accept the entry and the metainfo"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate warns: $report"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"

echo "-- the entry starts the installed program and says how to add avatars"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Exec)" = "\"$program\" %f" ] || fail "Exec is $(value Exec)"
[ "$(value TryExec)" = "$program" ] || fail "TryExec is $(value TryExec)"
[ "$(value Terminal)" = false ] || fail "Terminal is $(value Terminal)"
# Installed under /usr, the program's folder is no place for the user's
# pictures, so the comment tells of a drop or the menu, never of a folder.
for key in 'Comment' 'Comment\[zh_CN\]'; do
  [[ "$(value "$key")" == *"选择图片…"* ]] || fail "$key does not name 选择图片…: $(value "$key")"
  [[ "$(value "$key")" != *"$PREFIX"* ]] || fail "$key names the program's folder: $(value "$key")"
done

echo "-- the MIME type builds a database in which *.ratingcard is a card file, opened by the entry"
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")
[ -n "$type" ] || fail "$mime names no MIME type"
database=$(mktemp -d)
mkdir -p "$database/mime/packages"
cp "$mime" "$database/mime/packages/"
# update-mime-database ends with 0 whatever it finds, and says each problem on stderr.
report=$(XDG_DATA_HOME="$database" XDG_DATA_DIRS="$database" update-mime-database "$database/mime" 2>&1) ||
  fail "update-mime-database: $report"
[ -z "$report" ] || fail "update-mime-database: $report"
grep -qx "[0-9]*:$type:\*\.ratingcard" "$database/mime/globs2" || fail "*.ratingcard is not $type: $(cat "$database/mime/globs2")"
grep -qx "$type application/json" "$database/mime/subclasses" || fail "$type is no kind of application/json"
rm -rf "$database"
[ "$(value MimeType)" = "$type;" ] || fail "MimeType is $(value MimeType), the type $type"
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metainfo does not provide $type"

echo "-- one id names the entry, the icon and the metainfo"
[ "$(value Icon)" = "$APP_ID" ] || fail "Icon is $(value Icon)"
grep -q "<id>$APP_ID</id>" "$metainfo" || fail "the metainfo's id is not $APP_ID"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $APP_ID.desktop"

echo "-- the icon at every theme size, of that size"
for size in 16 32 128 256; do
  icon="$PREFIX/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
  [ -f "$icon" ] || fail "no icon at $icon"
  # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
  [ "$width $height" = "$size $size" ] || fail "$icon is ${width}x$height"
done
echo "passed"

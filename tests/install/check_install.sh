#!/bin/sh
# Installs the build into a staging folder as `make install DESTDIR=...` does
# and checks what lands where.
#   check_install.sh BUILD_DIR PREFIX TEST_DATA
set -eu
build=$1
prefix=$2
data=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" >"$stage.log" 2>&1 || { cat "$stage.log" >&2; rm -f "$stage.log"; fail "cmake --install"; }
rm -f "$stage.log"
root="$stage$prefix"

# Exactly these files, nothing beside them (no test programs, no libraries).
expected="bin/zorvell
bin/zorvell-fit
share/applications/io.github.zorvell.Zorvell.desktop
share/icons/hicolor/128x128/apps/zorvell.png
share/icons/hicolor/16x16/apps/zorvell.png
share/icons/hicolor/256x256/apps/zorvell.png
share/icons/hicolor/32x32/apps/zorvell.png
share/icons/hicolor/48x48/apps/zorvell.png
share/icons/hicolor/64x64/apps/zorvell.png
share/icons/hicolor/scalable/apps/zorvell.svg
share/man/ja/man1/zorvell-fit.1
share/man/ja/man1/zorvell.1
share/man/man1/zorvell-fit.1
share/man/man1/zorvell.1
share/metainfo/io.github.zorvell.Zorvell.metainfo.xml
share/mime/packages/zorvell.xml
share/zorvell/Vexo.qch
share/zorvell/Vexo.qhc"
[ -d "$root" ] || fail "nothing under $root"
found=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "installed files differ:
$found
expected:
$expected"
# Nothing lands outside the prefix.
outside=$(cd "$stage" && find . -type f | sed 's|^\.||' | grep -v "^$prefix/" || true)
[ -z "$outside" ] || fail "files outside $prefix: $outside"

for program in zorvell zorvell-fit; do
    [ -x "$root/bin/$program" ] || fail "bin/$program is not executable"
done
"$root/bin/zorvell-fit" "$data/io/startup.csv" >/dev/null || fail "the installed zorvell-fit does not run"

# The menu entry starts the program on a file and shows its icon.
desktop="$root/share/applications/io.github.zorvell.Zorvell.desktop"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing (scripts/deps.sh installs it)"
desktop-file-validate "$desktop" || fail "the menu entry is not valid"
grep -qx 'Exec=zorvell %f' "$desktop" || fail "Exec"
grep -qx 'Icon=zorvell' "$desktop" || fail "Icon"
grep -qx 'MimeType=application/x-zorvell-data;' "$desktop" || fail "MimeType"

# The icon is the logo, an SVG drawing.
cmp -s "$root/share/icons/hicolor/scalable/apps/zorvell.svg" "$(dirname "$0")/../../resources/logo/zorvell-logo.svg" ||
    fail "the icon is not the logo"
command -v xmllint >/dev/null || fail "xmllint missing (scripts/deps.sh installs it)"
xmllint --noout "$root/share/icons/hicolor/scalable/apps/zorvell.svg" || fail "the icon is not well-formed"
# Each PNG is as wide and as high as its folder says: the width and height
# are the big-endian words at bytes 16 and 20 of the PNG's header chunk.
for size in 16 32 48 64 128 256; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/zorvell.png"
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    dimensions=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [ "$dimensions" = "${size}x${size}" ] || fail "$png is $dimensions"
done

# The file type: well-formed, its magic the first bytes of a data file, and
# it knows a data file by its content, whatever its name.
mime="$root/share/mime/packages/zorvell.xml"
xmllint --noout "$mime" || fail "the MIME file is not well-formed"
magic=$(xmllint --xpath 'string(//*[local-name()="match"]/@value)' "$mime")
first=$(head -c 10 "$data/io/startup.csv" | od -An -tx1 | tr -d ' \n' | sed 's/\(..\)/\\x\1/g')
[ "$magic" = "$first" ] || fail "magic $magic is not the start of a data file ($first)"
grep -q '<glob' "$mime" && fail "the file type claims names; it must go by content"

update-mime-database "$root/share/mime" || fail "update-mime-database refuses the file type"
cp "$data/io/startup.csv" "$stage/measured"
printf '1,2\n3,4\n5,6\n' >"$stage/plain"
type_of() {
    XDG_DATA_HOME="$root/share" XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$1" 2>/dev/null |
        sed -n 's/^ *standard::content-type: *//p'
}
command -v gio >/dev/null || fail "gio missing (scripts/deps.sh installs it)"
[ "$(type_of "$stage/measured")" = application/x-zorvell-data ] || fail "a data file is $(type_of "$stage/measured")"
[ "$(type_of "$stage/plain")" != application/x-zorvell-data ] || fail "a plain CSV file is taken for a data file"

# The manual pages: written for this installation (its version and the help
# collection's place filled in, nothing of the other language left), the
# Japanese one in Japanese.
for page in man/man1/zorvell.1 man/man1/zorvell-fit.1 man/ja/man1/zorvell.1 man/ja/man1/zorvell-fit.1; do
    grep -q '^@\|@VERSION@\|@DATADIR@' "$root/share/$page" && fail "$page keeps a line of its source"
    grep -q "^\.TH .* \"Zorvell $("$root/bin/zorvell-fit" --version | sed 's/^zorvell-fit //')\"" "$root/share/$page" ||
        fail "$page does not name the programs' version"
done
grep -q "^\.I $prefix/share/zorvell/Vexo.qhc" "$root/share/man/man1/zorvell.1" || fail "zorvell(1) misplaces the help"
grep -q '^\.SH NAME$' "$root/share/man/man1/zorvell.1" || fail "zorvell(1) is not in English"
grep -q '^\.SH 名前$' "$root/share/man/man1/zorvell.1" && fail "zorvell(1) has Japanese sections"
grep -q '^\.SH 名前$' "$root/share/man/ja/man1/zorvell.1" || fail "the Japanese zorvell(1) is not in Japanese"

# The AppStream entry: valid, pointing at the installed menu entry, naming
# the installed programs and the file type, and its newest release the
# version the programs report.
metainfo="$root/share/metainfo/io.github.zorvell.Zorvell.metainfo.xml"
command -v appstreamcli >/dev/null || fail "appstreamcli missing (scripts/deps.sh installs it)"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "the AppStream entry is not valid"
xpath() { xmllint --xpath "$1" "$metainfo"; }
[ "$(xpath 'string(/component/id)')" = io.github.zorvell.Zorvell ] || fail "AppStream id"
launchable=$(xpath 'string(/component/launchable[@type="desktop-id"])')
[ -f "$root/share/applications/$launchable" ] || fail "the AppStream entry launches $launchable, which is not installed"
for program in zorvell zorvell-fit; do
    [ "$(xpath "count(/component/provides/binary[text()='$program'])")" = 1 ] ||
        fail "the AppStream entry does not provide $program"
done
mime_type=$(xmllint --xpath 'string(//*[local-name()="mime-type"]/@type)' "$mime")
[ "$(xpath 'string(/component/provides/mediatype)')" = "$mime_type" ] || fail "the AppStream entry's file type is not $mime_type"
version=$("$root/bin/zorvell-fit" --version | sed 's/^zorvell-fit //')
[ "$(xpath 'string(/component/releases/release[1]/@version)')" = "$version" ] ||
    fail "the AppStream entry's newest release is not $version"

echo "installed under $prefix: OK"

#!/bin/sh
# The manual page of zorvell-fit names in its options section exactly the
# options that `zorvell-fit --help` lists, no more and no fewer.
#   check_manual_options.sh ZORVELL_FIT PAGE SECTION
# PAGE is a written page (troff), SECTION the title of its options section.
set -eu
fit=$1
page=$2
section=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -s "$page" ] || fail "no manual page $page"
help=$("$fit" --help) || fail "zorvell-fit --help"

# --help lists each option at the start of an indented line.
from_help=$(printf '%s\n' "$help" | sed -n 's/^  *\(--[a-z][a-z-]*\).*/\1/p' | LC_ALL=C sort -u)
[ -n "$from_help" ] || fail "zorvell-fit --help lists no option"

# The page names each option in the tag line after a .TP of its section.
from_page=$(awk -v section=".SH $section" '
    $0 == section { inside = 1; next }
    /^\.SH/ { inside = 0 }
    inside && tag { print; tag = 0; next }
    inside && /^\.TP/ { tag = 1 }
' "$page" | grep -o '\\-\\-[a-z][a-z-]*' | sed 's/\\-/-/g' | LC_ALL=C sort -u)
[ -n "$from_page" ] || fail "$page has no option in its section $section"

# The lines of $1 that are none of the lines of $2.
missing_from() {
    # grep's status 1 only says that there are none.
    printf '%s\n' "$1" | grep -vxF -e "$2" || [ $? -eq 1 ] || fail "grep"
}
only_help=$(missing_from "$from_help" "$from_page")
only_page=$(missing_from "$from_page" "$from_help")
[ -z "$only_help" ] || fail "in --help but not in $page: $only_help"
[ -z "$only_page" ] || fail "in $page but not in --help: $only_page"

# The page reads without a warning from man, as a packaging check reads it.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
    fail "man cannot format $page"
[ -z "$warnings" ] || fail "man warns about $page: $warnings"

echo "$page: the options of --help: OK"

#!/usr/bin/env bash
# Fails when a C++ source of the project is not laid out as .clang-format
# says, listing the files and the first places. The version is fixed: another
# clang-format lays out some constructs differently.
#   scripts/check_format.sh          check every tracked source
#   scripts/check_format.sh --fix    lay them out instead
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  echo "$formatter is missing: run scripts/deps.sh as root" >&2
  exit 1
fi
# Tracked sources, and new ones not yet committed, that are there; the build
# folders are not ours.
mapfile -t files < <( { git ls-files -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } |
  sort -u | while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done)
if [ "${1:-}" = --fix ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
report=$("$formatter" --dry-run "${files[@]}" 2>&1 || true)
if [ -n "$report" ]; then
  echo "Sources not laid out as .clang-format says (scripts/check_format.sh --fix lays them out):" >&2
  grep -oE '^[^:]+\.(cpp|h)' <<<"$report" | sort | uniq -c | sed 's/^/  /' >&2
  head -n 20 <<<"$report" >&2
  exit 1
fi

#!/usr/bin/env bash
# Builds the Debian package from this source tree into OUT_DIR (default
# build/deb): zorvell_<version>_<arch>.deb, its debug symbols, .buildinfo and
# .changes, then runs lintian on the package.
#   scripts/build_deb.sh [OUT_DIR [JOBS]]
# dpkg-buildpackage writes into the parent of the source folder, so the tree
# is copied to OUT_DIR/src first (build folders and git left out): the
# results land in OUT_DIR, and the work tree stays as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/deb}
jobs=${2:-2}

rm -rf "$out/src"
mkdir -p "$out/src"
rm -f "$out"/zorvell_* "$out"/zorvell-dbgsym_*
tar --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./debian/.debhelper \
    -cf - . | tar -xf - -C "$out/src"

# The tests and benchmarks are left out of the package build (debian/rules),
# and nocheck says so to dh as well.
(cd "$out/src" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc -b)

deb=$(ls "$out"/zorvell_*.deb)
echo "Built:"
ls -l "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes
# Any error or warning fails the build; informational tags are shown.
lintian --fail-on error,warning --display-info "$deb"

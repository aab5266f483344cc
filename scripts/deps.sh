#!/usr/bin/env bash
# Installs the Debian packages Zorvell needs to build, test and run.
# Does nothing when everything is present already.
#   scripts/deps.sh        what `make run`, `make test`, `make bench`, `make test-asan`
#                          and `make test-tsan` need
#   scripts/deps.sh fuzz   that and clang with its libFuzzer runtime (`make fuzz`)
#   scripts/deps.sh deb    only what `make deb` needs: the packaging tools and the
#                          Build-Depends of debian/control
#   scripts/deps.sh fixtures  that and what the fixture generators in scripts/
#                          (make_*_fixtures.py) need: Debian's statsmodels and mpmath
set -euo pipefail
mode=${1:-}
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ make
  # the runtimes of g++'s sanitizers: AddressSanitizer and UBSan for
  # `make test-asan`, ThreadSanitizer for `make test-tsan`
  libasan8 libubsan1 libtsan2
  clang-format-14  # tests: the sources' layout (scripts/check_format.sh)
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  qt6-tools-dev qt6-tools-dev-tools libqt6sql6-sqlite qt6-translations-l10n
  libgtest-dev libbenchmark-dev zlib1g-dev
  libboost-dev  # header-only Boost.Math: Student's t for the confidence intervals
  libgsl-dev time  # benchmarks only: GSL is the fit's yardstick, time measures the start-up
  xvfb xauth
  # the installation test: menu entry, AppStream entry, XML and file-type checks
  desktop-file-utils appstream libxml2-utils shared-mime-info libglib2.0-bin
  # tests: the manual pages read without a warning
  man-db groff-base
  fonts-ipafont-gothic locales
  # tests only: the screen reader's view over the accessibility bus (the one
  # check written in Python)
  at-spi2-core dbus-daemon python3-pyatspi
  # tests only: a window manager that draws frames, and the tools that drive
  # the window and read its size under it
  openbox xdotool x11-utils
  # tests only: an SVG viewer that is not Qt's, for the exported chart
  librsvg2-bin
  # tests only: an ext4 image to loop-mount, for the saves that keep a file's
  # ACL and user attributes where the temporary folder's file system keeps none
  e2fsprogs mount
)
# libFuzzer comes with clang's runtime, which clang does not pull in without
# recommends; only `make fuzz` needs either.
if [ "$mode" = fuzz ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
# The generators of tests/data run by hand; `make test` only reads what they wrote.
if [ "$mode" = fixtures ]; then
  packages+=(python3-statsmodels python3-mpmath python3-numpy)
fi
# A package build needs the tools that build and check a package, and the
# Build-Depends, which apt reads from debian/control itself: they are listed
# once, there.
if [ "$mode" = deb ]; then
  packages=(build-essential debhelper dpkg-dev lintian)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The number-text tests compare output under a German locale, whose decimal
# separator is a comma; the locale has to exist for that comparison to mean anything.
need_locale=0
if [ "$mode" != deb ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  need_locale=1
fi

# dpkg-checkbuilddeps (dpkg-dev) tells whether a Build-Depends is missing.
need_build_deps=0
if [ "$mode" = deb ] && { ! command -v dpkg-checkbuilddeps >/dev/null || ! dpkg-checkbuilddeps 2>/dev/null; }; then
  need_build_deps=1
fi

if [ ${#missing[@]} -eq 0 ] && [ $need_locale -eq 0 ] && [ $need_build_deps -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Zorvell needs packages that are not installed. Run as root:" >&2
  if [ ${#missing[@]} -gt 0 ]; then
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  fi
  if [ $need_locale -eq 1 ]; then
    echo "  sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && locale-gen" >&2
  fi
  if [ $need_build_deps -eq 1 ]; then
    echo "  apt-get build-dep -y $PWD" >&2
  fi
  exit 1
fi

updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update
  updated=1
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ $need_build_deps -eq 1 ] && ! dpkg-checkbuilddeps 2>/dev/null; then
  echo "Installing the Build-Depends of debian/control"
  [ $updated -eq 1 ] || apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get build-dep -y --no-install-recommends ./
fi

if [ $need_locale -eq 1 ] || ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if grep -q 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  else
    echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  fi
  locale-gen
fi

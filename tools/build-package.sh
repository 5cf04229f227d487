#!/usr/bin/env bash
# Builds Tesserine's Debian package in BUILD_DIR (default build/package) as a Debian package
# build would: with the compiler and linker flags dpkg-buildflags gives (stack protector,
# _FORTIFY_SOURCE, full RELRO and BIND_NOW, file paths relative to the source and build
# folders) and with SOURCE_DATE_EPOCH, unless already set, at the date of the newest entry
# of packaging/changelog.in, so that no time stamp differs between two builds of the same
# source. The QML is compiled to byte code only (TESSERINE_QML_BYTECODE_ONLY): the C++ that
# Qt 6.4's qmlcachegen writes for it declares its registers in an order that changes from run
# to run, and without it two builds are byte-identical.
# Further arguments go to CMake. Prints the path of the .deb last.
# Usage: tools/build-package.sh [BUILD_DIR] [cmake args...]
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$repo_root/build/package}"
shift || true
mkdir -p "$build_dir"
build_dir="$(cd "$build_dir" && pwd)"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  # The date after the two spaces that end an entry's trailer line; the maintainer before it
  # is filled in at configure time, so the line holds no address yet.
  changelog_date=$(sed -n 's/^ -- .*  \([A-Z][a-z][a-z], .*\)$/\1/p' "$repo_root/packaging/changelog.in" |
    head -n 1)
  # An empty date would be read as today's midnight, and two builds a day apart would differ.
  [ -n "$changelog_date" ] || { echo "no entry date in packaging/changelog.in" >&2; exit 1; }
  SOURCE_DATE_EPOCH=$(date -d "$changelog_date" +%s)
fi
export SOURCE_DATE_EPOCH
# Qt's tools that run during the build (qmlcachegen, qsb) write some of their output in the
# order of a hash table, which Qt seeds at random in every process unless told otherwise;
# a fixed seed removes that part of the difference between builds.
export QT_HASH_SEED=0

export DEB_BUILD_MAINT_OPTIONS="${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}"
eval "$(dpkg-buildflags --export=sh)"
# dpkg-buildflags maps the folder it runs in; the build folder holds generated sources too.
prefix_maps="-ffile-prefix-map=$repo_root=. -ffile-prefix-map=$build_dir=build"
# Given on the command line, not through the environment: CMake reads the environment's
# flags only when a build folder is first configured, and never CPPFLAGS.
cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTESSERINE_BUILD_TESTS=OFF -DTESSERINE_QML_BYTECODE_ONLY=ON \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS $prefix_maps" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" "$@"
cmake --build "$build_dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$build_dir"/tesserine_*.deb
(cd "$build_dir" && cpack -G DEB > cpack.log)
debs=("$build_dir"/tesserine_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "expected one .deb in $build_dir" >&2
  exit 1
fi
deb="${debs[0]}"

# The fonts packed into the executable are other packages' files built into this one:
# Debian names their sources in Built-Using, a field CPack does not write.
fonts_sources=$(dpkg-query -W -f='${source:Package} (= ${source:Version}), ' \
  fonts-noto-core fonts-material-design-icons-iconfont 2>/dev/null || true)
if [ -n "$fonts_sources" ]; then
  tree="$build_dir/deb-tree"
  rm -rf "$tree"
  dpkg-deb -R "$deb" "$tree"
  sed -i "/^Depends:/a Built-Using: ${fonts_sources%, }" "$tree/DEBIAN/control"
  dpkg-deb --root-owner-group -Zxz -b "$tree" "$deb" > /dev/null
  rm -rf "$tree"
fi
echo "$deb"

#!/usr/bin/env bash
# Installs what is missing, builds a development (Debug) build and runs the whole test
# suite headless through CTest. Development builds keep the debug log lines that the
# tests check. The GIF conformance suite is taken from TESSERINE_GIF_CONFORMANCE_DIR,
# or from ../shared/fixtures/gif-conformance beside the checkout when that exists.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build_dir="$repo_root/build/tests"
conformance_dir="${TESSERINE_GIF_CONFORMANCE_DIR:-$repo_root/../shared/fixtures/gif-conformance}"
[ -d "$conformance_dir" ] || conformance_dir=""
configure_build "$build_dir" Debug -DTESSERINE_BUILD_TESTS=ON \
  -DTESSERINE_GIF_CONFORMANCE_DIR="$conformance_dir"
cmake --build "$build_dir" -j2
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2

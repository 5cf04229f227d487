#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite headless through
# CTest, twice: in the development build and in the release build (CMakePresets.json's
# "development" and "release-tests"). Nothing is compiled out of release builds, so the
# suite holds for both. The development build is compiled by clang under AddressSanitizer +
# UndefinedBehaviorSanitizer and also builds the fuzz targets (tools/run-fuzzers.sh runs
# them); the release build is the plain one the app ships as, and also builds the
# benchmarks, so that they keep compiling.
# The GIF conformance suite is taken from TESSERINE_GIF_CONFORMANCE_DIR, or from
# ../shared/fixtures/gif-conformance beside the checkout when that exists (see common.sh);
# -DTESSERINE_REQUIRE_GIF_CONFORMANCE=ON makes it required. Further arguments go to CMake.
install_purposes=(--test)
# shellcheck source=tools/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
conformance_dir="$(gif_conformance_dir)"

cd "$repo_root"
for preset in development release-tests; do
  echo "== $preset build"
  configure_build "$preset" -DTESSERINE_GIF_CONFORMANCE_DIR="$conformance_dir" "$@"
  cmake --build --preset "$preset" -j"$build_jobs"
  ctest --preset "$preset" -j"$test_jobs"
done

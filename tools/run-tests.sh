#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite headless through
# CTest, twice: in a development (Debug) build and in a release build. Nothing is compiled
# out of release builds, so the suite holds for both. The development build is compiled by
# clang under AddressSanitizer + UndefinedBehaviorSanitizer and also builds the fuzz targets
# (tools/run-fuzzers.sh runs them); the release build is the plain one the app ships as.
# The GIF conformance suite is taken from TESSERINE_GIF_CONFORMANCE_DIR, or from
# ../shared/fixtures/gif-conformance beside the checkout when that exists (see common.sh);
# -DTESSERINE_REQUIRE_GIF_CONFORMANCE=ON makes it required. Further arguments go to CMake.
install_purposes=(--test)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
conformance_dir="$(gif_conformance_dir)"

for build_type in Debug Release; do
  build_dir="$sanitized_build_dir"
  build_args=("${sanitized_build_args[@]}")
  if [ "$build_type" = Release ]; then
    build_dir="$repo_root/build/tests-release"
    build_args=()
  fi
  echo "== $build_type build: $build_dir"
  configure_build "$build_dir" "$build_type" -DTESSERINE_BUILD_TESTS=ON "${build_args[@]}" \
    -DTESSERINE_GIF_CONFORMANCE_DIR="$conformance_dir" "$@"
  cmake --build "$build_dir" -j"$build_jobs"
  (cd "$build_dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j"$test_jobs")
done

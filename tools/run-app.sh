#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Tesserine.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build_dir="$repo_root/build/release"
configure_build "$build_dir" Release -DTESSERINE_BUILD_TESTS=OFF
cmake --build "$build_dir" --target tesserine -j"$build_jobs"
exec "$build_dir/src/tesserine" "$@"

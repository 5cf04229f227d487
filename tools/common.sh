# shellcheck shell=bash
# Shared by the build scripts: install what is missing, then configure a build.
# The variables it sets are read by the scripts that source it.
# shellcheck disable=SC2034
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The caller may name what else to install (tools/install-deps.sh's options) in
# install_purposes before sourcing this file.
# shellcheck disable=SC2154  # set, or not, by the caller
"$repo_root/tools/install-deps.sh" ${install_purposes[@]+"${install_purposes[@]}"}

# Builds and test runs use every core unless CMAKE_BUILD_PARALLEL_LEVEL or
# CTEST_PARALLEL_LEVEL says otherwise.
build_jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
test_jobs="${CTEST_PARALLEL_LEVEL:-$build_jobs}"

# configure_build PRESET [cmake args...]: configures CMakePresets.json's PRESET.
configure_build() {
  local preset="$1"
  shift
  cmake -S "$repo_root" --preset "$preset" "$@"
}

# The development build is the sanitized one: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, which also builds the fuzz targets from the same objects
# (run-tests.sh runs the suite in it, run-fuzzers.sh the fuzz targets).
sanitized_build_dir="$repo_root/build/tests"

# The GIF conformance suite: TESSERINE_GIF_CONFORMANCE_DIR when set (configuring fails when
# it holds no suite), else ../shared/fixtures/gif-conformance beside the checkout when that
# exists. Without either its test reports itself skipped, and this says so.
gif_conformance_dir() {
  if [ -n "${TESSERINE_GIF_CONFORMANCE_DIR:-}" ]; then
    echo "$TESSERINE_GIF_CONFORMANCE_DIR"
  elif [ -d "$repo_root/../shared/fixtures/gif-conformance" ]; then
    (cd "$repo_root/../shared/fixtures/gif-conformance" && pwd)
  else
    echo "No GIF conformance suite (TESSERINE_GIF_CONFORMANCE_DIR is not set and" \
      "$repo_root/../shared/fixtures/gif-conformance does not exist): its test will skip." >&2
  fi
}

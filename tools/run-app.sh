#!/usr/bin/env bash
# Installs what is missing, builds the release build of the app alone (CMakePresets.json's
# "package") and starts Tesserine.
# shellcheck source=tools/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
configure_build package
(cd "$repo_root" && cmake --build --preset package -j"$build_jobs")
exec "$repo_root/build/release/src/tesserine" "$@"

#!/usr/bin/env bash
# Rebuilds assetgen and redraws every tutorial picture, cover and the application icon from
# tools/assetgen/scenes/ and the views' shadows (src/common/shadows/), then rewrites
# tools/assetgen/expected_gifs.json.
# Usage: tools/assetgen/regenerate.sh [BUILD_DIR]   (default: build/assetgen)
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="${1:-$repo_root/build/assetgen}"

"$repo_root/tools/install-deps.sh"
cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTESSERINE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target assetgen
QT_QPA_PLATFORM=offscreen "$build_dir/tools/assetgen/assetgen" --root "$repo_root"
echo "assets regenerated; manifest: tools/assetgen/expected_gifs.json"

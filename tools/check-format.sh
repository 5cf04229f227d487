#!/usr/bin/env bash
# Fails when a tracked C++ file does not follow the project's .clang-format. Formatting
# differs between clang-format versions, so the version is pinned: major 14 (Debian 12).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
"$(dirname "${BASH_SOURCE[0]}")/install-deps.sh" --ci
version=$(clang-format --version | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1)
if [ "${version%%.*}" != 14 ]; then
  echo "clang-format 14 is required, found ${version:-none}" >&2
  exit 1
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "clang-format: every tracked C++ file is formatted"

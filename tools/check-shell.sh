#!/usr/bin/env bash
# Fails when shellcheck finds anything in the project's shell scripts (tools/ and .ci/run);
# .shellcheckrc lets it follow the scripts they source.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
"$(dirname "${BASH_SOURCE[0]}")/install-deps.sh" --ci
mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
shellcheck -x "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts, nothing found"

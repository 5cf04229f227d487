#!/usr/bin/env bash
# The app as a screen reader meets it: on a session bus of its own, under Xvfb, the release
# app opens tutorial 03 with Qt's AT-SPI bridge on, and tools/atspi_check.py reads it through
# pyatspi (the lesson's text, a card's buttons pressed, the sliders' values, every control
# named). The whole run is bounded in time; a hang fails it.
# Usage: tools/check-atspi.sh [EXECUTABLE] [--dump]   (default: build/tests-release/src/tesserine)
# Needs dbus-run-session, at-spi2-core, python3-pyatspi, xvfb-run and xdotool
# (tools/install-deps.sh --ci).
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
app="${1:-$repo_root/build/tests-release/src/tesserine}"
shift || true
limit_seconds="${ATSPI_CHECK_SECONDS:-240}"

if [ "${ATSPI_CHECK_INSIDE:-}" != 1 ]; then
  # The bus and the display are this run's own, so that nothing else on the machine answers
  # for the app or hears it.
  exec timeout -k 10 "$limit_seconds" env ATSPI_CHECK_INSIDE=1 dbus-run-session -- \
    xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$app" "$@"
fi

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$app" 3 > /dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
# The Debian interpreter, which has the pyatspi bindings, whatever python3 is first on PATH.
/usr/bin/python3 "$repo_root/tools/atspi_check.py" --pid "$pid" \
  --markdown "$repo_root/assets/tutorials/03-one-point-box/t.md" "$@"

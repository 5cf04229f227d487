#!/usr/bin/env bash
# Processor time and window frames of the app at rest, under Xvfb: on the home page, then on
# a tutorial page scrolled to its end, where its looping GIF lies just above the view (built,
# its controller stepping, its picture out of view). Each is sampled over SAMPLE_SECONDS.
# Usage: tools/measure-idle-cpu.sh [EXECUTABLE]   (default: build/release/src/tesserine)
# Prints "<place>: N ms of processor time, M frames in S s" for each place.
# Needs xvfb-run and xdotool (tools/install-deps.sh).
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
app="${1:-$repo_root/build/release/src/tesserine}"
seconds="${SAMPLE_SECONDS:-10}"
# Short enough that the end of the first tutorial leaves its GIF out of view.
height="${WINDOW_HEIGHT:-400}"

if [ -z "${DISPLAY:-}" ] || [ "${MEASURE_IDLE_IN_XVFB:-}" != 1 ]; then
  exec env MEASURE_IDLE_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$app"
fi

log="$(mktemp)"
# The render loop writes a line for every frame it renders.
QSG_RENDER_TIMING=1 "$app" > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$log"' EXIT
sleep 4
window="$(xdotool search --sync --pid "$pid" | tail -1)"
xdotool windowmove "$window" 0 0 windowsize --sync "$window" 1280 "$height"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 2

ticks_per_second="$(getconf CLK_TCK)"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
frames() { grep -c "frame rendered" "$log" || true; }
sample() {
  local t0 f0
  t0="$(cpu_ticks)"
  f0="$(frames)"
  sleep "$seconds"
  echo "$1: $(( ($(cpu_ticks) - t0) * 1000 / ticks_per_second )) ms of processor time," \
    "$(( $(frames) - f0 )) frames in $seconds s"
}

sample "home page"
xdotool mousemove --sync 110 120
sleep 0.3
xdotool click 1
sleep 5
xdotool key End
sleep 3
if [ -n "${SCREENSHOT:-}" ]; then import -window root "$SCREENSHOT"; fi
sample "tutorial page, its GIFs out of view"

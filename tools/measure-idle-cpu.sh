#!/usr/bin/env bash
# Processor time and window frames of the app at rest, under Xvfb: on the home page, then on
# the first tutorial in a 400-high window, scrolled down until its looping GIF has just left
# the view at the top: built, its controller stepping, its picture out of view. The app's GIF
# log (tesserine.gif) tells which GIF images exist and which are on screen; the script checks
# that this is so before and after the sample, and stops with an error otherwise. Each place
# is sampled over SAMPLE_SECONDS.
# Usage: tools/measure-idle-cpu.sh [EXECUTABLE]   (default: build/release/src/tesserine)
# GIF=ASSET names the GIF to leave above the view (default: the first tutorial's hatching).
# Prints "<place>: N ms of processor time, M frames in S s" for each place.
# Needs xvfb-run and xdotool (tools/install-deps.sh).
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
app="${1:-$repo_root/build/release/src/tesserine}"
seconds="${SAMPLE_SECONDS:-10}"
# Short enough that the end of the first tutorial leaves its GIF out of view.
height="${WINDOW_HEIGHT:-400}"
gif="${GIF:-assets/tutorials/01-lines/hatching.gif}"

if [ -z "${DISPLAY:-}" ] || [ "${MEASURE_IDLE_IN_XVFB:-}" != 1 ]; then
  exec env MEASURE_IDLE_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$app"
fi

log="$(mktemp)"
# The render loop writes a line for every frame it renders.
QSG_RENDER_TIMING=1 QT_LOGGING_RULES="tesserine.gif.debug=true" "$app" > "$log" 2>&1 &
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

# What the GIF log last said of the GIF: built, in view, out of view or gone (nothing yet).
gif_state() {
  grep -F "gif image " "$log" | grep -F ", $gif" | tail -1 |
    sed -E 's/.*gif image (built|in view|out of view|gone), .*/\1/' || true
}
expect_gif_above_view() {
  local state
  state="$(gif_state)"
  if [ "$state" != "out of view" ]; then
    echo "measure-idle-cpu: $gif is ${state:-not built}; it should be built and out of view ($1)" >&2
    exit 1
  fi
}

sample "home page"
xdotool mousemove --sync 110 120
sleep 0.3
xdotool click 1
sleep 5
# Down a step at a time until the GIF, once in view, has left it: the list keeps the pieces
# a screen above the view built, so it is just above.
seen_in_view=0
for ((step = 0; step < 300; step++)); do
  state="$(gif_state)"
  if [ "$state" = "in view" ]; then seen_in_view=1; fi
  if [ "$seen_in_view" = 1 ] && [ "$state" = "out of view" ]; then break; fi
  xdotool key Down
  sleep 0.2
done
sleep 3
expect_gif_above_view "before the sample"
if [ -n "${SCREENSHOT:-}" ]; then import -window root "$SCREENSHOT"; fi
sample "tutorial page, its looping GIF just above the view"
expect_gif_above_view "after the sample"

#!/usr/bin/env bash
# Resident memory of the app after opening every tutorial once, as a reader would: under
# Xvfb, the first tutorial from the home page, every other one from the drawer, each left
# on the page stack with its GIFs decoded and playing.
# Usage: tools/measure-memory.sh [EXECUTABLE]   (default: build/release/src/tesserine)
# TUTORIALS=N opens N tutorials (16 by default, 0 for the home page alone).
# Prints "VmRSS after N tutorials: X MiB". Needs xvfb-run and xdotool (tools/install-deps.sh).
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
app="${1:-$repo_root/build/release/src/tesserine}"
tutorials="${TUTORIALS:-16}"
settle="${SETTLE_SECONDS:-4}"

if [ -z "${DISPLAY:-}" ] || [ "${MEASURE_MEMORY_IN_XVFB:-}" != 1 ]; then
  exec env MEASURE_MEMORY_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$app"
fi

"$app" > /dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
sleep "$settle"
window="$(xdotool search --sync --pid "$pid" | tail -1)"
xdotool windowmove "$window" 0 0 windowsize --sync "$window" 1280 800
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1

# Positions in the 1280 x 800 window: the home page's first card, the page's menu button
# and the first entry of the drawer, then the distance between drawer entries.
click() { xdotool mousemove --sync "$1" "$2"; sleep 0.3; xdotool click 1; }
# TUTORIALS=0 measures the home page alone.
if [ "$tutorials" -ge 1 ]; then
  click "${FIRST_CARD_X:-110}" "${FIRST_CARD_Y:-120}"
  sleep "$settle"
fi
for ((n = 2; n <= tutorials; n++)); do
  click "${MENU_X:-71}" "${MENU_Y:-24}"
  sleep 1
  click "${DRAWER_X:-120}" $(( ${DRAWER_FIRST_Y:-24} + (n - 1) * ${DRAWER_STEP:-50} ))
  sleep "$settle"
done
if [ -n "${SCREENSHOT:-}" ]; then import -window root "$SCREENSHOT"; fi
rss_kib="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
echo "VmRSS after $tutorials tutorials: $(( rss_kib / 1024 )) MiB"

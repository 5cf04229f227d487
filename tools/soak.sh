#!/usr/bin/env bash
# A soak of the release app under Xvfb at 1280 x 800, driven as a reader would: CYCLES times
# (default 50) a tutorial is opened from the home page, its first GIF is opened in the study
# view and closed, the GIF's keys are pressed in both (play / pause, next, previous, loop),
# then every control of its card in turn and its speed box, and the page is closed back home. After each cycle the resident memory (VmRSS)
# is sampled; the soak fails when it grew by 10 MiB or more from the end of the warm-up
# (cycle 10) to the last cycle. Back home at the end, the app must be idle: over 3 s it may
# use no processor time to speak of and wake up no more often than an idle window does. A
# GIF run left behind draws a frame on every step, and even its slowest step wakes the UI
# thread at least every 2 s, so a leftover timer shows in both figures.
# Usage: tools/soak.sh [CYCLES] [EXECUTABLE]   (default: build/tests-release/src/tesserine)
# Needs xvfb-run and xdotool (tools/install-deps.sh).
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cycles="${1:-50}"
app="${2:-$repo_root/build/tests-release/src/tesserine}"
warm_up=10
growth_limit_kib=$((10 * 1024))
idle_seconds=3

if [ -z "${DISPLAY:-}" ] || [ "${SOAK_IN_XVFB:-}" != 1 ]; then
  exec env SOAK_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$cycles" "$app"
fi

"$app" > /dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window="$(xdotool search --sync --pid "$pid" | tail -1)"
xdotool windowmove "$window" 0 0 windowsize --sync "$window" 1280 800
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 3

keys() { xdotool key --delay 60 "$@"; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
# Processor time of all threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Times any thread of the app was switched out: every wake-up of a timer costs at least one.
switches() {
  cat /proc/"$pid"/task/*/status | awk '/ctxt_switches:/ { n += $2 } END { print n }'
}
alive() {
  kill -0 "$pid" 2>/dev/null || { echo "soak: the app exited during cycle $1" >&2; exit 1; }
}

# Positions in the 1280 x 800 window: the home page's second card (a tutorial whose first
# GIF card is the page's first picture), that GIF's animation on the opened page and the
# page's home button.
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 1; }
first=0 warm=0 rss=0
for ((cycle = 1; cycle <= cycles; cycle++)); do
  click "${CARD_X:-320}" "${CARD_Y:-120}"
  # A click on the animation opens the study view, which shares the card's player.
  click "${GIF_X:-640}" "${GIF_Y:-750}"
  keys space Right Right Left l space period comma
  # Escape gives the focus back to the card, which takes the same keys; then every control
  # after it is pressed in turn (the range handles, play, pause, loop, first, last) and the
  # speed box, last of them, gets the next speed.
  keys Escape space Right Left l space
  keys Tab space Tab space Tab space Tab space Tab space Tab space Tab space Tab space
  keys Down Return
  if [ -n "${SCREENSHOT:-}" ] && [ "$cycle" -eq 1 ]; then import -window root "$SCREENSHOT"; fi
  # Home by the page's home button: the speed box keeps Alt + Home for itself.
  click "${HOME_X:-119}" "${HOME_Y:-24}"
  alive "$cycle"
  rss="$(rss_kib)"
  [ "$cycle" -eq 1 ] && first="$rss"
  [ "$cycle" -eq "$warm_up" ] && warm="$rss"
  echo "cycle $cycle: VmRSS $((rss / 1024)) MiB"
done
[ "$warm" -gt 0 ] || warm="$first"

sleep 3 # the page's closing transition and the decoders' worker threads settle
if [ -n "${FINAL_SCREENSHOT:-}" ]; then import -window root "$FINAL_SCREENSHOT"; fi
ticks_before="$(cpu_ticks)" switches_before="$(switches)"
sleep "$idle_seconds"
ticks=$(($(cpu_ticks) - ticks_before))
wakeups=$(($(switches) - switches_before))
growth=$((rss - warm))
echo "soak: $cycles cycles; VmRSS first $((first / 1024)) MiB, after warm-up (cycle $warm_up)" \
  "$((warm / 1024)) MiB, final $((rss / 1024)) MiB, growth $((growth / 1024)) MiB ($growth KiB)"
echo "soak: idle at home for $idle_seconds s: $ticks processor ticks" \
  "($(getconf CLK_TCK) a second), $wakeups thread switches"
status=0
if [ "$growth" -ge "$growth_limit_kib" ]; then
  echo "soak: FAIL: memory grew by 10 MiB or more after the warm-up" >&2
  status=1
fi
# Measured on the home page at start: 0 ticks and 0 switches in 3 s; on a page whose GIFs
# play, about 30 ticks and 450 switches. The limits leave room for a stray X event.
if [ "$ticks" -gt "${SOAK_IDLE_TICKS:-2}" ] || [ "$wakeups" -gt "${SOAK_IDLE_SWITCHES:-10}" ]; then
  echo "soak: FAIL: the app is not idle at home (a timer or a run left behind?)" >&2
  status=1
fi
exit "$status"

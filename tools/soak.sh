#!/usr/bin/env bash
# The checks run through await, which shellcheck cannot follow.
# shellcheck disable=SC2317
# A soak of the release app under Xvfb at 1280 x 800, driven as a reader would: CYCLES times
# (default 50) a tutorial is opened from the home page by keyboard (the fourth card, whose
# first GIF card is in the page's first screen), that GIF is opened in the study view and
# closed, the GIF's keys are pressed in both (play / pause, next, previous,
# loop), then every control of its card in turn and its speed box, and the page is closed
# back home by Alt + Left. Every step is checked before the next: the window's title names
# the tutorial that was meant to open, and "Tesserine" alone once home; the study view is
# shown over the page, and then gone. A step not seen within
# SOAK_STEP_SECONDS (default 60) fails the soak.
# After each cycle the resident memory (VmRSS) is sampled. From the end of the warm-up
# (cycle 10) to the last cycle the memory may wander (a loaded machine delays the heap's
# trim and the decoders' threads), but it may not climb: the soak fails when the
# least-squares slope of VmRSS over those cycles is SOAK_SLOPE_LIMIT_KIB (default 512) KiB a
# cycle or more; a leak of 1 MiB a cycle shows as a slope of 1024 and more.
# Back home at the end, the app must be idle: over 3 s it may use no processor time to
# speak of and wake up no more often than an idle window does. A GIF run left behind draws
# a frame on every step, and even its slowest step wakes the UI thread at least every 2 s,
# so a leftover timer shows in both figures.
# Usage: tools/soak.sh [CYCLES] [EXECUTABLE]   (default: build/tests-release/src/tesserine)
# Needs xvfb-run, xdotool and ImageMagick (tools/install-deps.sh).
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cycles="${1:-50}"
app="${2:-$repo_root/build/tests-release/src/tesserine}"
warm_up=10
slope_limit_kib="${SOAK_SLOPE_LIMIT_KIB:-512}"
step_seconds="${SOAK_STEP_SECONDS:-60}"
idle_seconds=3

if [ -z "${DISPLAY:-}" ] || [ "${SOAK_IN_XVFB:-}" != 1 ]; then
  exec env SOAK_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$cycles" "$app"
fi

# The tutorials' titles, in the catalogue's order (the home page's cards).
mapfile -t titles < <(sed -n 's/.*"title": *"\([^"]*\)".*/\1/p' \
  "$repo_root/assets/tutorials/tlist.json")
[ "${#titles[@]}" -ge 3 ] || { echo "soak: cannot read the tutorials' titles" >&2; exit 1; }

"$app" > /dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window="$(xdotool search --sync --pid "$pid" | tail -1)"
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1280 800
# Without a window manager the keyboard follows the X input focus, which the app's window
# must hold for its keys to arrive.
xdotool windowfocus --sync "$window"

keys() { xdotool key --delay 60 "$@"; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
# Processor time of all threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Times any thread of the app was switched out: every wake-up of a timer costs at least one.
switches() {
  cat /proc/"$pid"/task/*/status | awk '/ctxt_switches:/ { n += $2 } END { print n }'
}
alive() {
  kill -0 "$pid" 2>/dev/null || { echo "soak: the app exited during cycle $cycle" >&2; exit 1; }
}
# Waits until `check` (a command) succeeds, polling; fails the soak after step_seconds.
await() {
  local what="$1"
  shift
  local deadline=$((SECONDS + step_seconds))
  until "$@"; do
    alive
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "soak: FAIL in cycle $cycle: $what not seen within $step_seconds s" \
        "(window title: $(xdotool getwindowname "$window"))" >&2
      [ -z "${FAILURE_SCREENSHOT:-}" ] || import -window root "$FAILURE_SCREENSHOT"
      exit 1
    fi
    sleep 0.2
  done
}
titled() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
# The study view's background is #202124, a colour the pages do not use: beside a GIF
# fitted to the window about a tenth of the window shows it, and none on a page.
study_view_share() {
  import -window "$window" png:- |
    convert - -fill black +opaque '#202124' -fill white -opaque '#202124' -format '%[fx:mean]' info:
}
study_view_shown() { awk -v share="$(study_view_share)" 'BEGIN { exit !(share > 0.02) }'; }
# Alt + Left, again every 2 s until home: a loaded X server may drop a key's modifier.
polls=0
back_home() {
  titled "Tesserine" && return
  [ $((polls++ % 10)) -ne 0 ] || keys alt+Left
  titled "Tesserine"
}
study_view_gone() { awk -v share="$(study_view_share)" 'BEGIN { exit !(share < 0.005) }'; }
click_for_study_view() {
  study_view_shown && return
  xdotool mousemove --sync "${GIF_X:-640}" "${GIF_Y:-750}" click 1
  study_view_shown
}

cycle=0
await "the home page" titled "Tesserine"
# The fourth card, whose first GIF card is in the first screen of its page at 1280 x 800:
# the home page starts with the keys on the first card, and going back home gives them back
# to the card that was opened.
keys Right Right Right
tutorial=4
rss_samples=()
first=0 warm=0 rss=0
for ((cycle = 1; cycle <= cycles; cycle++)); do
  keys Return
  await "tutorial $tutorial's page" titled "${titles[tutorial - 1]} — Tesserine"
  # A click on the animation opens the study view, which shares the card's player, once
  # the page is in place and the GIF decoded: until then the click is repeated.
  await "the study view" click_for_study_view
  keys space Right Right Left l space period comma
  # Escape gives the focus back to the card, which takes the same keys; then every control
  # after it is pressed in turn (the range handles, play, pause, loop, first, last) and the
  # speed box, last of them, gets the next speed.
  keys Escape
  await "the study view closed" study_view_gone
  keys space Right Left l space
  keys Tab space Tab space Tab space Tab space Tab space Tab space Tab space Tab space
  keys Down Return
  if [ -n "${SCREENSHOT:-}" ] && [ "$cycle" -eq 1 ]; then import -window root "$SCREENSHOT"; fi
  # Back home by Alt + Left, from the button before the speed box: the speed box keeps
  # Alt + arrows for itself.
  keys shift+Tab
  await "the home page" back_home
  rss="$(rss_kib)"
  rss_samples+=("$rss")
  [ "$cycle" -eq 1 ] && first="$rss"
  [ "$cycle" -eq "$warm_up" ] && warm="$rss"
  echo "cycle $cycle: VmRSS $((rss / 1024)) MiB"
done
[ "$warm" -gt 0 ] || warm="$first"

# The home page settles: the page's closing transition, the decoders' worker threads.
settled() {
  local before
  before="$(cpu_ticks)"
  sleep 1
  [ $(($(cpu_ticks) - before)) -le 1 ]
}
await "the app at rest" settled
if [ -n "${FINAL_SCREENSHOT:-}" ]; then import -window root "$FINAL_SCREENSHOT"; fi
ticks_before="$(cpu_ticks)" switches_before="$(switches)"
sleep "$idle_seconds"
ticks=$(($(cpu_ticks) - ticks_before))
wakeups=$(($(switches) - switches_before))

# VmRSS's least-squares slope over the cycles after the warm-up, in KiB a cycle.
slope_kib="$(printf '%s\n' "${rss_samples[@]:$((warm_up - 1))}" | awk '
  { n++; x = NR; sx += x; sy += $1; sxx += x * x; sxy += x * $1 }
  END { if (n < 2 || n * sxx == sx * sx) print 0; else printf "%d\n", (n * sxy - sx * sy) / (n * sxx - sx * sx) }')"
echo "soak: $cycles cycles; VmRSS first $((first / 1024)) MiB, after warm-up (cycle $warm_up)" \
  "$((warm / 1024)) MiB, final $((rss / 1024)) MiB; slope after the warm-up $slope_kib KiB a cycle" \
  "(limit $slope_limit_kib)"
echo "soak: idle at home for $idle_seconds s: $ticks processor ticks" \
  "($(getconf CLK_TCK) a second), $wakeups thread switches"
status=0
if [ "$cycles" -gt "$warm_up" ] && [ "$slope_kib" -ge "$slope_limit_kib" ]; then
  echo "soak: FAIL: memory climbs by $slope_kib KiB a cycle after the warm-up" >&2
  status=1
fi
# Measured on the home page at start: 0 ticks and 0 switches in 3 s; on a page whose GIFs
# play, about 30 ticks and 450 switches. The limits leave room for a stray X event.
if [ "$ticks" -gt "${SOAK_IDLE_TICKS:-2}" ] || [ "$wakeups" -gt "${SOAK_IDLE_SWITCHES:-10}" ]; then
  echo "soak: FAIL: the app is not idle at home (a timer or a run left behind?)" >&2
  status=1
fi
exit "$status"

#!/usr/bin/env bash
# How the release app copes with hostile documents: each is swapped for a tutorial's document
# in a copy of the repository under build/hostile (the repository's own assets are left as
# they are), the copy's release app is built and run under Xvfb on that tutorial, scrolled to
# the end by key, and closed. The UI thread's heartbeat probe (TESSERINE_HEARTBEAT) reports
# the longest stall while the document loads and while it is scrolled.
# Usage: tools/hostile-documents.sh [NAME...]   (default: every document of
#        tools/hostile_markdown.py, and an ordinary tutorial for comparison)
# Prints per document: seconds from the click that opens it until it is shown, then the
# longest stall and the number of stalls over 100 ms while it loads (until a second after it
# is shown) and while it is scrolled.
# HOSTILE_REUSE=1 measures the copy built by the last run again, without copying or building.
# SCREENSHOTS=DIR keeps a screenshot of each after the paging and at the end.
# Needs python3, xvfb-run and xdotool (tools/install-deps.sh).
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${HOSTILE_DIR:-$repo_root/build/hostile}"
copy="$work/repo"
app="$copy/build/release/src/tesserine"
timeout_s="${SHOW_TIMEOUT:-60}"

if [ "${HOSTILE_IN_XVFB:-}" != 1 ] && [ "${HOSTILE_REUSE:-}" = 1 ]; then
  exec env HOSTILE_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0"
fi
if [ "${HOSTILE_IN_XVFB:-}" != 1 ]; then
  mkdir -p "$work"
  rm -rf "$work/docs"
  mapfile -t names < <(python3 "$repo_root/tools/hostile_markdown.py" "$work/docs" "$@")
  # The copy: every file git knows of or would add, as it is in the working tree.
  rm -rf "$copy.new" && mkdir -p "$copy.new"
  (cd "$repo_root" && git ls-files -z --cached --others --exclude-standard |
     tar --null -T - -cf -) | tar -C "$copy.new" -xf -
  if [ -d "$copy/build" ]; then mv "$copy/build" "$copy.new/build"; fi
  rm -rf "$copy" && mv "$copy.new" "$copy"
  mapfile -t tutorials < <(cd "$copy/assets/tutorials" && printf '%s\n' [0-9]*/ | tr -d /)
  if [ "${#names[@]}" -ge "${#tutorials[@]}" ]; then
    echo "at most $(( ${#tutorials[@]} - 1 )) documents at once" >&2
    exit 2
  fi
  : > "$work/plan"
  for i in "${!names[@]}"; do
    cp "$work/docs/${names[$i]}.md" "$copy/assets/tutorials/${tutorials[$i]}/t.md"
    echo "$(( i + 1 )) ${names[$i]}" >> "$work/plan"
  done
  # The last tutorial keeps its own document: an ordinary page for comparison.
  echo "${#tutorials[@]} ordinary:${tutorials[-1]}" >> "$work/plan"
  cmake -S "$copy" -B "$copy/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSERINE_BUILD_TESTS=OFF > "$work/configure.log"
  cmake --build "$copy/build/release" -j2 --target tesserine > "$work/build.log"
  exec env HOSTILE_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0"
fi

# The app starts on a tutorial that keeps its document, and each document is opened from the
# drawer, so that the start-up's own stalls are not counted. Positions in the 1280 x 800
# window: the page's menu button, the drawer's first entry and the distance between entries.
menu_x="${MENU_X:-71}" menu_y="${MENU_Y:-24}"
drawer_x="${DRAWER_X:-120}" drawer_first_y="${DRAWER_FIRST_Y:-24}" drawer_step="${DRAWER_STEP:-50}"
start_on="$(wc -l < "$work/plan")" # the first tutorial that keeps its document
now() { date +%H:%M:%S.%3N; }
seconds() { awk -F: '{ print $1 * 3600 + $2 * 60 + $3 }' <<< "$1"; }
# The nth heartbeat report of a log: "longest ms / stalls".
heartbeat() { grep 'heartbeat:' "$1" | sed -n "${2}p" | \
  sed -E 's/.*longest gap ([0-9]+) ms, ([0-9]+) gaps.*/\1 ms \/ \2/'; }
shown_count() { grep -c 'document shown' "$1" || true; }
wait_shown() { # LOG COUNT: until the log has COUNT documents shown, or the time is up
  for ((tenth = 0; tenth < timeout_s * 10; tenth++)); do
    if [ "$(shown_count "$1")" -ge "$2" ] || ! kill -0 "$pid" 2>/dev/null; then return; fi
    sleep 0.1
  done
}
x() { xdotool "$@" 2>/dev/null || true; }
# The keys the X server holds down, as key codes. A key pressed by xdotool stays down when
# the window it was sent to vanishes before the release (the app quits on the press of
# Control+Q), and every later app then sees it held.
keys_held() {
  python3 - <<'PY'
import ctypes, ctypes.util
xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
xlib.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(xlib.XOpenDisplay(None))
keys = (ctypes.c_char * 32)()
xlib.XQueryKeymap(display, keys)
print(" ".join(str(i * 8 + bit) for i, byte in enumerate(keys.raw) for bit in range(8)
               if byte >> bit & 1))
PY
}

printf '%-16s %10s %20s %20s\n' document "shown (s)" "load: stall / >100" "scroll: stall / >100"
while read -r number name; do
  log="$work/$name.log"
  held="$(keys_held)"
  if [ -n "$held" ]; then
    echo "hostile-documents: keys $held are held down on the X server before $name" >&2
    exit 1
  fi
  TESSERINE_HEARTBEAT=1 QT_LOGGING_RULES="tesserine.reading.debug=true" \
    QT_MESSAGE_PATTERN="%{time hh:mm:ss.zzz} %{message}" "$app" "$start_on" > /dev/null 2> "$log" &
  pid=$!
  wait_shown "$log" 1
  window="$(xdotool search --sync --onlyvisible --pid "$pid" | tail -1)"
  x windowmove "$window" 0 0 windowsize --sync "$window" 1280 800
  x windowfocus --sync "$window"
  sleep 3
  kill -USR1 "$pid" # the start-up's report; counting starts afresh
  sleep 0.5
  x mousemove --sync "$menu_x" "$menu_y" click 1
  sleep 1
  x mousemove --sync "$drawer_x" $(( drawer_first_y + (number - 1) * drawer_step ))
  before="$(shown_count "$log")"
  opened="$(now)"
  x click 1
  wait_shown "$log" $(( before + 1 ))
  shown="$(grep 'document shown' "$log" | sed -n "$(( before + 1 ))p" | cut -d' ' -f1)"
  sleep 1 # the first pieces are laid out
  kill -USR1 "$pid" 2>/dev/null || true
  # Page Down a few screens, then to the end, as a reader would, and back to the top.
  for _ in $(seq 10); do x key --window "$window" Next; sleep 0.2; done
  if [ -n "${SCREENSHOTS:-}" ]; then import -window root "$SCREENSHOTS/$name-page.png"; fi
  x key --window "$window" End; sleep 3
  if [ -n "${SCREENSHOTS:-}" ]; then import -window root "$SCREENSHOTS/$name-end.png"; fi
  x key --window "$window" Home; sleep 2
  # Quits as a reader does, through the focused window; the keys are let go whether or
  # not the window was still there to hear their release.
  x windowfocus --sync "$window"
  x key ctrl+q
  x keyup ctrl+q
  quit="quit"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then quit="did not quit on Control+Q"; fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -n "$shown" ]; then
    shown="$(awk -v a="$(seconds "$opened")" -v b="$(seconds "$shown")" \
      'BEGIN { printf "%.2f", b - a }')"
  else
    shown="not shown"
  fi
  printf '%-16s %10s %20s %20s\n' "$name" "$shown" "$(heartbeat "$log" 2)" \
    "$(heartbeat "$log" 3)"
  if [ "$quit" != quit ]; then echo "  ($name: $quit)"; fi
done < "$work/plan"

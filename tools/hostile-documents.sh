#!/usr/bin/env bash
# How the release app copes with hostile documents: each is swapped for a tutorial's document
# in a copy of the repository under build/hostile (the repository's own assets are left as
# they are), the copy's release app is built and run under Xvfb on that tutorial, scrolled to
# the end by key, and closed. The UI thread's heartbeat probe (TESSERINE_HEARTBEAT) reports
# the longest stall while the document loads and while it is scrolled.
# Usage: tools/hostile-documents.sh [NAME...]   (default: every document of
#        tools/hostile_markdown.py, and an ordinary tutorial for comparison)
# Prints per document: seconds from start until it is shown, then the longest stall and the
# number of stalls over 100 ms, while loading and while scrolling.
# SCREENSHOTS=DIR keeps a screenshot of each after the paging and at the end.
# Needs python3, xvfb-run and xdotool (tools/install-deps.sh).
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${HOSTILE_DIR:-$repo_root/build/hostile}"
copy="$work/repo"
app="$copy/build/release/src/tesserine"
timeout_s="${SHOW_TIMEOUT:-60}"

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
  mapfile -t tutorials < <(cd "$copy/assets/tutorials" && ls -d [0-9]*/ | tr -d /)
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

# Figures from the app's standard error: the process time of a line, and the heartbeat's.
shown_at() { awk '/document shown/ { print $1; exit }' "$1"; }
heartbeat() { grep 'heartbeat:' "$1" | sed -n "${2}p" | \
  sed -E 's/.*longest gap ([0-9]+) ms, ([0-9]+) gaps.*/\1 ms \/ \2/'; }

printf '%-16s %10s %18s %18s\n' document "shown (s)" "load stall / >100" "scroll stall / >100"
while read -r number name; do
  log="$work/$name.log"
  TESSERINE_HEARTBEAT=1 QT_LOGGING_RULES="tesserine.reading.debug=true" \
    QT_MESSAGE_PATTERN="%{time process} %{message}" "$app" "$number" > /dev/null 2> "$log" &
  pid=$!
  for ((tenth = 0; tenth < timeout_s * 10; tenth++)); do
    if grep -q 'document shown' "$log" || ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  sleep 1 # the first pieces are laid out
  kill -USR1 "$pid" 2>/dev/null || true
  window="$(xdotool search --sync --pid "$pid" | tail -1)"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # Page Down a few screens, then to the end, as a reader would, and back to the top.
  for _ in $(seq 10); do xdotool key --window "$window" Next; sleep 0.2; done
  if [ -n "${SCREENSHOTS:-}" ]; then import -window root "$SCREENSHOTS/$name-page.png"; fi
  xdotool key --window "$window" End; sleep 3
  if [ -n "${SCREENSHOTS:-}" ]; then import -window root "$SCREENSHOTS/$name-end.png"; fi
  xdotool key --window "$window" Home; sleep 2
  xdotool key --window "$window" ctrl+q
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  printf '%-16s %10s %18s %18s\n' "$name" "$(shown_at "$log")" "$(heartbeat "$log" 1)" \
    "$(heartbeat "$log" 2)"
done < "$work/plan"

#!/usr/bin/env bash
# Runs every fuzz target (fuzz/) for SECONDS each (default 60) under AddressSanitizer +
# UndefinedBehaviorSanitizer, two at a time, in the sanitized development build that
# tools/run-tests.sh makes (configured and built here when it lacks the targets), and ends
# with one line per target: its name, executions, executions per second and new crashes.
# Fails when any target found a crash, a leak or a timeout; the input that did is kept in
# build/tests/fuzz/crashes/TARGET/ (reproduce: build/tests/fuzz/TARGET FILE).
# Usage: tools/run-fuzzers.sh [SECONDS] [TARGET...]; FUZZ_JOBS (default 2) targets at a time.
install_purposes=(--test)
# shellcheck source=tools/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_gif fuzz_gif_reference fuzz_catalogue fuzz_links fuzz_markdown fuzz_picture_path)
jobs="${FUZZ_JOBS:-2}"
build_dir="$sanitized_build_dir"

if ! grep -q '^TESSERINE_BUILD_FUZZERS:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  configure_build development -DTESSERINE_GIF_CONFORMANCE_DIR="$(gif_conformance_dir)"
fi
cmake --build "$build_dir" -j"$build_jobs" --target "${targets[@]}"
# shellcheck source=/dev/null  # written by the configure step
source "$build_dir/sanitizer-environment.sh"

# Per target: the longest input (a run must stay fast: layout and decoding grow with it)
# and the longest one execution may take before it counts as a hang.
max_len() {
  case "$1" in
    fuzz_gif | fuzz_gif_reference) echo 65536 ;;
    fuzz_markdown) echo 8192 ;;
    *) echo 4096 ;;
  esac
}
dictionary() {
  case "$1" in
    fuzz_gif | fuzz_gif_reference) echo gif ;;
    fuzz_catalogue) echo catalogue ;;
    fuzz_links) echo links ;;
    fuzz_markdown) echo markdown ;;
    fuzz_picture_path) echo paths ;;
  esac
}

fuzz_dir="$build_dir/fuzz"
run_target() {
  local name="$1"
  local corpus="$fuzz_dir/corpus/$name" crashes="$fuzz_dir/crashes/$name"
  mkdir -p "$corpus" "$crashes"
  QT_QPA_PLATFORM=offscreen "$fuzz_dir/$name" -max_total_time="$seconds" \
    -max_len="$(max_len "$name")" -timeout=30 -rss_limit_mb=4096 \
    -dict="$repo_root/fuzz/$(dictionary "$name").dict" -artifact_prefix="$crashes/" \
    -print_final_stats=1 "$corpus" "$fuzz_dir/seeds/$name" > "$fuzz_dir/$name.log" 2>&1
}

mkdir -p "$fuzz_dir/crashes"
started="$(mktemp)"
trap 'rm -f "$started"' EXIT
pids=()
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "== $name: ${seconds} s (log: $fuzz_dir/$name.log)"
  run_target "$name" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done

echo "== fuzz summary (${seconds} s each)"
for name in "${targets[@]}"; do
  log="$fuzz_dir/$name.log"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  found="$(find "$fuzz_dir/crashes/$name" -type f -newer "$started" | wc -l)"
  printf '%-16s execs %-10s exec/s %-8s new crashes %s\n' "$name" "${execs:-?}" "${rate:-?}" "$found"
  [ "$found" -eq 0 ] && [ -n "$execs" ] || failed=1
done
exit "$failed"

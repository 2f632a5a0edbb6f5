#!/usr/bin/env bash
# Runs every libFuzzer target of a FUZZ build for SECONDS each, starting from the seeds in
# fuzz/seeds/<target>/ and keeping what it finds in BUILD/corpus/<target>/ (reused by the
# next run). A crash, a failed check or a sanitizer report is written to BUILD/crashes/ and
# fails the run.
#
#   fuzz.sh BUILD SECONDS
set -u
build="$1"
seconds="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/crashes"
failed=0
for bin in "$build"/bin/fuzz_*; do
  target="$(basename "$bin")"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/$target.log"
  # The downloads take inputs of megabytes (a bundle up to its cap, a list), so their
  # targets do too; a single allocation far above what a good input needs is a failure.
  case "$target" in
    fuzz_bundle | fuzz_promotion_list) max_len=4194304 ;;
    *) max_len=4096 ;;
  esac
  "$bin" -max_total_time="$seconds" -print_final_stats=1 -max_len="$max_len" -malloc_limit_mb=256 -timeout=10 \
    -artifact_prefix="$build/crashes/$target-" "$corpus" "$root/fuzz/seeds/$target" >"$log" 2>&1
  status=$?
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1)"
  found="$(ls "$build/crashes" | grep -c "^$target-")"
  if [ $status -ne 0 ] || [ "$found" -ne 0 ]; then
    echo "fuzz: $target: FAILED (status $status, $found inputs in $build/crashes); see $log"
    grep -m3 -E 'ERROR|runtime error|deadly signal' "$log"
    failed=1
  else
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds}s, ${cov:-cov: ?}, corpus $(ls "$corpus" | wc -l), 0 crashes"
  fi
done
exit $failed

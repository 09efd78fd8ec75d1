#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds over its corpus: the CI's check that
# the targets build, start and find nothing at once. A finding is kept in BUILD_DIR/fuzz/findings.
#   fuzz/smoke.sh BUILD_DIR [SECONDS]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
seconds=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$build/fuzz/findings
mkdir -p "$findings"
status=0
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  target=${exe##*/fuzz_}
  seeds=$root/fuzz/corpus/$target
  if [ ! -d "$seeds" ]; then
    # The targets that keep their inputs beside their unit tests.
    seeds=$work/$target-seeds
    mkdir -p "$seeds"
    cp "$root"/tests/*/fuzz_regressions/"$target"-* "$seeds"/ 2>/dev/null
  fi
  mkdir -p "$work/$target" "$work/$target-tmp"
  log=$work/$target.log
  if TMPDIR=$work/$target-tmp "$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
       -artifact_prefix="$findings/$target-" "$work/$target" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log")
    echo "fuzz_$target: ${runs:-0} runs in ${seconds} s, no finding"
  else
    echo "fuzz_$target: FINDING (kept in $findings)"
    grep -E 'ERROR|invariant broken|SUMMARY|^ *#[0-9]+ 0x' "$log" | head -n 12
    status=1
  fi
done
exit $status

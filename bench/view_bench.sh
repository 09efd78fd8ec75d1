#!/bin/sh
# The sector viewer side by side with dd, in one run: vartena-cli view of 10,000 consecutive
# positions (one process, --count) against dd reading the same sectors one at a time, that is one
# dd per sector, as a script without --count would; and, for scale, against one dd that reads
# them with one sector per transfer (bs=512).
# usage: bench/view_bench.sh [POSITIONS] [BUILD_DIR] [RUNS]
#   (defaults: 10000, build-bench beside the sources, 5)
# Everything reads the demo disk image from the page cache (it is read once beforehand) and
# writes to /dev/null. The commands run RUNS times each, taking turns, so that all meet the same
# load of a shared machine; the best and the median of each are printed with the ratios, each
# ratio line ends with "ok" when the best view takes at most 1.5 times the best of its dd, and the
# last line gives the verdict of both.
set -eu
positions=${1:-10000}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../build-bench}
runs=${3:-5}
command -v bc >/dev/null || { echo "bc is needed"; exit 77; }
if [ ! -x "$build/src/cli/vartena-cli" ]; then
  cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARTENA_WERROR=OFF >/dev/null
fi
cmake --build "$build" -j 4 --target vartena-cli >"$build/view_bench_build.log" 2>&1 || { cat "$build/view_bench_build.log"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
image=$work/view_bench.img
"$build/src/cli/vartena-cli" demo-image "$image" >/dev/null
start=2048  # the NTFS partition: boot sector, $MFT records, then file data
cli="$build/src/cli/vartena-cli --disk $image"
sectors=$((positions + 1))  # the position at LBA n shows the sectors n and n + 1

now() { date +%s.%N; }
seconds() {
  t0=$(now)
  "$@" >/dev/null 2>&1
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}
viewPositions() { $cli view 0 "$start" --count "$positions"; }
ddEach() {
  k=0
  while [ "$k" -lt "$sectors" ]; do
    dd if="$image" of=/dev/null bs=512 skip=$((start + k)) count=1 status=none
    k=$((k + 1))
  done
}
ddOnce() { dd if="$image" of=/dev/null bs=512 skip="$start" count="$sectors" status=none; }
lowest() { sort -n "$1" | head -n 1; }
median() { sort -n "$1" | sed -n "$(( ($(wc -l < "$1") + 1) / 2 ))p"; }

cat "$image" > /dev/null
screens=$(viewPositions | grep -c 'PHYSICAL DISK')
[ "$screens" -eq "$positions" ] || { echo "view printed $screens screens, not $positions"; exit 1; }
: > "$work/view.times"
: > "$work/each.times"
: > "$work/once.times"
i=0
while [ "$i" -lt "$runs" ]; do
  seconds viewPositions >> "$work/view.times"
  seconds ddEach >> "$work/each.times"
  seconds ddOnce >> "$work/once.times"
  i=$((i + 1))
done
view_t=$(lowest "$work/view.times")
view_m=$(median "$work/view.times")
each_t=$(lowest "$work/each.times")
each_m=$(median "$work/each.times")
once_t=$(lowest "$work/once.times")
once_m=$(median "$work/once.times")
ratio=$(echo "$view_t / $each_t" | bc -l)
ratio_once=$(echo "$view_t / $once_t" | bc -l)
within() { [ "$(echo "$1 <= 1.5" | bc -l)" = 1 ]; }
verdict() { if within "$1"; then echo ok; else echo 'over 1.5'; fi; }
echo "$positions consecutive positions from LBA $start ($sectors sectors); $runs runs each, taking turns (best, median)"
printf 'vartena-cli view --count %-8s %9.4f s %9.4f s   %s bytes of screens\n' "$positions" "$view_t" "$view_m" \
  "$(viewPositions | wc -c)"
printf 'dd count=1, one per sector         %9.4f s %9.4f s   view/dd = %.3f (best)  %.3f (median)  %s\n' \
  "$each_t" "$each_m" "$ratio" "$(echo "$view_m / $each_m" | bc -l)" "$(verdict "$ratio")"
printf 'dd bs=512 count=%-9s one dd   %9.4f s %9.4f s   view/dd = %.2f (best)  %.2f (median)  %s\n' "$sectors" \
  "$once_t" "$once_m" "$ratio_once" "$(echo "$view_m / $once_m" | bc -l)" "$(verdict "$ratio_once")"
if within "$ratio" && within "$ratio_once"; then
  echo "verdict: ok, view within 1.5 x both"
else
  echo "verdict: over 1.5 x dd"
fi

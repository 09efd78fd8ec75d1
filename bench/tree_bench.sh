#!/bin/sh
# The tree of a large NTFS volume side by side with The Sleuth Kit and a plain read, in one run:
#   vartena-cli tree --all --deleted    fls -r -d -p    fls -r -p    dd of the MFT extents
# usage: bench/tree_bench.sh [RECORDS] [BUILD_DIR] [RUNS]
#   (defaults: 200000, build-bench beside the sources, 11)
# Every tool reads the same image file, each once beforehand so that all run from the page cache.
# The tree and dd run RUNS times each, taking turns, so that both meet the same load of a shared
# machine; the best and the median of each are printed, and the ratios of both.
set -eu
records=${1:-200000}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../build-bench}
runs=${3:-11}
command -v fls >/dev/null || { echo "fls (sleuthkit) is needed"; exit 77; }
if [ ! -x "$build/src/cli/vartena-cli" ] || [ ! -x "$build/bench/bench_make_tree_volume" ]; then
  cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARTENA_WERROR=OFF >/dev/null
fi
cmake --build "$build" --target vartena-cli bench_make_tree_volume >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
image=$work/tree_bench.img
"$build/bench/bench_make_tree_volume" "$image" "$records" > "$work/extents"
cli="$build/src/cli/vartena-cli --disk $image --folder $work"

now() { date +%s.%N; }
# seconds COMMAND...: the wall time of one run, output discarded.
seconds() {
  t0=$(now)
  "$@" >/dev/null 2>&1
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}
readMft() {
  while read -r lba count; do
    dd if="$image" of=/dev/null bs=4M skip=$((lba * 512)) count=$((count * 512)) \
      iflag=skip_bytes,count_bytes,fullblock status=none
  done < "$work/extents"
}
best() {  # the best of five runs (a shared machine's noise only ever adds time)
  b=""
  for _ in 1 2 3 4 5; do
    t=$(seconds "$@")
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}
lowest() { sort -n "$1" | head -n 1; }
median() { sort -n "$1" | sed -n "$(( ($(wc -l < "$1") + 1) / 2 ))p"; }

cat "$image" > /dev/null
$cli tree C --all --deleted > "$work/tree.out"
readMft
: > "$work/tree.times"
: > "$work/dd.times"
i=0
while [ "$i" -lt "$runs" ]; do
  seconds $cli tree C --all --deleted >> "$work/tree.times"
  seconds readMft >> "$work/dd.times"
  i=$((i + 1))
done
tree_t=$(lowest "$work/tree.times")
tree_m=$(median "$work/tree.times")
dd_t=$(lowest "$work/dd.times")
dd_m=$(median "$work/dd.times")
flsd_t=$(best fls -r -d -p "$image")
fls_t=$(best fls -r -p "$image")
rss=$( { /usr/bin/time -f "%M" $cli tree C --all --deleted >/dev/null; } 2>&1 | tail -1)
kept=$($cli list --paths | wc -l)

echo "MFT records: $records (a fifth deleted); entries in the tree: $kept"
sed -n '1,5p' "$work/tree.out"
echo "tree and dd: $runs runs each, taking turns (best, median); fls: best of five"
printf 'vartena-cli tree --all --deleted  %8.3f s  %8.3f s   max RSS %s KiB\n' "$tree_t" "$tree_m" "$rss"
printf 'dd of the MFT extents             %8.3f s  %8.3f s   tree/dd = %.2f (best)  %.2f (median)\n' \
  "$dd_t" "$dd_m" "$(echo "$tree_t / $dd_t" | bc -l)" "$(echo "$tree_m / $dd_m" | bc -l)"
printf 'fls -r -d -p                      %8.3f s              tree/fls-d = %.2f\n' "$flsd_t" "$(echo "$tree_t / $flsd_t" | bc -l)"
printf 'fls -r -p                         %8.3f s              tree/fls   = %.2f\n' "$fls_t" "$(echo "$tree_t / $fls_t" | bc -l)"

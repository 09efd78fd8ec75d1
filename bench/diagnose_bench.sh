#!/bin/sh
# The diagnostics side by side with plain reads and with the archiver alone, in one run:
#   vartena-cli diagnose 0 --ntfs --fat over a 2 GiB image    vs    cat IMAGE > /dev/null
#   the packing of its reports (packReports)                  vs    the archiver alone, same files
# The image: a disk made by tests/diagnostics/make_diagnose_disk.sh (NTFS, FAT-32, FAT-16) when
# its tools are here, else the demo image, then 1 GiB of fixed pseudo-random bytes and zeros up
# to 2 GiB. Every tool reads it once beforehand, so all of them read from the page cache. The two
# sides of each pair run RUNS times, taking turns; the best and the median of each are printed
# with their ratios. Exits 1 when a best ratio is above its bound (1.5 for the scan, 1.1 for packing).
# usage: bench/diagnose_bench.sh [BUILD_DIR] [RUNS]    (defaults: build-bench beside the sources, 7)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
runs=${2:-7}
if [ ! -x "$build/src/cli/vartena-cli" ] || [ ! -x "$build/bench/bench_pack_reports" ]; then
  cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARTENA_WERROR=OFF -DVARTENA_TESTS=OFF \
    -DVARTENA_GUI=OFF >/dev/null
fi
cmake --build "$build" -j 4 --target vartena-cli bench_pack_reports >/dev/null
cli=$build/src/cli/vartena-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
image=$work/disk.img

if ! sh "$here/../tests/diagnostics/make_diagnose_disk.sh" "$image" >/dev/null 2>&1; then
  "$cli" demo-image "$image" >/dev/null
fi
if command -v openssl >/dev/null; then
  openssl enc -aes-128-ctr -nosalt -pbkdf2 -pass pass:vartena-bench </dev/zero 2>/dev/null |
    head -c 1073741824 | dd of="$image" bs=1M seek=256 conv=notrunc status=none
fi
truncate -s 2G "$image"

now() { date +%s.%N; }
seconds() {
  t0=$(now)
  "$@" >/dev/null 2>&1
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}
lowest() { sort -n "$1" | head -n 1; }
median() { sort -n "$1" | sed -n "$(( ($(wc -l < "$1") + 1) / 2 ))p"; }
diagnose() { "$cli" --disk "$image" diagnose 0 --ntfs --fat --out "$work/out"; }
readAll() { cat "$image" > /dev/null; }

mkdir -p "$work/out"
readAll
diagnose >/dev/null
: > "$work/scan.times"
: > "$work/cat.times"
i=0
while [ "$i" -lt "$runs" ]; do
  seconds diagnose >> "$work/scan.times"
  seconds readAll >> "$work/cat.times"
  i=$((i + 1))
done
scanBest=$(lowest "$work/scan.times"); catBest=$(lowest "$work/cat.times")
scanMedian=$(median "$work/scan.times"); catMedian=$(median "$work/cat.times")
printf 'diagnose 2 GiB  best %.3f s  median %.3f s\n' "$scanBest" "$scanMedian"
printf 'cat 2 GiB       best %.3f s  median %.3f s\n' "$catBest" "$catMedian"
scanRatio=$(echo "$scanBest / $catBest" | bc -l)
printf 'ratio           best %.2f  median %.2f  (bound 1.5)\n' "$scanRatio" "$(echo "$scanMedian / $catMedian" | bc -l)"

status=0
[ "$(echo "$scanRatio > 1.5" | bc -l)" = 1 ] && status=1

# Packing: bench_pack_reports times packReports and the same archiver started alone, in turns,
# over the reports the scan left.
packed=$("$build/bench/bench_pack_reports" "$work/out" "$runs") || { echo "packing: $packed"; exit $status; }
packBest=${packed% *}
aloneBest=${packed#* }
printf 'packing         best %.4f s  (%s bytes of reports)\n' "$packBest" "$(cat "$work"/out/VartenaDiskAnalyzer*.txt \
  "$work"/out/VartenaDiskAnalyzerMBR.bin | wc -c)"
printf 'archiver alone  best %.4f s\n' "$aloneBest"
packRatio=$(echo "$packBest / $aloneBest" | bc -l)
printf 'ratio           best %.2f  (bound 1.1)\n' "$packRatio"
[ "$(echo "$packRatio > 1.1" | bc -l)" = 1 ] && status=1
exit $status

#!/bin/sh
# The searches for lost and formatted volumes side by side with what bounds them, in one run:
#   vartena-cli unformat   against  cat IMG > /dev/null    (a quick-formatted volume of MIB MiB;
#                                                            ratio at most 1.3)
#   vartena-cli vdisk --boot  against  vartena-cli tree     (the same volume of RECORDS records;
#                                                            ratio at most 1.10)
# usage: bench/unformat_bench.sh [MIB] [RECORDS] [BUILD_DIR] [RUNS]
#   (defaults: 1100, 200000, build-bench beside the sources, 7)
# The formatted volume is made by mkntfs, filled through ntfs-3g (2000 files in 40 folders), then
# formatted again with mkntfs -Q and given 3 new files. Every image is read once beforehand so that
# all runs come from the page cache; the commands of a pair take turns, RUNS times each, and the
# best time of each is compared (a shared machine's noise only ever adds time).
set -eu
mib=${1:-1100}
records=${2:-200000}
here=$(cd "$(dirname "$0")" && pwd)
build=${3:-$here/../build-bench}
runs=${4:-7}
for tool in mkntfs ntfs-3g fusermount python3 bc; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done
[ -e /dev/fuse ] || { echo "no /dev/fuse"; exit 77; }
if [ ! -x "$build/src/cli/vartena-cli" ] || [ ! -x "$build/bench/bench_make_tree_volume" ]; then
  cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARTENA_WERROR=OFF >/dev/null
fi
cmake --build "$build" --target vartena-cli bench_make_tree_volume >/dev/null
work=$(mktemp -d)
mnt=$work/mnt
mkdir "$mnt"
trap 'fusermount -u "$mnt" 2>/dev/null; rm -rf "$work"' EXIT

# The quick-formatted volume.
formatted=$work/formatted.img
truncate -s "${mib}M" "$formatted"
mkntfs -q -F -f "$formatted" >/dev/null 2>&1 || { echo "mkntfs failed"; exit 77; }
ntfs-3g "$formatted" "$mnt" || { echo "ntfs-3g cannot mount here"; exit 77; }
python3 - "$mnt" <<'PY'
import os, random, sys
mnt = sys.argv[1]
rnd = random.Random(7)
block = bytes(rnd.getrandbits(8) for _ in range(1 << 20))
for k in range(2000):
    folder = os.path.join(mnt, "Folder%02d" % (k // 50))
    os.makedirs(folder, exist_ok=True)
    size = rnd.randint(10000, 400000)
    at = rnd.randint(0, len(block) - size)
    with open(os.path.join(folder, "file%04d.doc" % k), "wb") as f:
        f.write(block[at:at + size])
PY
fusermount -u "$mnt"
mkntfs -Q -q -F "$formatted" >/dev/null 2>&1 || { echo "mkntfs -Q failed"; exit 77; }
ntfs-3g "$formatted" "$mnt"
for k in 1 2 3; do head -c 50000 /dev/zero | tr '\0' "$k" > "$mnt/new$k.doc"; done
fusermount -u "$mnt"

# The volume of many records, for the tree and the virtual disk.
tree=$work/tree.img
"$build/bench/bench_make_tree_volume" "$tree" "$records" > /dev/null

now() { date +%s.%N; }
seconds() {
  t0=$(now)
  "$@" >/dev/null 2>&1
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}
lowest() { sort -n "$1" | head -n 1; }
catImage() { cat "$formatted" > /dev/null; }
cliOn() { image=$1; shift; "$build/src/cli/vartena-cli" --disk "$image" --folder "$work" "$@"; }

catImage
cat "$tree" > /dev/null
cliOn "$formatted" unformat C --all --deleted --keep-system > "$work/unformat.out"
found=$(cliOn "$formatted" list --paths | wc -l)
: > "$work/cat.times"; : > "$work/unformat.times"; : > "$work/tree.times"; : > "$work/vdisk.times"
i=0
while [ "$i" -lt "$runs" ]; do
  seconds catImage >> "$work/cat.times"
  seconds cliOn "$formatted" unformat C --all --deleted --keep-system >> "$work/unformat.times"
  seconds cliOn "$tree" tree C --all --deleted >> "$work/tree.times"
  seconds cliOn "$tree" vdisk 0 --boot 0 --all --deleted >> "$work/vdisk.times"
  i=$((i + 1))
done
cat_t=$(lowest "$work/cat.times")
unformat_t=$(lowest "$work/unformat.times")
tree_t=$(lowest "$work/tree.times")
vdisk_t=$(lowest "$work/vdisk.times")
unformat_r=$(echo "$unformat_t / $cat_t" | bc -l)
vdisk_r=$(echo "$vdisk_t / $tree_t" | bc -l)

echo "formatted volume: $mib MiB, 2000 old files, 3 new ones; entries found: $found"
echo "tree volume: $records MFT records; best of $runs runs each, taking turns"
printf 'cat IMG > /dev/null                        %8.3f s  %7.0f MB/s\n' "$cat_t" "$(echo "$mib * 1.048576 / $cat_t" | bc -l)"
printf 'vartena-cli unformat C                     %8.3f s  %7.0f MB/s   unformat/cat = %.2f (at most 1.30)\n' \
  "$unformat_t" "$(echo "$mib * 1.048576 / $unformat_t" | bc -l)" "$unformat_r"
printf 'vartena-cli tree C --all --deleted         %8.3f s\n' "$tree_t"
printf 'vartena-cli vdisk 0 --boot 0 --all --deleted %6.3f s              vdisk/tree   = %.2f (at most 1.10)\n' \
  "$vdisk_t" "$vdisk_r"
[ "$(echo "$unformat_r <= 1.30" | bc -l)" = 1 ] && [ "$(echo "$vdisk_r <= 1.10" | bc -l)" = 1 ]

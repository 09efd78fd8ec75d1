#!/bin/bash
# Extraction of every file of an NTFS volume (10,000 files, 1 GB, made by mkntfs and ntfs-3g)
# by vartena-cli and by The Sleuth Kit's tsk_recover, side by side on the same image, each into
# an empty folder. Prints both times, the ratio and MB/s; exits 1 when the ratio is above 1.0.
# usage: extract_bench.sh [VARTENA_CLI] [WORK_DIR]    (exit 77 when a tool is missing)
set -u
cli=${1:-$(dirname "$0")/../build/src/cli/vartena-cli}
work=${2:-$(mktemp -d)}
files=${BENCH_FILES:-10000}
for tool in mkntfs ntfs-3g fusermount tsk_recover; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done
[ -x "$cli" ] || { echo "no vartena-cli at $cli"; exit 77; }
[ -e /dev/fuse ] || { echo "no /dev/fuse"; exit 77; }
image=$work/bench.img
mkdir -p "$work"
if [ ! -s "$image.done" ]; then
  rm -f "$image"
  truncate -s 2G "$image"
  mkntfs -q -F -f "$image" >/dev/null 2>&1 || { echo "mkntfs failed"; exit 77; }
  mnt=$(mktemp -d)
  ntfs-3g "$image" "$mnt" || { echo "ntfs-3g cannot mount here"; exit 77; }
  # 100 folders of 100 files; sizes from 1 KB to about 200 KB, 1 GB in all.
  python3 -c 'import random, sys; r = random.Random(11); [sys.stdout.buffer.write(r.randbytes(1 << 20)) for _ in range(256)]' \
    > "$work/pool"  # seeded, the same on every run
  python3 - "$mnt" "$work/pool" "$files" <<'PY'
import os, random, sys
mnt, pool, files = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(pool, 'rb').read()
rnd = random.Random(7)
total = 0
for k in range(files):
    folder = os.path.join(mnt, "dir%03d" % (k // 100), "sub%d" % (k % 3))
    os.makedirs(folder, exist_ok=True)
    size = rnd.randint(1000, 200000)
    at = rnd.randint(0, len(data) - size)
    with open(os.path.join(folder, "file%05d.bin" % k), 'wb') as f:
        f.write(data[at:at + size])
    total += size
print("files", files, "bytes", total)
PY
  fusermount -u "$mnt"; rmdir "$mnt"; rm -f "$work/pool"
  echo ok > "$image.done"
fi
cat "$image" > /dev/null  # both tools start from a warm cache

rm -rf "$work/vartena" "$work/tsk" "$work/result"; mkdir -p "$work/vartena" "$work/tsk" "$work/result"
"$cli" --disk "$image" --folder "$work/result" tree C --all --keep-system > /dev/null || { echo "tree failed"; exit 1; }
now() { date +%s.%N; }
t0=$(now)
"$cli" --disk "$image" --folder "$work/result" extract --out "$work/vartena" --all > "$work/vartena.txt" || { cat "$work/vartena.txt"; exit 1; }
t1=$(now)
tsk_recover -a "$image" "$work/tsk" > "$work/tsk.txt" 2>&1 || { cat "$work/tsk.txt"; exit 1; }
t2=$(now)
bytes=$(du -sb --apparent-size "$work/vartena" | cut -f1)
nv=$(find "$work/vartena" -type f | wc -l)
nt=$(find "$work/tsk" -type f | wc -l)
python3 - "$t0" "$t1" "$t2" "$bytes" "$nv" "$nt" <<'PY'
import sys
t0, t1, t2, b = map(float, sys.argv[1:5])
nv, nt = sys.argv[5], sys.argv[6]
v, t = t1 - t0, t2 - t1
print("vartena-cli extract --all: %d files, %.2f s, %.1f MB/s" % (int(nv), v, b / 1e6 / v))
print("tsk_recover -a:            %d files, %.2f s, %.1f MB/s" % (int(nt), t, b / 1e6 / t))
print("ratio (vartena / tsk):     %.2f" % (v / t))
sys.exit(0 if v <= t else 1)
PY

#!/bin/bash
# The disk service against the peer tools, side by side on the same 1 GiB images in the page
# cache (a tmpfs work folder by default, where a flush costs nothing):
#   clone: vartena-cli clone    vs  ddrescue -f  and  dd bs=1M conv=notrunc  (image to image)
#   dump:  vartena-cli dump     vs  ddrescue -f  and  dd bs=1M               (image to a file)
#   zero:  vartena-cli zero     vs  dd if=/dev/zero bs=256K conv=notrunc,fdatasync
# Each is run in turns, best of RUNS (3); the outputs are compared with cmp. Prints the times and
# ratios; exits 1 when clone or dump take longer than ddrescue or 1.5 x dd, or zero longer than dd.
# usage: service_bench.sh [VARTENA_CLI] [WORK_DIR]    (exit 77 when a tool is missing)
set -u
cli=${1:-$(dirname "$0")/../build-rel/src/cli/vartena-cli}
if [ -n "${2:-}" ]; then
  work=$2
elif [ -d /dev/shm ] && [ "$(df --output=avail -k /dev/shm | tail -1)" -gt 4000000 ]; then
  work=$(mktemp -d /dev/shm/vartena-bench-XXXXXX)
else
  work=$(mktemp -d)
fi
runs=${RUNS:-3}
for tool in ddrescue dd cmp python3; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done
[ -x "$cli" ] || { echo "no vartena-cli at $cli (build Release in build-rel)"; exit 77; }
mkdir -p "$work/folder"
trap 'rm -rf "$work"' EXIT
sectors=2097152  # 1 GiB
src=$work/source.img
dst=$work/target.img
out=$work/dump.bin

python3 -c 'import random, sys; r = random.Random(5); [sys.stdout.buffer.write(r.randbytes(1 << 20)) for _ in range(1024)]' \
  > "$src"  # seeded, the same on every run
# The target is allocated in full and carries the write mark, so that no tool pays for blocks.
dd if=/dev/zero of="$dst" bs=1M count=1024 status=none
printf 'WRITING ENABLED ' | dd of="$dst" bs=1 seek=$((62 * 512)) conv=notrunc status=none
mark() { printf 'WRITING ENABLED ' | dd of="$dst" bs=1 seek=$((62 * 512)) conv=notrunc status=none; }
cat "$src" "$dst" > /dev/null

now() { date +%s.%N; }
best() {  # best NAME COMMAND...: runs the command, keeps the shortest time in $work/NAME.t
  local t0 t1
  t0=$(now)
  "${@:2}" > "$work/$1.log" 2>&1 || { echo "$1 failed:"; cat "$work/$1.log"; exit 1; }
  t1=$(now)
  python3 - "$work/$1.t" "$t0" "$t1" <<'PY'
import os, sys
path, t0, t1 = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
t = t1 - t0
if os.path.exists(path):
    t = min(t, float(open(path).read()))
open(path, "w").write("%.4f" % t)
PY
}

vclone() { mark; "$cli" --disk "$src" --disk "$dst" --folder "$work/folder" clone 0 1 --first 0 --last $((sectors - 1)) --new-log --yes; }
rclone() { rm -f "$work/map"; ddrescue -f -q "$src" "$dst" "$work/map"; }
dclone() { dd if="$src" of="$dst" bs=1M conv=notrunc status=none; }
vdump() { "$cli" --disk "$src" --folder "$work/folder" dump 0 --first 0 --count $sectors "$out" --yes; }
rdump() { rm -f "$work/map" "$out"; ddrescue -q "$src" "$out" "$work/map"; }
ddump() { dd if="$src" of="$out" bs=1M status=none; }
vzero() { mark; "$cli" --disk "$dst" --folder "$work/folder" zero 0 --yes; }
dzero() { dd if=/dev/zero of="$dst" bs=256K count=4096 conv=notrunc,fdatasync status=none; }

for ((i = 0; i < runs; i++)); do
  best vclone vclone; best rclone rclone; best dclone dclone
  best vdump vdump; best rdump rdump; best ddump ddump
  best vzero vzero; best dzero dzero
done
# The outputs: the clone and the dump equal the source (the clone's mark sector is the source's).
# A clone copies the source's sector 62 over the target's mark: each run marks the target anew.
vclone > /dev/null && cmp "$src" "$dst" || { echo "the clone differs from the source"; exit 1; }
vdump > /dev/null && cmp "$src" "$out" || { echo "the dump differs from the source"; exit 1; }
vzero > /dev/null && cmp -n $((sectors * 512)) "$dst" /dev/zero || { echo "the zeroed image is not all zeros"; exit 1; }

python3 - "$work" <<'PY'
import sys
w = sys.argv[1]
t = {k: float(open("%s/%s.t" % (w, k)).read()) for k in
     ["vclone", "rclone", "dclone", "vdump", "rdump", "ddump", "vzero", "dzero"]}
mb = 1073741824 / 1e6
def line(name, key):
    print("%-44s %7.3f s %8.0f MB/s" % (name, t[key], mb / t[key]))
line("vartena-cli clone (1 GiB)", "vclone")
line("ddrescue -f", "rclone")
line("dd bs=1M conv=notrunc", "dclone")
line("vartena-cli dump (1 GiB)", "vdump")
line("ddrescue", "rdump")
line("dd bs=1M", "ddump")
line("vartena-cli zero (1 GiB)", "vzero")
line("dd if=/dev/zero bs=256K conv=notrunc,fdatasync", "dzero")
ok = True
for op, v, r, d in (("clone", "vclone", "rclone", "dclone"), ("dump", "vdump", "rdump", "ddump")):
    print("%-5s vartena / ddrescue %.2f, vartena / dd %.2f" % (op, t[v] / t[r], t[v] / t[d]))
    ok = ok and t[v] <= t[r] and t[v] <= 1.5 * t[d]
print("zero  vartena / dd %.2f" % (t["vzero"] / t["dzero"]))
ok = ok and t["vzero"] <= t["dzero"]
sys.exit(0 if ok else 1)
PY

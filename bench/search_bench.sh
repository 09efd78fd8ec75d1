#!/bin/bash
# The sector search against grep, side by side on the same 1 GiB image in the page cache (a tmpfs
# work folder by default):
#   anywhere:     vartena-cli search 0 --text P --anywhere   vs  LC_ALL=C grep -c -obUaF P
#   fixed offset: vartena-cli search 0 --text P --offset O   vs  the same grep
# The image is pseudo-random with the pattern planted at known places, at offset O of some sectors
# and elsewhere in others; the matches are checked against grep -obUaF (every byte offset found,
# and those at O within their sector). Runs in turns, best of RUNS (7). Prints the times and the
# ratios; exits 1 when the anywhere search takes longer than grep or the fixed-offset one longer
# than half of it, or when a result differs.
# usage: search_bench.sh [VARTENA_CLI] [WORK_DIR]    (exit 77 when a tool is missing)
set -u
cli=${1:-$(dirname "$0")/../build-rel/src/cli/vartena-cli}
if [ -n "${2:-}" ]; then
  work=$2
elif [ -d /dev/shm ] && [ "$(df --output=avail -k /dev/shm | tail -1)" -gt 2000000 ]; then
  work=$(mktemp -d /dev/shm/vartena-search-XXXXXX)
else
  work=$(mktemp -d)
fi
runs=${RUNS:-7}
for tool in grep python3; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done
[ -x "$cli" ] || { echo "no vartena-cli at $cli (build Release in build-rel)"; exit 77; }
mkdir -p "$work/folder"
trap 'rm -rf "$work"' EXIT
image=$work/disk.img
pattern='VARTENA-SIGNATURE-42'
offset=100

# 1 GiB of seeded pseudo-random bytes: the pattern at offset 100 of every 4099th sector, and at
# byte 7 past the start of every 7001st sector (never at offset 100).
python3 - "$image" "$pattern" $offset <<'PY'
import random, sys
path, pattern, offset = sys.argv[1], sys.argv[2].encode(), int(sys.argv[3])
rng = random.Random(17)
block = bytearray(rng.getrandbits(8) for _ in range(1 << 20))
sectors = (1 << 30) // 512
with open(path, "wb") as f:
    for m in range(1024):
        chunk = bytearray(block)
        chunk[0:8] = m.to_bytes(8, "little")  # no two mebibytes alike
        first = m * 2048
        for s in range(first, first + 2048):
            at = (s - first) * 512
            if s % 4099 == 0:
                chunk[at + offset:at + offset + len(pattern)] = pattern
            elif s % 7001 == 3:
                chunk[at + 7:at + 7 + len(pattern)] = pattern
        f.write(chunk)
PY
cat "$image" > /dev/null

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

vany() { "$cli" --disk "$image" --folder "$work/folder" search 0 --text "$pattern" --anywhere; }
vfixed() { "$cli" --disk "$image" --folder "$work/folder" search 0 --text "$pattern" --offset $offset; }
gcount() { LC_ALL=C grep -c -obUaF "$pattern" "$image"; }

for ((i = 0; i < runs; i++)); do
  best vany vany; best grep gcount; best vfixed vfixed
done

# The results: the LBAs vartena lists against the byte offsets grep finds.
LC_ALL=C grep -obUaF "$pattern" "$image" | cut -d: -f1 > "$work/offsets"
vany > /dev/null && cp "$work"/folder/HD0*.txt "$work/any.txt"
vfixed > /dev/null && cp "$work"/folder/HD0*.txt "$work/fixed.txt"
python3 - "$work" $offset <<'PY'
import sys
w, offset = sys.argv[1], int(sys.argv[2])
offsets = [int(x) for x in open(w + "/offsets")]
def lbas(name):
    data = open(w + "/" + name, "rb").read()
    return [int(data[i:i + 13]) for i in range(0, len(data), 31)]
ok = True
if lbas("any.txt") != [o // 512 for o in offsets]:
    print("the anywhere search differs from grep"); ok = False
if lbas("fixed.txt") != [o // 512 for o in offsets if o % 512 == offset]:
    print("the fixed-offset search differs from grep"); ok = False
t = {k: float(open("%s/%s.t" % (w, k)).read()) for k in ("vany", "vfixed", "grep")}
mb = 1073741824 / 1e6
for name, key in (("vartena-cli search --anywhere (1 GiB)", "vany"), ("vartena-cli search --offset 100", "vfixed"),
                  ("LC_ALL=C grep -c -obUaF", "grep")):
    print("%-40s %7.3f s %8.0f MB/s" % (name, t[key], mb / t[key]))
print("matches: %d anywhere, %d at offset %d" % (len(offsets), len([o for o in offsets if o % 512 == offset]), offset))
print("anywhere / grep %.2f, fixed offset / grep %.2f" % (t["vany"] / t["grep"], t["vfixed"] / t["grep"]))
ok = ok and t["vany"] <= t["grep"] and t["vfixed"] <= 0.5 * t["grep"]
sys.exit(0 if ok else 1)
PY

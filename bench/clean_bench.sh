#!/bin/bash
# Cleaning stage one against ntfswipe, side by side on the same 1 GiB NTFS volume in the page
# cache (a tmpfs work folder by default):
#   vartena-cli clean C --yes   vs   ntfswipe -m -f   (the MFT records not in use)
# The volume is made by mkntfs and filled through ntfs-3g with FILES files in folders, most of them
# deleted again, so that the MFT holds many records not in use. Each run works on a fresh copy of
# that volume (the copy is not timed); in turns, best of RUNS (3). Afterwards ntfsfix -n must find
# the cleaned volume sound and none of the deleted names may be left in a record of its own.
# Prints the times and the ratio; exits 1 when vartena-cli takes longer than ntfswipe.
# usage: clean_bench.sh [VARTENA_CLI] [WORK_DIR]    (exit 77 when a tool or FUSE is missing)
set -u
cli=${1:-$(dirname "$0")/../build-rel/src/cli/vartena-cli}
if [ -n "${2:-}" ]; then
  work=$2
elif [ -d /dev/shm ] && [ "$(df --output=avail -k /dev/shm | tail -1)" -gt 4000000 ]; then
  work=$(mktemp -d /dev/shm/vartena-clean-XXXXXX)
else
  work=$(mktemp -d)
fi
runs=${RUNS:-3}
files=${FILES:-60000}
for tool in mkntfs ntfs-3g ntfswipe ntfsfix fusermount python3; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done
[ -e /dev/fuse ] || { echo "no /dev/fuse"; exit 77; }
[ -x "$cli" ] || { echo "no vartena-cli at $cli (build Release in build-rel)"; exit 77; }
mnt=$work/mnt
mkdir -p "$work/folder" "$mnt"
trap 'fusermount -u "$mnt" 2>/dev/null; rm -rf "$work"' EXIT
volume=$work/volume.img

truncate -s 1G "$volume" && mkntfs -q -F -f "$volume" > /dev/null 2>&1 || { echo "mkntfs failed"; exit 77; }
ntfs-3g "$volume" "$mnt" || { echo "ntfs-3g cannot mount here"; exit 77; }
python3 - "$mnt" "$files" <<'PY'
import os, sys
root, files = sys.argv[1], int(sys.argv[2])
for d in range(files // 1000 + 1):
    os.mkdir("%s/d%d" % (root, d))
for i in range(files):
    with open("%s/d%d/old_file_%06d.txt" % (root, i // 1000, i), "w") as f:
        f.write("contents of file %d\n" % i)
# Nine in ten go again: their records stay behind, not in use.
for i in range(files):
    if i % 10:
        os.unlink("%s/d%d/old_file_%06d.txt" % (root, i // 1000, i))
PY
sync
fusermount -u "$mnt"

now() { date +%s.%N; }
best() {  # best NAME COMMAND...: a fresh copy, then the command timed; the shortest time in $work/NAME.t
  local t0 t1
  cp "$volume" "$work/$1.img" && cat "$work/$1.img" > /dev/null
  t0=$(now)
  "${@:2}" "$work/$1.img" > "$work/$1.log" 2>&1 || { echo "$1 failed:"; cat "$work/$1.log"; exit 1; }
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

vclean() { "$cli" --disk "$1" --folder "$work/folder" clean C --yes; }
wipe() { ntfswipe -m -f -q "$1"; }

for ((i = 0; i < runs; i++)); do
  best vclean vclean; best wipe wipe
done

ntfsfix -n "$work/vclean.img" > "$work/fix.log" 2>&1 || { echo "ntfsfix finds the cleaned volume damaged:"; cat "$work/fix.log"; exit 1; }
python3 - "$work" "$files" <<'PY'
import sys
w, files = sys.argv[1], int(sys.argv[2])
data = open(w + "/vclean.img", "rb").read()
deleted = [i for i in range(files) if i % 10]
# A deleted name may stay in the unused tail of its live folder's index; its own record is gone:
# the contents marker lived only there.
left = sum(1 for i in deleted[::997] if ("contents of file %d\n" % i).encode() in data)
t = {k: float(open("%s/%s.t" % (w, k)).read()) for k in ("vclean", "wipe")}
print("%-44s %7.3f s" % ("vartena-cli clean C --yes (MFT records)", t["vclean"]))
print("%-44s %7.3f s" % ("ntfswipe -m -f", t["wipe"]))
print("vartena / ntfswipe %.2f; %d files made, %d deleted; deleted contents left: %d of %d looked at"
      % (t["vclean"] / t["wipe"], files, len(deleted), left, len(deleted[::997])))
sys.exit(0 if left == 0 and t["vclean"] <= t["wipe"] else 1)
PY

#!/bin/bash
# Builds an NTFS volume with mkntfs and ntfs-3g for the viewer's comparisons with istat: a
# resident file, a file in a few runs and a file in more than 300 runs, on a volume whose $MFT
# lies in several runs. The volume is filled with one-cluster files (the MFT grows between them),
# those in odd clusters are deleted, and the fragmented files are written into the holes.
# Contents are made by the shell from fixed texts (no randomness). Writes MANIFEST lines
# "name<TAB>record". Exit 77 when the tools or FUSE are not usable here.
# usage: make_viewer_ntfs_image.sh IMAGE MANIFEST
set -u
image=$1
manifest=$(realpath -m "$2")
. "$(dirname "$0")/../tools/ntfs3g_volume.sh"
need_tools grep istat
ntfs3g_mount "$image" 24M
: > "$manifest"
printf 'hello viewer\n' > "$mnt/small.txt" || exit 1
mkdir "$mnt/Fill" "$mnt/Frag" || exit 1
line=$(printf 'vartena viewer fill %.0s' $(seq 1 200))
n=0
while { printf '@@%d@@%s' "$n" "${line:0:3900}" > "$mnt/Fill/$n"; } 2>/dev/null; do n=$((n + 1)); done
rm -f "$mnt/Fill/$n"
ntfs3g_unmount
mnt=$(mktemp -d) || exit 1
trap 'fusermount -u "$mnt" 2>/dev/null; rmdir "$mnt" 2>/dev/null' EXIT
ntfs-3g "$image" "$mnt" || exit 1
holes=0
while IFS=: read -r offset marker; do
  if [ $((offset / 4096 % 2)) -eq 1 ]; then
    name=${marker//@/}
    rm -f "$mnt/Fill/$name" && holes=$((holes + 1))
  fi
done < <(grep -aob '@@[0-9]*@@' "$image")
sync
[ "$holes" -gt 340 ] || { echo "only $holes holes"; exit 1; }
set -e
block=$(printf 'run list %.0s' $(seq 1 512))
for k in $(seq 1 330); do printf '%s' "${block:0:4096}"; done > "$mnt/Frag/many.bin"
sync
for k in 1 2 3; do printf '%s' "${block:0:4096}"; done > "$mnt/Frag/few.bin"
sync
for f in small.txt Frag/few.bin Frag/many.bin; do
  printf '%s\t%s\n' "$f" "$(stat -c %i "$mnt/$f")" >> "$manifest"
done
ntfs3g_unmount
runs=$(istat -f ntfs "$image" 0 | sed -n '/^Type: \$DATA (128/,/^Type:/p' | grep -v '^Type' | tr ' ' '\n' |
  awk 'NF { if (p != "" && $1 != p + 1) r++; p = $1 } END { print r + 1 }')
[ "$runs" -ge 3 ] || { echo "the \$MFT lies in only $runs runs"; exit 1; }

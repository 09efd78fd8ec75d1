#!/bin/bash
# A quick-formatted NTFS volume for the unformat search: mkntfs, 300 files in folders written
# through ntfs-3g (deterministic content), the old tree listed by The Sleuth Kit, then `mkntfs -Q`
# over it and 3 new files. The image is a whole-disk volume (no partition table).
# Writes into OUTDIR: disk.img, old_fls.txt (fls -r -p -l of the old volume, before the format),
# old_manifest.txt ("sha256<TAB>inode<TAB>path" of every old file), old_istat_mft.txt (istat of
# the old $MFT), old_clusters.txt ("inode<TAB>clusters" of every old file, from istat),
# new_fls.txt (fls of the new volume), new_istat_mft.txt and new_istat_mirr.txt (istat of its
# $MFT and $MFTMirr) and new_allocated.txt (the clusters the new volume allocates, blkls -a -l).
# Exit 77 when a tool or FUSE is not usable here.
# usage: make_unformat_image.sh OUTDIR [VOLUME_MIB]
set -u
out=$(realpath -m "$1")
mib=${2:-64}
. "$(dirname "$0")/../tools/ntfs3g_volume.sh"
need_tools fls istat blkls sha256sum
mkdir -p "$out"
disk="$out/disk.img"
ntfs3g_mount "$disk" "${mib}M"
set -e
gen() {  # gen SEED SIZE: SIZE deterministic bytes
  yes "$1-0123456789abcdefghijklmnopqrstuvwxyz" | head -c "$2"
}
: > "$out/old_manifest.txt"
for d in $(seq 1 10); do mkdir -p "$mnt/Folder$d/Inner"; done
k=0
for d in $(seq 1 10); do
  for f in $(seq 1 15); do
    k=$((k + 1)); gen "old$k" $((3000 + k * 131)) > "$mnt/Folder$d/file$f.doc"
    k=$((k + 1)); gen "old$k" $((2000 + k * 97)) > "$mnt/Folder$d/Inner/part$f.xls"
  done
done
sync
(cd "$mnt" && find . -type f | sort | while read -r f; do
   printf '%s\t%s\t%s\n' "$(sha256sum < "$f" | cut -d' ' -f1)" "$(stat -c %i "$f")" "${f#./}"
 done) >> "$out/old_manifest.txt"
ntfs3g_unmount
fls -r -p -l "$disk" > "$out/old_fls.txt"
istat "$disk" 0 > "$out/old_istat_mft.txt"
cut -f2 "$out/old_manifest.txt" | while read -r inode; do
  printf '%s\t%s\n' "$inode" "$(istat "$disk" "$inode" | sed -n '/^Type: \$DATA/,$p' | tail -n +2 | tr '\n' ' ')"
done > "$out/old_clusters.txt"
mkntfs -Q -q -F "$disk" >/dev/null 2>&1 || { echo "mkntfs -Q failed"; exit 77; }
mnt=$(mktemp -d)
trap 'fusermount -u "$mnt" 2>/dev/null; rmdir "$mnt" 2>/dev/null' EXIT
ntfs-3g "$disk" "$mnt" 2>/dev/null || { echo "ntfs-3g cannot mount here"; exit 77; }
mkdir "$mnt/NewFolder"
gen new1 4000 > "$mnt/new1.doc"
gen new2 5000 > "$mnt/NewFolder/new2.doc"
gen new3 6000 > "$mnt/NewFolder/new3.xls"
ntfs3g_unmount
fls -r -p -l "$disk" > "$out/new_fls.txt"
istat "$disk" 0 > "$out/new_istat_mft.txt"
istat "$disk" 1 > "$out/new_istat_mirr.txt"
blkls -a -l "$disk" | awk -F'|' '$2 == "a" { print $1 }' > "$out/new_allocated.txt"

#!/bin/sh
# Builds a disk image for the diagnostics: an MBR (sfdisk) with an NTFS volume (mkntfs, without
# any geometry, filled through ntfs-3g, files deleted), a FAT-32 and a FAT-16 volume (mkfs.fat,
# filled and a file deleted with mtools). Contents are fixed patterns. Exit 77 with the reason
# when a tool or FUSE is not usable here.
# usage: make_diagnose_disk.sh IMAGE
set -u
image=$1
work=$(dirname "$image")
for tool in sfdisk mkntfs ntfs-3g fusermount mkfs.fat mmd mcopy mdel truncate dd; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done
[ -e /dev/fuse ] || { echo "no /dev/fuse"; exit 77; }

ntfs_start=2048; ntfs_size=131072
fat32_start=133120; fat32_size=81920
fat16_start=215040; fat16_size=32768

truncate -s 200M "$image" || exit 1
printf 'label: dos\nstart=%s, size=%s, type=7\nstart=%s, size=%s, type=c\nstart=%s, size=%s, type=6\n' \
  $ntfs_start $ntfs_size $fat32_start $fat32_size $fat16_start $fat16_size | sfdisk -q "$image" || exit 1

pattern() { yes "$1" | head -c "$2"; }

ntfs="$work/ntfs.part"
truncate -s $((ntfs_size * 512)) "$ntfs"
mkntfs -q -F -f -p $ntfs_start "$ntfs" >/dev/null 2>&1 || { echo "mkntfs failed"; exit 77; }
mnt=$(mktemp -d "$work/mnt.XXXXXX") || exit 1
trap 'fusermount -u "$mnt" 2>/dev/null; rmdir "$mnt" 2>/dev/null' EXIT
ntfs-3g "$ntfs" "$mnt" 2>/dev/null || { echo "ntfs-3g cannot mount here"; exit 77; }
set -e
mkdir -p "$mnt/Docs/Deep" "$mnt/Trash/Inner"
pattern report 5000 > "$mnt/Docs/report.doc"
pattern deep 4321 > "$mnt/Docs/Deep/deep.doc"
pattern keep 777 > "$mnt/Docs/keep.txt"
pattern old 1234 > "$mnt/old.doc"
pattern thrown 4444 > "$mnt/Trash/Inner/thrown.doc"
pattern gone 9000 > "$mnt/Trash/gone.xls"
sync
rm "$mnt/old.doc"
rm -r "$mnt/Trash"
sync
fusermount -u "$mnt"
rmdir "$mnt"
trap - EXIT
dd if="$ntfs" of="$image" bs=512 seek=$ntfs_start conv=notrunc status=none
rm "$ntfs"

fat32="$work/fat32.part"
truncate -s $((fat32_size * 512)) "$fat32"
mkfs.fat -F 32 -s 1 -h $fat32_start -n VARTENA32 "$fat32" >/dev/null
pattern sub 3000 > "$work/report.txt"
pattern old 2000 > "$work/old.doc"
export MTOOLS_SKIP_CHECK=1
mmd -i "$fat32" ::/SUB
mcopy -i "$fat32" "$work/report.txt" ::/SUB/REPORT.TXT
mcopy -i "$fat32" "$work/old.doc" ::/SUB/OLD.DOC
mcopy -i "$fat32" "$work/report.txt" ::/ROOT.TXT
mdel -i "$fat32" ::/SUB/OLD.DOC
dd if="$fat32" of="$image" bs=512 seek=$fat32_start conv=notrunc status=none
rm "$fat32"

fat16="$work/fat16.part"
truncate -s $((fat16_size * 512)) "$fat16"
mkfs.fat -F 16 -h $fat16_start -n VARTENA16 "$fat16" >/dev/null
mcopy -i "$fat16" "$work/report.txt" ::/F16.TXT
dd if="$fat16" of="$image" bs=512 seek=$fat16_start conv=notrunc status=none
rm "$fat16" "$work/report.txt" "$work/old.doc"

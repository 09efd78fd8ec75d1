#!/bin/sh
# Builds an NTFS image with mkntfs and fills it through ntfs-3g: folders three deep, live and
# deleted files, a deleted folder, and a deleted file whose parent folder record is taken over
# by a new file (its parent is gone). Exit 77 when the tools or FUSE are not usable here.
# usage: make_tree_image.sh IMAGE
set -u
image=$1
. "$(dirname "$0")/../tools/ntfs3g_volume.sh"
. "$(dirname "$0")/../tools/seeded_bytes.sh"
need_tools perl
ntfs3g_mount "$image" 64M
set -e
mkdir -p "$mnt/Docs/Sub/Deep" "$mnt/Old" "$mnt/Gone" "$mnt/Photos" "$mnt/Trash/Inner"
printf 'hello\n' > "$mnt/root.txt"
seeded_bytes 1 5000 > "$mnt/Docs/report.doc"
seeded_bytes 2 70000 > "$mnt/Docs/Sub/picture.jpg"
seeded_bytes 3 4321 > "$mnt/Docs/Sub/Deep/deep.doc"
seeded_bytes 4 1234 > "$mnt/Old/old.doc"
seeded_bytes 5 777 > "$mnt/Old/kept.txt"
seeded_bytes 6 999 > "$mnt/Gone/orphan.xls"
seeded_bytes 7 300 > "$mnt/Mountains.jpg"
seeded_bytes 8 200 > "$mnt/Index.doc"
seeded_bytes 9 120000 > "$mnt/Photos/big.jpg"
: > "$mnt/empty.doc"
seeded_bytes 10 4444 > "$mnt/Trash/Inner/thrown.doc"
sync
gone=$(stat -c %i "$mnt/Gone")  # ntfs-3g gives the MFT record number as the inode
rm "$mnt/Old/old.doc" "$mnt/Photos/big.jpg"
rm -r "$mnt/Gone" "$mnt/Trash"
seeded_bytes 11 50 > "$mnt/newcomer.txt"
ntfs3g_unmount
# Wipe the record of the deleted folder Gone (the MFT is contiguous on a fresh mkntfs volume).
spc=$(od -An -t u1 -j 13 -N 1 "$image" | tr -d ' ')
lcn=$(od -An -t u8 -j 48 -N 8 "$image" | tr -d ' ')
dd if=/dev/zero of="$image" bs=512 seek=$((lcn * spc + gone * 2)) count=2 conv=notrunc status=none
echo "$gone"

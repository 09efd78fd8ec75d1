#!/bin/sh
# Builds an NTFS image with mkntfs and fills it through ntfs-3g: folders three deep, live and
# deleted files, a deleted folder, and a deleted file whose parent folder record is taken over
# by a new file (its parent is gone). Exit 77 when the tools or FUSE are not usable here.
# usage: make_tree_image.sh IMAGE
set -u
image=$1
. "$(dirname "$0")/../tools/ntfs3g_volume.sh"
ntfs3g_mount "$image" 64M
set -e
mkdir -p "$mnt/Docs/Sub/Deep" "$mnt/Old" "$mnt/Gone" "$mnt/Photos" "$mnt/Trash/Inner"
printf 'hello\n' > "$mnt/root.txt"
head -c 5000 /dev/urandom > "$mnt/Docs/report.doc"
head -c 70000 /dev/urandom > "$mnt/Docs/Sub/picture.jpg"
head -c 4321 /dev/urandom > "$mnt/Docs/Sub/Deep/deep.doc"
head -c 1234 /dev/urandom > "$mnt/Old/old.doc"
head -c 777 /dev/urandom > "$mnt/Old/kept.txt"
head -c 999 /dev/urandom > "$mnt/Gone/orphan.xls"
head -c 300 /dev/urandom > "$mnt/Mountains.jpg"
head -c 200 /dev/urandom > "$mnt/Index.doc"
head -c 120000 /dev/urandom > "$mnt/Photos/big.jpg"
: > "$mnt/empty.doc"
head -c 4444 /dev/urandom > "$mnt/Trash/Inner/thrown.doc"
sync
gone=$(stat -c %i "$mnt/Gone")  # ntfs-3g gives the MFT record number as the inode
rm "$mnt/Old/old.doc" "$mnt/Photos/big.jpg"
rm -r "$mnt/Gone" "$mnt/Trash"
head -c 50 /dev/urandom > "$mnt/newcomer.txt"
ntfs3g_unmount
# Wipe the record of the deleted folder Gone (the MFT is contiguous on a fresh mkntfs volume).
spc=$(od -An -t u1 -j 13 -N 1 "$image" | tr -d ' ')
lcn=$(od -An -t u8 -j 48 -N 8 "$image" | tr -d ' ')
dd if=/dev/zero of="$image" bs=512 seek=$((lcn * spc + gone * 2)) count=2 conv=notrunc status=none
echo "$gone"

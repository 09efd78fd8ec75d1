#!/bin/bash
# Builds an NTFS volume with clusters of CLUSTER bytes whose folder "packed" is marked compressed,
# mounted through ntfs-3g with compression on, so that every file written there is stored in
# LZNT1 compression units: the files of SOURCE copied in, "sparse.dat" (3,000,000 bytes, holes
# but for SOURCE/sparse.part at byte 2,900,000), and "a.bin" and "b.bin" written in turns of
# 100,000 bytes (their units interleave). Then "gone.txt" is deleted.
# Exit 77 when the tools or FUSE are not usable here.
# usage: make_ntfs_compressed_image.sh IMAGE CLUSTER SOURCE
set -u
image=$1
source=$3
. "$(dirname "$0")/../tools/ntfs3g_volume.sh"
need_tools setfattr getfattr dd truncate
MKNTFS_OPTIONS="-c $2" NTFS3G_OPTIONS=compression ntfs3g_mount "$image" 64M
set -e
mkdir "$mnt/packed"
# FILE_ATTRIBUTE_COMPRESSED on the folder: what is created in it is compressed.
setfattr -n system.ntfs_attrib_be -v 0x00000800 "$mnt/packed"
for f in "$source"/*.txt "$source"/*.bin; do
  case "$(basename "$f")" in a.bin|b.bin) continue ;; esac
  cp "$f" "$mnt/packed/"
done
truncate -s 3000000 "$mnt/packed/sparse.dat"
dd if="$source/sparse.part" of="$mnt/packed/sparse.dat" bs=100000 seek=29 conv=notrunc status=none
for k in $(seq 0 9); do
  dd if="$source/a.bin" bs=100000 skip="$k" count=1 status=none >> "$mnt/packed/a.bin"; sync
  dd if="$source/b.bin" bs=100000 skip="$k" count=1 status=none >> "$mnt/packed/b.bin"; sync
done
sync
for f in "$mnt"/packed/*; do
  bits=$(getfattr -n system.ntfs_attrib_be -e hex --absolute-names "$f" | sed -n 's/.*=0x//p')
  (( 0x${bits:-0} & 0x800 )) || { echo "$f is not compressed"; exit 1; }
done
rm "$mnt/packed/gone.txt"
ntfs3g_unmount

#!/bin/bash
# Builds an NTFS volume with mkntfs and fills it through ntfs-3g for the extraction test: files
# in folders, two files fragmented by interleaved writes, a sparse file, resident small files, a
# file over 4 GiB (its first and last megabyte written), Cyrillic names, a name with "\" and
# control characters; then deletes some. Writes MANIFEST lines
# "state<TAB>record<TAB>sha256<TAB>mtime seconds<TAB>path".
# Exit 77 when the tools or FUSE are not usable here.
# usage: make_ntfs_extract_image.sh IMAGE MANIFEST
set -u
image=$1
manifest=$(realpath -m "$2")
. "$(dirname "$0")/../tools/ntfs3g_volume.sh"
need_tools sha256sum
ntfs3g_mount "$image" 6G
set -e
: > "$manifest"
note() {  # note STATE PATH: one manifest line for a file on the mounted volume
  printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$(stat -c %i "$mnt/$2")" "$(sha256sum < "$mnt/$2" | cut -d' ' -f1)" \
    "$(stat -c %Y "$mnt/$2")" "$2" >> "$manifest"
}
mkdir -p "$mnt/Docs/Sub/Deep" "$mnt/Кириллица/Вложенная" "$mnt/Old" "$mnt/Trash/Inner" "$mnt/Frag"
printf 'hello\n' > "$mnt/root.txt"
head -c 300 /dev/urandom > "$mnt/Docs/tiny.bin"
head -c 50000 /dev/urandom > "$mnt/Docs/report.doc"
head -c 1500000 /dev/urandom > "$mnt/Docs/Sub/picture.jpg"
head -c 4321 /dev/urandom > "$mnt/Docs/Sub/Deep/deep.doc"
head -c 2000 /dev/urandom > "$mnt/Кириллица/Отчёт за год.txt"
head -c 90000 /dev/urandom > "$mnt/Кириллица/Вложенная/Фото.jpg"
head -c 700 /dev/urandom > "$mnt/Docs/back\\slash"$'\x01'"ctl.txt"
# Interleaved appends leave both files in many runs.
for k in $(seq 1 24); do
  head -c 40960 /dev/urandom >> "$mnt/Frag/a.bin"; sync
  head -c 36864 /dev/urandom >> "$mnt/Frag/b.bin"; sync
done
# Holes: data at 0, 5 MB and at the end.
head -c 65536 /dev/urandom | dd of="$mnt/Frag/sparse.dat" bs=64k conv=notrunc status=none
head -c 65536 /dev/urandom | dd of="$mnt/Frag/sparse.dat" bs=64k seek=80 conv=notrunc status=none
head -c 1000 /dev/urandom | dd of="$mnt/Frag/sparse.dat" bs=1 seek=9000000 conv=notrunc status=none
# Over 4 GiB: the first and the last megabyte.
head -c 1048576 /dev/urandom | dd of="$mnt/big.vhd" bs=1M conv=notrunc status=none
head -c 1048576 /dev/urandom | dd of="$mnt/big.vhd" bs=1M seek=4200 conv=notrunc status=none
head -c 3000 /dev/urandom > "$mnt/Old/old.doc"
head -c 80000 /dev/urandom > "$mnt/Old/kept.xls"
head -c 4444 /dev/urandom > "$mnt/Trash/Inner/thrown.doc"
head -c 200000 /dev/urandom > "$mnt/Trash/thrown big.pdf"
head -c 120 /dev/urandom > "$mnt/Trash/small.txt"
sync
for f in root.txt Docs/tiny.bin Docs/report.doc Docs/Sub/picture.jpg Docs/Sub/Deep/deep.doc \
         "Кириллица/Отчёт за год.txt" "Кириллица/Вложенная/Фото.jpg" "Docs/back\\slash"$'\x01'"ctl.txt" \
         Frag/a.bin Frag/b.bin Frag/sparse.dat big.vhd Old/kept.xls; do
  note live "$f"
done
for f in Old/old.doc Trash/Inner/thrown.doc "Trash/thrown big.pdf" Trash/small.txt; do
  note deleted "$f"
done
rm "$mnt/Old/old.doc"
rm -r "$mnt/Trash"
ntfs3g_unmount

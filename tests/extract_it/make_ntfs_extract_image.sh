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
. "$(dirname "$0")/../tools/seeded_bytes.sh"
need_tools sha256sum perl
ntfs3g_mount "$image" 6G
set -e
: > "$manifest"
note() {  # note STATE PATH: one manifest line for a file on the mounted volume
  printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$(stat -c %i "$mnt/$2")" "$(sha256sum < "$mnt/$2" | cut -d' ' -f1)" \
    "$(stat -c %Y "$mnt/$2")" "$2" >> "$manifest"
}
mkdir -p "$mnt/Docs/Sub/Deep" "$mnt/Кириллица/Вложенная" "$mnt/Old" "$mnt/Trash/Inner" "$mnt/Frag"
printf 'hello\n' > "$mnt/root.txt"
seeded_bytes 1 300 > "$mnt/Docs/tiny.bin"
seeded_bytes 2 50000 > "$mnt/Docs/report.doc"
seeded_bytes 3 1500000 > "$mnt/Docs/Sub/picture.jpg"
seeded_bytes 4 4321 > "$mnt/Docs/Sub/Deep/deep.doc"
seeded_bytes 5 2000 > "$mnt/Кириллица/Отчёт за год.txt"
seeded_bytes 6 90000 > "$mnt/Кириллица/Вложенная/Фото.jpg"
seeded_bytes 7 700 > "$mnt/Docs/back\\slash"$'\x01'"ctl.txt"
# Interleaved appends leave both files in many runs.
for k in $(seq 1 24); do
  seeded_bytes $((100 + k)) 40960 >> "$mnt/Frag/a.bin"; sync
  seeded_bytes $((200 + k)) 36864 >> "$mnt/Frag/b.bin"; sync
done
# Holes: data at 0, 5 MB and at the end.
seeded_bytes 10 65536 | dd of="$mnt/Frag/sparse.dat" bs=64k conv=notrunc status=none
seeded_bytes 11 65536 | dd of="$mnt/Frag/sparse.dat" bs=64k seek=80 conv=notrunc status=none
seeded_bytes 12 1000 | dd of="$mnt/Frag/sparse.dat" bs=1 seek=9000000 conv=notrunc status=none
# Over 4 GiB: the first and the last megabyte.
seeded_bytes 13 1048576 | dd of="$mnt/big.vhd" bs=1M conv=notrunc status=none
seeded_bytes 14 1048576 | dd of="$mnt/big.vhd" bs=1M seek=4200 conv=notrunc status=none
seeded_bytes 15 3000 > "$mnt/Old/old.doc"
seeded_bytes 16 80000 > "$mnt/Old/kept.xls"
seeded_bytes 17 4444 > "$mnt/Trash/Inner/thrown.doc"
seeded_bytes 18 200000 > "$mnt/Trash/thrown big.pdf"
seeded_bytes 19 120 > "$mnt/Trash/small.txt"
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

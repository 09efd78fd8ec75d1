#!/bin/sh
# make_ntfs3g_image.sh OUT.img [SIZE_MiB]
# Builds a real NTFS volume with mkntfs, fills it through an ntfs-3g FUSE mount (folders three
# levels deep, Cyrillic names, resident small files, files fragmented by interleaved writes, a
# sparse file), records the SHA-256 of every file in OUT.img.sha256 (paths relative to the root),
# then deletes some files and a folder (listed in OUT.img.deleted) and unmounts.
# Exits 77 with the reason when a tool, /dev/fuse or root rights are missing.
set -eu
out=${1:?usage: make_ntfs3g_image.sh OUT.img [SIZE_MiB]}
size=${2:-64}

skip() { echo "make_ntfs3g_image.sh: cannot run: $*" >&2; exit 77; }
for tool in mkntfs ntfs-3g sha256sum dd truncate; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -c /dev/fuse ] || skip "/dev/fuse is missing"
[ "$(id -u)" = 0 ] || skip "mounting through FUSE here needs root"

mnt=$(mktemp -d "${TMPDIR:-/tmp}/vartena-ntfs3g.XXXXXX")
mounted=0
cleanup() {
  if [ "$mounted" = 1 ]; then
    fusermount -u "$mnt" 2>/dev/null || umount "$mnt" 2>/dev/null || true
  fi
  rmdir "$mnt" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

rm -f "$out"
truncate -s "${size}M" "$out"
mkntfs -q -F -f -L VARTENA3G "$out" >/dev/null 2>&1 || skip "mkntfs failed on $out"
ntfs-3g -o rw "$out" "$mnt" || skip "ntfs-3g could not mount the image (no FUSE here?)"
mounted=1

cd "$mnt"
mkdir -p "Documents/Level two/Level three" "Photos/Отпуск" "Old folder" "Temp"
printf 'short resident note\r\n' > "Documents/note.txt"
printf 'tiny' > "Documents/Level two/Level three/deep.txt"
printf 'Привет, мир\r\n' > "Documents/Письмо.txt"
head -c 200000 /dev/urandom > "Documents/report.doc"
head -c 150000 /dev/urandom > "Photos/IMG_0001.jpg"
head -c 90000 /dev/urandom > "Photos/Отпуск/море.jpg"
# Two files written in turns, each chunk flushed, so that their clusters interleave.
i=0
while [ $i -lt 12 ]; do
  head -c 16384 /dev/urandom >> "Documents/Level two/fragmented a.xls"; sync
  head -c 16384 /dev/urandom >> "Documents/Level two/fragmented b.xls"; sync
  i=$((i + 1))
done
# A sparse file: data at the start, in the middle and at the end of 8 MiB.
truncate -s 8M "Documents/sparse.bin"
head -c 5000 /dev/urandom | dd of="Documents/sparse.bin" conv=notrunc bs=1 seek=0 2>/dev/null
head -c 5000 /dev/urandom | dd of="Documents/sparse.bin" conv=notrunc bs=4096 seek=1000 2>/dev/null
head -c 3000 /dev/urandom | dd of="Documents/sparse.bin" conv=notrunc bs=4096 seek=2040 2>/dev/null
head -c 70000 /dev/urandom > "Old folder/old plan.doc"
head -c 40000 /dev/urandom > "Old folder/Смета.xls"
head -c 30000 /dev/urandom > "Temp/deleted draft.doc"
printf 'gone\r\n' > "Temp/small deleted.txt"
head -c 60000 /dev/urandom > "Photos/IMG_0002.jpg"
sync

find . -type f ! -name '$*' | sed 's|^\./||' | sort | while IFS= read -r f; do
  printf '%s  %s\n' "$(sha256sum "$f" | cut -d' ' -f1)" "$f"
done > "$out.sha256"

printf '%s\n' "Old folder/old plan.doc" "Old folder/Смета.xls" "Temp/deleted draft.doc" \
  "Temp/small deleted.txt" "Photos/IMG_0002.jpg" > "$out.deleted"
rm -f "Temp/deleted draft.doc" "Temp/small deleted.txt" "Photos/IMG_0002.jpg"
rm -rf "Old folder"
cd /
sync
fusermount -u "$mnt" 2>/dev/null || umount "$mnt"
mounted=0
echo "$out"

#!/bin/sh
# make_fat_mtools_image.sh OUT.img [SIZE_MiB]
# Builds a real FAT-32 volume with mkfs.fat and fills it with mtools: README.TXT, long names,
# Cyrillic names, folders three levels deep, then deletes a file. The SHA-256 of every file
# before the deletion is in OUT.img.sha256, the deleted paths in OUT.img.deleted.
# Exits 77 with the reason when a tool is missing.
set -eu
out=${1:?usage: make_fat_mtools_image.sh OUT.img [SIZE_MiB]}
size=${2:-48}

skip() { echo "make_fat_mtools_image.sh: cannot run: $*" >&2; exit 77; }
for tool in mkfs.fat mmd mcopy mdel sha256sum; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vartena-fat.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=0

rm -f "$out"
mkfs.fat -F 32 -n VARTENAFAT -C "$out" $((size * 1024)) >/dev/null

mkdir -p "$work/root/My Documents/Level two/Level three" "$work/root/Фото" "$work/root/DATA"
printf 'read me\r\n' > "$work/root/README.TXT"
printf 'deep file\r\n' > "$work/root/My Documents/Level two/Level three/deep file.txt"
head -c 120000 /dev/urandom > "$work/root/My Documents/Annual report 2023.doc"
head -c 5000 /dev/urandom > "$work/root/My Documents/Level two/budget.xls"
head -c 80000 /dev/urandom > "$work/root/Фото/море.jpg"
head -c 40000 /dev/urandom > "$work/root/Фото/IMG_0001.JPG"
head -c 9000 /dev/urandom > "$work/root/DATA/to be deleted.doc"

(cd "$work/root" && find . -type f | sed 's|^\./||' | sort | while IFS= read -r f; do
  printf '%s  %s\n' "$(sha256sum "$f" | cut -d' ' -f1)" "$f"
done) > "$out.sha256"

mmd -i "$out" "::/My Documents" "::/My Documents/Level two" "::/My Documents/Level two/Level three" \
  "::/Фото" "::/DATA"
(cd "$work/root" && find . -type f | sed 's|^\./||' | sort | while IFS= read -r f; do
  mcopy -i "$out" "$f" "::/$f"
done)
printf '%s\n' "DATA/to be deleted.doc" > "$out.deleted"
mdel -i "$out" "::/DATA/to be deleted.doc"
echo "$out"

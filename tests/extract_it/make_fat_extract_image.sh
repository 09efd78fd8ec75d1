#!/bin/bash
# Builds a FAT-32 volume with mkfs.fat and fills it through mtools: long and Cyrillic names in
# folders, a file fragmented by deleting a file between two others, then a deleted file.
# Writes MANIFEST lines "state<TAB>sha256<TAB>path". Exit 77 when the tools are missing.
# usage: make_fat_extract_image.sh IMAGE MANIFEST
set -u
image=$1
manifest=$(realpath -m "$2")
for tool in mkfs.fat mcopy mmd mdel sha256sum; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done
src=$(mktemp -d) || exit 1
trap 'rm -rf "$src"' EXIT
set -e
truncate -s 64M "$image"
mkfs.fat -F 32 -S 512 -s 1 "$image" >/dev/null
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=0
mkdir -p "$src/Documents and Settings/Очень длинное имя папки" "$src/Photos"
head -c 5000 /dev/urandom > "$src/Documents and Settings/report with a long name.doc"
head -c 70000 /dev/urandom > "$src/Documents and Settings/Очень длинное имя папки/Фотография.jpg"
head -c 100 /dev/urandom > "$src/ROOT.TXT"
head -c 30000 /dev/urandom > "$src/Photos/first.jpg"
head -c 20000 /dev/urandom > "$src/Photos/gap.jpg"
head -c 25000 /dev/urandom > "$src/Photos/second.jpg"
head -c 1500000 /dev/urandom > "$src/Photos/grows.bin"
head -c 9000 /dev/urandom > "$src/Photos/deleted.doc"
mcopy -s -i "$image" "$src/Documents and Settings" "$src/ROOT.TXT" ::/
mmd -i "$image" ::/Photos
mcopy -i "$image" "$src/Photos/first.jpg" "$src/Photos/gap.jpg" "$src/Photos/second.jpg" ::/Photos/
mdel -i "$image" ::/Photos/gap.jpg
# The freed gap comes first: this file starts there and continues after second.jpg.
mcopy -i "$image" "$src/Photos/grows.bin" ::/Photos/
mcopy -i "$image" "$src/Photos/deleted.doc" ::/Photos/
: > "$manifest"
(cd "$src" && find . -type f ! -name gap.jpg ! -name deleted.doc | sort | while read -r f; do
  printf 'live\t%s\t%s\n' "$(sha256sum < "$f" | cut -d' ' -f1)" "${f#./}" >> "$manifest"; done)
printf 'deleted\t%s\t%s\n' "$(sha256sum < "$src/Photos/deleted.doc" | cut -d' ' -f1)" "Photos/deleted.doc" >> "$manifest"
mdel -i "$image" ::/Photos/deleted.doc

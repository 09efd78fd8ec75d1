#!/bin/sh
# Builds an NTFS image with mkntfs and fills it through ntfs-3g with the names users give files:
# Cyrillic (ё, Ё, і, ї, є, ґ), Greek, CJK and emoji, names of 255 characters, hard links in other
# folders, a user file that begins like a system file, and a deleted file. Contents are fixed
# texts. Exit 77 when the tools or FUSE are not usable here.
# usage: make_names_image.sh IMAGE
set -u
image=$1
. "$(dirname "$0")/../tools/ntfs3g_volume.sh"
ntfs3g_mount "$image" 64M
set -e
cyr="$mnt/Отчёты ЁёІіЇїЄєҐґ"
mkdir -p "$cyr" "$mnt/Ελληνικά" "$mnt/中文目录" "$mnt/emoji 😀🎉"
printf 'ёлка\n' > "$cyr/ёлка ЁЖ.doc"
yes 'big report line' | head -c 5000 > "$cyr/big report.doc"
printf 'greek\n' > "$mnt/Ελληνικά/Ελληνικά.txt"
printf 'cjk\n' > "$mnt/中文目录/中文文件名.txt"
printf 'mixed\n' > "$mnt/mixed Ж中😀.jpg"
printf 'photo\n' > "$mnt/emoji 😀🎉/фото 📷.jpg"
printf 'notes\n' > "$mnt/\$MFT-notes.txt"
long_ascii=L$(printf '%0250d' 0 | tr 0 a).txt
printf 'long ascii\n' > "$mnt/$long_ascii"
long_cyr=$(printf '%0251d' 0 | sed 's/0/д/g').txt
printf 'long cyrillic\n' > "$mnt/$long_cyr"
ln "$mnt/Ελληνικά/Ελληνικά.txt" "$mnt/中文目录/ссылка на греческий.txt"
ln "$mnt/Ελληνικά/Ελληνικά.txt" "$mnt/link в корне.txt"
ln "$cyr/big report.doc" "$mnt/Ελληνικά/big link.doc"
printf 'gone\n' > "$mnt/удалённый файл.doc"
sync
rm "$mnt/удалённый файл.doc"
ntfs3g_unmount

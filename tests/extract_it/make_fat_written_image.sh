#!/bin/bash
# Builds a FAT-32 volume with mkfs.fat (FATS copies of the FAT) and fills it through mtools, with
# short names in code page 866: long names, Cyrillic long names with Cyrillic aliases, 8.3-only
# names and folders with the lower-case flags, a name no single-byte page holds, a directory of
# several clusters, a fragmented file, then deleted files, a deleted folder tree and a deleted
# file whose clusters a newer file took.
# Writes MANIFEST lines "state<TAB>sha256<TAB>path": state "live", "deleted" (its clusters are
# still free) or "reused" (its clusters belong to a newer file). A deleted name is the name the
# volume still gives: the long name where its entries survive, else the 8.3 name with "_" for
# the first character the deletion overwrote. Content is seeded, never random.
# Exit 77 when the tools are missing.
# usage: make_fat_written_image.sh IMAGE FATS MANIFEST
set -u
image=$1
fats=$2
manifest=$(realpath -m "$3")
for tool in mkfs.fat mcopy mmd mdel mdeltree perl sha256sum; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
set -e
src=$work/src
mkdir -p "$src"
printf 'mtools_skip_check=1\ndefault_codepage=866\n' > "$work/mtoolsrc"
export MTOOLSRC=$work/mtoolsrc

# seeded SEED BYTES FILE: pseudo-random bytes from a fixed seed.
seeded() {
  mkdir -p "$(dirname "$3")"
  perl -e 'srand($ARGV[0]); my $n = $ARGV[1]; my $s = ""; $s .= chr(int(rand(256))) while $n-- > 0; print $s' "$1" "$2" > "$3"
}
: > "$manifest"
# note STATE PATH: the file under $src, listed under PATH on the volume.
note() { printf '%s\t%s\t%s\n' "$1" "$(sha256sum < "$src/$3" | cut -d' ' -f1)" "$2" >> "$manifest"; }
live() { note live "$1" "$1"; }

truncate -s 80M "$image"
mkfs.fat -F 32 -f "$fats" -S 512 -s 1 -n WRITTEN "$image" >/dev/null
put() { mcopy -i "$image" "$src/$1" "::/$1"; }

# First, a deleted file whose clusters a newer file in another folder takes (its entry stays).
mmd -i "$image" ::/reuse ::/newer
seeded 17 20000 "$src/reuse/reused file.bin"; put "reuse/reused file.bin"
mdel -i "$image" "::/reuse/reused file.bin"
note reused "reuse/reused file.bin" "reuse/reused file.bin"
# "Next free cluster: unknown" in the FSInfo sector, so that the search starts at the front.
fsinfo=$(od -An -tu2 -j 48 -N 2 "$image" | tr -d ' ')
printf '\377\377\377\377' | dd of="$image" bs=1 seek=$((fsinfo * 512 + 492)) conv=notrunc status=none
seeded 18 20000 "$src/newer/taker.bin"; put newer/taker.bin; live newer/taker.bin

seeded 1 300 "$src/README.TXT"; put README.TXT; live README.TXT
seeded 2 1200 "$src/notes.txt"; put notes.txt; live notes.txt
mmd -i "$image" ::/photos ::/lower-base ::/lower-ext ::/Documents\ and\ Settings ::/many
seeded 3 40000 "$src/photos/cat.jpg"; put photos/cat.jpg; live photos/cat.jpg
seeded 4 700 "$src/lower-base/readme.TXT"; put lower-base/readme.TXT; live lower-base/readme.TXT
seeded 5 800 "$src/lower-ext/README.txt"; put lower-ext/README.txt; live lower-ext/README.txt
seeded 6 900 "$src/АКТ.DOC"; put АКТ.DOC; live АКТ.DOC
seeded 7 1000 "$src/акт2.doc"; put акт2.doc; live акт2.doc
seeded 8 5000 "$src/Отчёт о работе.txt"; put "Отчёт о работе.txt"; live "Отчёт о работе.txt"
seeded 9 6000 "$src/Ёлка и ёжик.doc"; put "Ёлка и ёжик.doc"; live "Ёлка и ёжик.doc"
seeded 10 7000 "$src/Documents and Settings/report with a long name.doc"
put "Documents and Settings/report with a long name.doc"; live "Documents and Settings/report with a long name.doc"
long="A name of one hundred characters, much longer than the sixty-two a tree record holds, ending here.bin"
seeded 11 3000 "$src/$long"; put "$long"; live "$long"
seeded 12 2000 "$src/中文 ελληνικά.txt"; put "中文 ελληνικά.txt"; live "中文 ελληνικά.txt"
for i in $(seq -w 1 40); do seeded "1$i" 100 "$src/many/f$i.txt"; put "many/f$i.txt"; live "many/f$i.txt"; done
# A file fragmented around a gap that a deleted file leaves.
seeded 13 30000 "$src/first.bin"; put first.bin; live first.bin
seeded 14 20000 "$work/gap.bin"; mcopy -i "$image" "$work/gap.bin" ::/gap.bin
seeded 15 30000 "$src/second.bin"; put second.bin; live second.bin
mdel -i "$image" ::/gap.bin
seeded 16 1500000 "$src/grows.bin"; put grows.bin; live grows.bin

# Deleted last, so that their clusters stay free.
seeded 19 50000 "$src/Deleted report.doc"; put "Deleted report.doc"
seeded 20 3000 "$src/gone.txt"; put gone.txt
mmd -i "$image" "::/Old project" "::/Old project/drafts"
seeded 21 4000 "$src/Old project/plan.doc"; put "Old project/plan.doc"
seeded 22 9000 "$src/Old project/Схема проекта.jpg"; put "Old project/Схема проекта.jpg"
seeded 23 70000 "$src/Old project/Большой отчёт.doc"; put "Old project/Большой отчёт.doc"
seeded 24 600 "$src/Old project/drafts/v1.txt"; put "Old project/drafts/v1.txt"
mdel -i "$image" "::/Deleted report.doc" ::/gone.txt
mdeltree -i "$image" "::/Old project"
note deleted "Deleted report.doc" "Deleted report.doc"
note deleted "_one.txt" gone.txt
note deleted "Old project/_lan.doc" "Old project/plan.doc"
note deleted "Old project/Схема проекта.jpg" "Old project/Схема проекта.jpg"
note deleted "Old project/Большой отчёт.doc" "Old project/Большой отчёт.doc"
note deleted "Old project/_rafts/_1.txt" "Old project/drafts/v1.txt"

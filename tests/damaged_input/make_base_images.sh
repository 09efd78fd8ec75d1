#!/usr/bin/env bash
# Makes the base images of the damaged-input run in DIR: the project's demo disk (NTFS and FAT-32
# partitions), a volume written by mkntfs and ntfs-3g, and one written by mkfs.fat and mtools.
# Images whose tools are missing are left out (with a line saying so); the demo disk always exists.
#   make_base_images.sh VARTENA_CLI DIR
set -u
cli=$1
dir=$2
mkdir -p "$dir"
"$cli" demo-image "$dir/demo.img" >/dev/null || exit 1

# Seeded content, so that every run damages the same bytes.
seeded() { head -c "$2" <(yes "$1" | tr -d '\n'); }

make_ntfs3g() {
  command -v mkntfs >/dev/null && command -v ntfs-3g >/dev/null && [ -e /dev/fuse ] || { echo "no ntfs-3g image: tools or /dev/fuse missing"; return; }
  local img=$dir/ntfs3g.img mnt
  mnt=$(mktemp -d) || return
  truncate -s 24M "$img" && mkntfs -q -F -f -c 1024 "$img" >/dev/null 2>&1 || { echo "mkntfs failed"; rm -f "$img"; rmdir "$mnt"; return; }
  if ! ntfs-3g "$img" "$mnt" 2>/dev/null; then echo "ntfs-3g cannot mount here"; rm -f "$img"; rmdir "$mnt"; return; fi
  trap 'fusermount -u "$mnt" 2>/dev/null; rmdir "$mnt" 2>/dev/null' EXIT  # unmounted on every way out
  mkdir -p "$mnt/Документы/Отчёты" "$mnt/中文" "$mnt/deep/a/b/c"
  seeded "report" 70000 > "$mnt/Документы/Отчёты/Отчёт ё.txt"
  seeded "cjk" 3000 > "$mnt/中文/文件名.txt"
  seeded "small" 300 > "$mnt/deep/a/b/c/resident.txt"
  for i in $(seq 1 40); do seeded "f$i" $((i * 1500)) > "$mnt/deep/a/file$i.bin"; done
  # Fragments: a file grown between others, then some of those removed.
  for i in $(seq 1 12); do seeded "g$i" 9000 >> "$mnt/frag.bin"; seeded "h$i" 5000 > "$mnt/filler$i.bin"; done
  rm -f "$mnt"/filler[13579].bin
  ln "$mnt/frag.bin" "$mnt/Документы/hardlink.bin"
  seeded "gone" 20000 > "$mnt/deleted.doc" && sync && rm -f "$mnt/deleted.doc"
  sync
  fusermount -u "$mnt"
  rmdir "$mnt"
  trap - EXIT
}

make_fat() {
  command -v mkfs.fat >/dev/null && command -v mcopy >/dev/null || { echo "no FAT image: dosfstools or mtools missing"; return; }
  local img=$dir/fat.img src
  src=$(mktemp -d) || return
  truncate -s 40M "$img" && mkfs.fat -F 32 -s 1 -n DAMAGED "$img" >/dev/null 2>&1 || { echo "mkfs.fat failed"; rm -rf "$img" "$src"; return; }
  mkdir -p "$src/DCIM/100PHOTO" "$src/Long folder name" "$src/Папка"
  for i in $(seq 1 30); do seeded "p$i" $((i * 700)) > "$src/DCIM/100PHOTO/IMG_$i.JPG"; done
  seeded "long" 12000 > "$src/Long folder name/a rather long file name.txt"
  seeded "ru" 5000 > "$src/Папка/файл.txt"
  seeded "x" 40000 > "$src/TOBEGONE.DAT"
  MTOOLS_SKIP_CHECK=1 mcopy -s -i "$img" "$src"/* ::/ >/dev/null 2>&1
  MTOOLS_SKIP_CHECK=1 mdel -i "$img" ::/TOBEGONE.DAT >/dev/null 2>&1
  rm -rf "$src"
}

make_ntfs3g
make_fat
exit 0

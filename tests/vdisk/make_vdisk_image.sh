#!/bin/bash
# Builds an MBR disk image (sfdisk) with one NTFS partition made by mkntfs -p START -c CLUSTER and
# filled through ntfs-3g: files in folders, Cyrillic names, a file written in many pieces, files
# and a folder deleted. The volume's tree is listed with The Sleuth Kit while the disk is intact;
# then sector 0 (the partition table with it) is zeroed. Content is deterministic.
# Writes into OUTDIR: disk.img, fls.txt (fls -r -p -l -o START), fls_deleted.txt (with -d),
# fsstat.txt, manifest.txt ("state<TAB>sha256<TAB>path" of every file written).
# Exit 77 when a tool or FUSE is not usable here.
# usage: make_vdisk_image.sh OUTDIR START CLUSTER_BYTES [VOLUME_MIB]
set -u
out=$(realpath -m "$1")
start=$2
cluster=$3
mib=${4:-48}
. "$(dirname "$0")/../tools/ntfs3g_volume.sh"
need_tools sfdisk fls fsstat sha256sum dd
need_tools mkntfs ntfs-3g fusermount truncate
[ -e /dev/fuse ] || { echo "no /dev/fuse"; exit 77; }
mkdir -p "$out"
volsectors=$((mib * 2048))
vol="$out/volume.img"
truncate -s $((volsectors * 512)) "$vol"
mkntfs -q -F -f -p "$start" -c "$cluster" -s 512 "$vol" >/dev/null 2>&1 || { echo "mkntfs -c $cluster failed"; exit 77; }
mnt=$(mktemp -d) || exit 1
trap 'fusermount -u "$mnt" 2>/dev/null; rmdir "$mnt" 2>/dev/null' EXIT
ntfs-3g "$vol" "$mnt" 2>/dev/null || { echo "ntfs-3g cannot mount here"; exit 77; }
set -e
: > "$out/manifest.txt"
gen() {  # gen SEED SIZE: SIZE deterministic bytes
  yes "$1-0123456789abcdefghijklmnopqrstuvwxyz" | head -c "$2"
}
note() {  # note STATE PATH
  printf '%s\t%s\t%s\n' "$1" "$(sha256sum < "$mnt/$2" | cut -d' ' -f1)" "$2" >> "$out/manifest.txt"
}
mkdir -p "$mnt/Docs/Sub/Deep" "$mnt/Фото/Лето" "$mnt/Old" "$mnt/Gone/Inner"
gen root 5000 > "$mnt/readme.doc"
gen a 70000 > "$mnt/Docs/report.doc"
gen b 123457 > "$mnt/Docs/Sub/table.xls"
gen c 2100 > "$mnt/Docs/Sub/Deep/deep.doc"
gen d 300000 > "$mnt/Фото/Лето/море.jpg"
gen e 40000 > "$mnt/Фото/снимок.jpg"
gen f 9000 > "$mnt/Old/kept.doc"
gen g 18000 > "$mnt/Old/gone.doc"
gen h 22222 > "$mnt/Gone/Inner/lost.doc"
gen i 33333 > "$mnt/Gone/away.xls"
for k in $(seq 1 12); do  # interleaved appends: both files in many runs
  gen "p$k" 20480 >> "$mnt/Docs/pieces.zip"; sync
  gen "q$k" 12288 >> "$mnt/Docs/other.zip"; sync
done
for k in $(seq 1 30); do gen "n$k" $((1000 + k * 37)) > "$mnt/Docs/note$k.doc"; done
sync
for f in readme.doc Docs/report.doc Docs/Sub/table.xls Docs/Sub/Deep/deep.doc "Фото/Лето/море.jpg" \
         "Фото/снимок.jpg" Old/kept.doc Docs/pieces.zip Docs/other.zip; do note live "$f"; done
for k in $(seq 1 30); do note live "Docs/note$k.doc"; done
for f in Old/gone.doc Gone/Inner/lost.doc Gone/away.xls; do note deleted "$f"; done
rm "$mnt/Old/gone.doc"
rm -r "$mnt/Gone"
sync
fusermount -u "$mnt"
rmdir "$mnt"
trap - EXIT
disk="$out/disk.img"
truncate -s $(((start + volsectors + 2048) * 512)) "$disk"
printf 'label: dos\nstart=%s, size=%s, type=7\n' "$start" "$volsectors" | sfdisk -q "$disk" >/dev/null
dd if="$vol" of="$disk" bs=512 seek="$start" conv=notrunc status=none
rm "$vol"
fls -r -p -l -o "$start" "$disk" > "$out/fls.txt"
fls -r -d -p -l -o "$start" "$disk" > "$out/fls_deleted.txt"
fsstat -o "$start" "$disk" > "$out/fsstat.txt"
dd if=/dev/zero of="$disk" bs=512 count=1 conv=notrunc status=none

#!/bin/bash
# Builds a small NTFS volume with mkntfs and fills it through ntfs-3g with files fragmented so
# heavily that their runlists do not fit one FILE record: the volume is filled with one-cluster
# files, those lying in odd clusters are deleted, and two large files are written into the holes
# (each ends up in hundreds of runs); the second is deleted again. The live one's base record
# must hold an $ATTRIBUTE_LIST (checked with ntfsinfo, which does not read freed records).
# Writes MANIFEST lines "record<TAB>sha256<TAB>size<TAB>existing|deleted<TAB>path".
# Exit 77 when the tools or FUSE are not usable here.
# usage: make_ntfs_fragmented_image.sh IMAGE MANIFEST
set -u
image=$1
manifest=$(realpath -m "$2")
. "$(dirname "$0")/../tools/ntfs3g_volume.sh"
. "$(dirname "$0")/../tools/seeded_bytes.sh"
need_tools sha256sum ntfsinfo base64 grep perl
ntfs3g_mount "$image" 12M
: > "$manifest"
mkdir "$mnt/Fill" "$mnt/Frag" || exit 1
# Printable random text written by the shell itself: thousands of files without a process each.
# Each starts with a marker naming it, so that its cluster can be found in the image.
text=$(seeded_bytes 1 2900 | base64 -w 0)
n=0
while { printf '@@%d@@%s' "$n" "$text" > "$mnt/Fill/$n"; } 2>/dev/null; do n=$((n + 1)); done
rm -f "$mnt/Fill/$n"
ntfs3g_unmount
# The files in odd clusters go: every second cluster of the filled part becomes a hole.
mnt=$(mktemp -d) || exit 1
trap 'fusermount -u "$mnt" 2>/dev/null; rmdir "$mnt" 2>/dev/null' EXIT
ntfs-3g "$image" "$mnt" || exit 1
holes=0
while IFS=: read -r offset marker; do
  if [ $((offset / 4096 % 2)) -eq 1 ]; then
    name=${marker//@/}
    rm -f "$mnt/Fill/$name" && holes=$((holes + 1))
  fi
done < <(grep -aob '@@[0-9]*@@' "$image")
sync
[ "$holes" -gt 800 ] || { echo "only $holes holes"; exit 1; }
set -e
seeded_bytes 2 $((holes / 2 * 4096 - 1000)) > "$mnt/Frag/one.bin"
sync
seeded_bytes 3 $((holes / 3 * 4096)) > "$mnt/Frag/two.bin"
sync
for f in Frag/one.bin:existing Frag/two.bin:deleted; do
  path=${f%%:*}
  printf '%s\t%s\t%s\t%s\t%s\n' "$(stat -c %i "$mnt/$path")" "$(sha256sum < "$mnt/$path" | cut -d' ' -f1)" \
    "$(stat -c %s "$mnt/$path")" "${f#*:}" "$path" >> "$manifest"
done
rm "$mnt/Frag/two.bin"
sync
ntfs3g_unmount
for record in $(awk -F'\t' '$4 == "existing" { print $1 }' "$manifest"); do
  ntfsinfo -f -i "$record" "$image" 2>/dev/null | grep -q 'ATTRIBUTE_LIST' ||
    { echo "record $record has no attribute list"; exit 1; }
done

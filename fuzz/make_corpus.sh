#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets from real images: the project's demo disk and a GPT
# disk of its sample builders, volumes written by mkntfs and ntfs-3g (one with files so
# fragmented that they need attribute lists) and by mkfs.fat and mtools, and a GPT disk laid out
# by sgdisk. Seeds go to corpus/<target>/seed-*; inputs kept from findings (regression-*) stay.
# Images whose tools are missing are left out, with a line saying so.
#   fuzz/make_corpus.sh BUILD_DIR FUZZ_BUILD_DIR
# BUILD_DIR holds an ordinary build (vartena-cli), FUZZ_BUILD_DIR the fuzz build (corpus_maker).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "$1")/src/cli/vartena-cli
maker=$(realpath "$2")/fuzz/corpus_maker
corpus=$root/fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=$work/images

bash "$root/tests/damaged_input/make_base_images.sh" "$cli" "$images"
if ! bash "$root/tests/extract_it/make_ntfs_fragmented_image.sh" "$images/frag.img" "$work/frag.manifest"; then
  echo "no fragmented ntfs-3g image"
  rm -f "$images/frag.img"
fi
"$maker" sample-gpt "$images/sample_gpt.img"
if command -v sgdisk >/dev/null && command -v mkfs.fat >/dev/null; then
  truncate -s 64M "$images/sgdisk.img"
  sgdisk -o -n 1:2048:+24M -t 1:0700 -c 1:Data -n 2:0:+8M -t 2:ef00 -n 3:0:0 -t 3:8300 "$images/sgdisk.img" >/dev/null 2>&1
  # Block counts in KiB: the partitions' sizes.
  mkfs.fat -F 32 -s 1 --offset 2048 "$images/sgdisk.img" 24576 >/dev/null 2>&1
  mkfs.fat -F 32 -s 1 --offset 51200 "$images/sgdisk.img" 8192 >/dev/null 2>&1
else
  echo "no sgdisk image: gdisk or dosfstools missing"
fi

for target in result_tree fat_directory attribute_list safe_names extraction_paths gpt_entries viewer_screens diagnostic_reports; do
  mkdir -p "$corpus/$target"
  rm -f "$corpus/$target"/seed-*
done

# Trees of every volume (all files, deleted ones too), and what they give the targets.
# name image letter
scan() {
  local name=$1 image=$2 letter=$3 dir=$work/results/$1
  [ -e "$image" ] || return 0
  mkdir -p "$dir"
  "$cli" --disk "$image" --folder "$dir" tree "$letter" --all --keep-system --deleted >/dev/null 2>&1 ||
    { echo "no tree of $name"; return 0; }
  local result=$dir/VartenaDataRecoverySAVE.bin names=$dir/VartenaDataRecoveryNAMES.txt
  if [ -e "$names" ]; then
    "$maker" result-tree "$result" "$names" "$corpus/result_tree/seed-$name"
  else
    "$maker" result-tree "$result" "$corpus/result_tree/seed-$name"
  fi
  "$maker" extraction-paths "$image" "$result" "$corpus/extraction_paths/seed-$name" 2>/dev/null
  # Full paths of the entries as names and paths for the names target: the longest few.
  local n=0 path
  while IFS= read -r path; do
    printf '%s' "$path" > "$corpus/safe_names/seed-$name-path$((n += 1))"
  done < <({ "$cli" --disk "$image" --folder "$dir" list --paths; "$cli" --disk "$image" --folder "$dir" list --paths --deleted; } |
           cut -f4 | sort -u | awk '{ print length($0) "\t" $0 }' | sort -rn | head -4 | cut -f2-)
}
scan demo_ntfs "$images/demo.img" C
scan demo_fat "$images/demo.img" D
scan ntfs3g "$images/ntfs3g.img" C
scan fat "$images/fat.img" C
scan frag "$images/frag.img" C

fat_volume() {
  [ -e "$2" ] || return 0
  "$maker" fat-directory "$2" "$3" "$corpus/fat_directory/seed-$1"
  "$maker" fat-names "$2" "$3" "$corpus/safe_names/seed-$1-entries"
}
fat_volume demo "$images/demo.img" 63488
fat_volume mkfs_fat "$images/fat.img" 0
fat_volume sgdisk_fat "$images/sgdisk.img" 2048

ntfs_volume() {
  [ -e "$2" ] || return 0
  "$maker" attribute-list "$2" "$3" "$corpus/attribute_list/seed-$1-" || echo "no attribute list in $1"
}
ntfs_volume frag "$images/frag.img" 0
ntfs_volume ntfs3g "$images/ntfs3g.img" 0

"$maker" gpt-entries "$images/sample_gpt.img" "$corpus/gpt_entries/seed-sample_gpt"
[ ! -e "$images/sgdisk.img" ] || "$maker" gpt-entries "$images/sgdisk.img" "$corpus/gpt_entries/seed-sgdisk"

for image in demo ntfs3g fat sample_gpt sgdisk; do
  [ -e "$images/$image.img" ] || continue
  "$maker" viewer-screens "$images/$image.img" "$corpus/viewer_screens/seed-$image-"
  "$maker" diagnostic-reports "$images/$image.img" "$corpus/diagnostic_reports/seed-$image-"
done

for target in result_tree fat_directory attribute_list safe_names extraction_paths gpt_entries viewer_screens diagnostic_reports; do
  echo "$target: $(ls "$corpus/$target" | wc -l) inputs, $(du -sk "$corpus/$target" | cut -f1) KiB"
done

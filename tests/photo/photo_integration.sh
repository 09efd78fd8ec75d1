#!/bin/bash
# Photo recovery end to end on photographs made by independent tools: ImageMagick draws a few
# hundred pictures, exiftool gives them camera models, shooting times, and to some a thumbnail or
# no JFIF header; they are laid into a disk image at cluster boundaries with PNG files and empty
# clusters between them. vartena-cli then searches the image and extracts what it found, and the
# extracted files are checked with sha256sum and exiftool: every photograph byte for byte, in the
# folder of its model, named by its shooting time.
# usage: photo_integration.sh VARTENA_CLI [PHOTOS]   (exit 77 when ImageMagick or exiftool is missing)
set -u
cli=$1
count=${2:-300}
for tool in convert exiftool sha256sum dd; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool not installed"; exit 77; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
set -e
mkdir "$work/photos" "$work/out"
models=("Canon EOS 5D Mark III" "NIKON D50" "SONY DSC-RX100" "FinePix S5Pro" "PENTAX K-5")

# The pictures, and the tags exiftool writes into them (one exiftool run for all).
convert -size 64x48 -seed 1 plasma:fractal "$work/thumb.jpg"
args=$work/exif.args
: > "$args"
for ((i = 0; i < count; i++)); do
  w=$((160 + (i * 37) % 480))
  h=$((120 + (i * 53) % 360))
  convert -seed $((i + 7)) -size ${w}x${h} xc:gray +noise Random -quality 85 "$work/photos/p$i.jpg"
  model=${models[$((i % ${#models[@]}))]}
  if [ "$i" -lt 2 ]; then
    # Two photographs of one camera and the same second: the second is numbered on.
    model=${models[0]}
    stamp="2011:09:05 14:33:20"
  else
    stamp=$(printf '%04d:%02d:%02d %02d:%02d:%02d' $((2000 + i % 26)) $((1 + i % 12)) $((1 + i % 28)) $((i % 24)) $((i % 60)) $(((i * 7) % 60)))
  fi
  {
    echo "-overwrite_original"
    echo "-Model=$model"
    echo "-ModifyDate=$stamp"
    [ $((i % 3)) -eq 0 ] && echo "-JFIF:all="
    [ $((i % 7)) -eq 0 ] && echo "-ThumbnailImage<=$work/thumb.jpg"
    echo "$work/photos/p$i.jpg"
    echo "-execute"
  } >> "$args"
done
exiftool -q -q -@ "$args" >/dev/null
convert -size 200x100 -seed 3 plasma:fractal "$work/other.png"

# The disk image: every file at a 4 KiB boundary, now and then a PNG file or empty clusters between.
image=$work/disk.img
lba=64
for ((i = 0; i < count; i++)); do
  f=$work/photos/p$i.jpg
  dd if="$f" of="$image" bs=512 seek=$lba conv=notrunc status=none
  sectors=$((($(stat -c %s "$f") + 511) / 512))
  lba=$((((lba + sectors + 7) / 8) * 8))
  case $((i % 4)) in
    1) dd if="$work/other.png" of="$image" bs=512 seek=$lba conv=notrunc status=none
       lba=$((lba + (($(stat -c %s "$work/other.png") + 4095) / 4096) * 8)) ;;
    2) lba=$((lba + 16)) ;;
  esac
done
truncate -s $(((lba + 64) * 512)) "$image"

"$cli" --disk "$image" --folder "$work" photos 0 --min 5 --out "$work/out" > "$work/scan.txt"
found=$(sed -n 's/^photos found: *//p' "$work/scan.txt")
if [ "$found" != "$count" ]; then
  echo "FAIL: $found photos found of $count"; cat "$work/scan.txt"; exit 1
fi
"$cli" --disk "$image" --folder "$work" photos-extract --out "$work/out" > "$work/extract.txt"
written=$(sed -n 's/^photos written: *//p' "$work/extract.txt")
if [ "$written" != "$count" ]; then
  echo "FAIL: $written photos written of $count"; cat "$work/extract.txt"; exit 1
fi

# Byte for byte: the extracted files are the photographs, each exactly once.
(cd "$work/photos" && sha256sum p*.jpg | cut -d' ' -f1 | sort) > "$work/originals.sha"
(cd "$work/out" && find . -name '*.jpg' -exec sha256sum {} + | cut -d' ' -f1 | sort) > "$work/extracted.sha"
if ! cmp -s "$work/originals.sha" "$work/extracted.sha"; then
  echo "FAIL: the extracted files are not the photographs"; diff "$work/originals.sha" "$work/extracted.sha" | head; exit 1
fi

# Folder by model, name by shooting time, as exiftool reads them from each extracted file.
exiftool -q -q -r -T -Directory -FileName -Model -ModifyDate "$work/out" > "$work/tags.txt"
bad=0
while IFS=$'\t' read -r dir name model stamp; do
  expected=$(echo "$stamp" | sed 's/^\(....\):\(..\):\(..\) \(..\):\(..\):\(..\)$/\1-\2-\3_\4-\5-\6/')
  if [ "$(basename "$dir")" != "$model" ] || [ "${name%_???.jpg}" != "$expected" ]; then
    echo "FAIL: $dir/$name has model '$model' and time '$stamp'"; bad=1
  fi
done < "$work/tags.txt"
[ "$(wc -l < "$work/tags.txt")" -eq "$count" ] || { echo "FAIL: exiftool read $(wc -l < "$work/tags.txt") files"; bad=1; }
for name in 2011-09-05_14-33-20_000.jpg 2011-09-05_14-33-20_001.jpg; do
  found_pair=$(find "$work/out" -name "$name" | wc -l)
  [ "$found_pair" -eq 1 ] || { echo "FAIL: $name found $found_pair times"; bad=1; }
done
[ "$bad" -eq 0 ] || exit 1
echo "OK: $count photos found and extracted byte for byte, by model and time"

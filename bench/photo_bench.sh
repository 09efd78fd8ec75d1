#!/bin/sh
# The photo search and extraction side by side with recoverjpeg and PhotoRec on one disk image of
# at least 512 MiB, in one run:
#   vartena-cli photos              against  recoverjpeg            (ratio at most 1.0)
#   vartena-cli photos + photos-extract  against  photorec, JPEG only  (ratio at most 1.0)
# usage: bench/photo_bench.sh [MIB] [BUILD_DIR] [RUNS]   (defaults: 512, build-bench, 5)
# The image holds photographs made by ImageMagick and tagged by exiftool (several cameras), each at
# a 4 KiB boundary with pseudo-random clusters between them. Every tool reads the same image, once
# beforehand so that all run from the page cache; each runs RUNS times, taking turns, and the best
# time of each is compared. The counts of photographs every tool recovered are printed.
set -eu
mib=${1:-512}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../build-bench}
runs=${3:-5}
for tool in recoverjpeg photorec convert exiftool bc; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install recoverjpeg testdisk imagemagick libimage-exiftool-perl bc)"; exit 77; }
done
if [ ! -x "$build/src/cli/vartena-cli" ] || [ ! -x "$build/bench/bench_make_photo_disk" ]; then
  cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARTENA_WERROR=OFF >/dev/null
fi
cmake --build "$build" -j 4 --target vartena-cli bench_make_photo_disk >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/photos"
i=0
for model in "Canon EOS 5D Mark III" "NIKON D810" "SONY ILCE-7M3" "FUJIFILM X-T3" "PENTAX K-1"; do
  for size in 1600x1200 2000x1500 1200x1600 2400x1600; do
    f=$work/photos/p$i.jpg
    convert -seed $((i + 1)) -size $size xc:gray +noise Random -quality 80 "$f"
    exiftool -q -q -overwrite_original -Model="$model" \
      -ModifyDate="$(printf '20%02d:%02d:%02d 10:%02d:00' $((10 + i % 14)) $((1 + i % 12)) $((1 + i % 28)) $i)" "$f"
    i=$((i + 1))
  done
done
image=$work/photos.img
placed=$("$build/bench/bench_make_photo_disk" "$image" "$mib" "$work"/photos/p*.jpg)
cli="$build/src/cli/vartena-cli --disk $image --folder $work"

now() { date +%s.%N; }
seconds() {  # the wall time of one run of COMMAND..., output discarded
  t0=$(now)
  "$@" >/dev/null 2>&1
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}
fresh() { rm -rf "$1" && mkdir -p "$1"; }
vartenaScan() { fresh "$work/v"; $cli photos 0 --out "$work/v"; }
vartenaBoth() { vartenaScan && $cli photos-extract --out "$work/v"; }
recoverJpeg() { fresh "$work/rj"; recoverjpeg -q -o "$work/rj" "$image"; }
photoRec() {
  fresh "$work/pr"
  (cd "$work/pr" && photorec /d "$work/pr/out" /cmd "$image" partition_none,fileopt,everything,disable,jpg,enable,search)
}
best() { sort -n "$1" | head -n 1; }

cat "$image" > /dev/null
: > "$work/scan.t"; : > "$work/rj.t"; : > "$work/both.t"; : > "$work/pr.t"
n=0
while [ "$n" -lt "$runs" ]; do
  seconds vartenaScan >> "$work/scan.t"
  seconds recoverJpeg >> "$work/rj.t"
  seconds vartenaBoth >> "$work/both.t"
  seconds photoRec >> "$work/pr.t"
  n=$((n + 1))
done
found=$($cli photos --list --out "$work/v" | wc -l)
extracted=$(find "$work/v" -name '*.jpg' | wc -l)
rj=$(find "$work/rj" -name '*.jpg' | wc -l)
pr=$(find "$work/pr/out"* -name '*.jpg' | wc -l)
scan=$(best "$work/scan.t"); rjt=$(best "$work/rj.t"); both=$(best "$work/both.t"); prt=$(best "$work/pr.t")
echo "image: $mib MiB, $placed photographs placed; best of $runs runs"
printf '%-34s %8.3f s  %5d photos\n' "vartena-cli photos" "$scan" "$found"
printf '%-34s %8.3f s  %5d photos\n' "recoverjpeg" "$rjt" "$rj"
printf '%-34s %8.3f s  %5d photos\n' "vartena-cli photos + photos-extract" "$both" "$extracted"
printf '%-34s %8.3f s  %5d photos\n' "photorec (jpg only)" "$prt" "$pr"
printf 'ratio photos / recoverjpeg:          %.2f\n' "$(echo "$scan / $rjt" | bc -l)"
printf 'ratio photos+extract / photorec:     %.2f\n' "$(echo "$both / $prt" | bc -l)"

#!/usr/bin/env bash
# Makes the README's pictures in docs/ from the picture tests of a built tree: they run offscreen
# with VARTENA_UI_OUTPUT (and the diagnostics tests' VARTENA_PICTURE_DIR) set to a temporary
# folder, and the pictures the README shows are copied from there. The tests write no picture
# anywhere without these variables.
#   readme-pictures.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -d "$build" ] || { echo "no build folder $build" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

QT_QPA_PLATFORM=offscreen VARTENA_UI_OUTPUT=$out VARTENA_PICTURE_DIR=$out \
  ctest --test-dir "$build" -j 4 --output-on-failure \
  -R 'GrabbedPicturesShowTheTextsAtTheirPlaces|WaitShowsTheCountersAndTheStage|BrowserPicture|ViewerPictures|PicturesInBothLanguages|SearchOpensTheViewerOnWhatWasFound|VdnScanAndEndAnaliz'

# README name <- picture name
while read -r name from; do
  if [ -f "$out/$from" ]; then
    cp "$out/$from" "docs/$name"
    echo "docs/$name"
  else
    echo "not made: $from (docs/$name left as it is)" >&2
  fi
done <<'LIST'
start_screen.png start_screen.png
disk_table.png disk_table.png
wait.png wait.png
browser.png browser.png
browser_ru.png browser_ru.png
viewer_hex.png viewer_hex.png
viewer_file_record.png viewer_file_record.png
photo_search.png photo_search.png
photo_viewer.png photo_viewer.png
diagnostics_vdn.png vdn_en.png
diagnostics_scan.png scan_en.png
diagnostics_end.png end_analiz_en.png
LIST

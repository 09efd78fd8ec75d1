#!/usr/bin/env bash
# Installs the dependencies, builds, writes the demo disk image and runs the main job on it:
# the GUI when a display is present, otherwise the command-line main job.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-0}" = 1 ] || bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
mkdir -p demo
cli=build/src/cli/vartena-cli
gui=build/src/shell/vartena
"$cli" demo-image demo/demo.img

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$gui" ]; then
  # An image needs no root rights; results and logs go into demo/.
  echo "Starting vartena on demo/demo.img (disk 1). Try Disks > Available physical and logical disks."
  exec "$gui" --disk demo/demo.img --folder demo
fi

# No display: the same main job on the command line.
"$cli" --disk demo/demo.img --folder demo disks
# The NTFS volume C: with its deleted files, the default kinds (documents, archives, photos).
"$cli" --disk demo/demo.img --folder demo tree C --deleted
"$cli" --disk demo/demo.img --folder demo list --paths
# Everything listed, written out with its folders (a fresh folder each run).
out=demo/recovered-$(date +%Y%m%d-%H%M%S)
"$cli" --disk demo/demo.img --folder demo extract --out "$out" --all
find "$out" -type f | sort
cat <<TEXT

No display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the command line ran the job.
To see the same image in the window, on a desktop run:
    $gui --disk demo/demo.img --folder demo
or, without a desktop, under a virtual display:
    xvfb-run -a $gui --disk demo/demo.img --folder demo
TEXT

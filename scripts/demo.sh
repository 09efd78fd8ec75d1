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
"$cli" demo-image demo/demo.img
"$cli" --disk demo/demo.img disks

#!/usr/bin/env bash
# Installs the dependencies, builds with warnings as errors under ASan/UBSan, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-0}" = 1 ] || bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARTENA_WERROR=ON -DVARTENA_SANITIZE=ON -DVARTENA_BENCH=OFF
cmake --build build-test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
# Qt's runtime folder goes with the build, not into /tmp.
export XDG_RUNTIME_DIR=$PWD/build-test/runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
bash tests/tools/check_leftovers.sh snapshot build-test/leftovers-before.txt
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 600
# Nothing may be left outside the tests' temporary folders and the build folder.
bash tests/tools/check_leftovers.sh compare build-test/leftovers-before.txt

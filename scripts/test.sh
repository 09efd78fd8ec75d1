#!/usr/bin/env bash
# Installs the dependencies, builds with warnings as errors under ASan/UBSan, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-0}" = 1 ] || bash scripts/install-deps.sh
jobs=$(nproc)
# Line tables are enough for the sanitizers' stack traces, and build faster than full debug information.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVARTENA_WERROR=ON -DVARTENA_SANITIZE=ON -DVARTENA_BENCH=OFF
cmake --build build-test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 600

#!/usr/bin/env bash
# Installs the dependencies, builds with warnings as errors under ASan/UBSan, runs every test,
# then builds the fuzz targets with clang and runs each for a few seconds over its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-0}" = 1 ] || bash scripts/install-deps.sh
jobs=${JOBS:-$(nproc)}
# Line tables are enough for the sanitizers' stack traces, and build faster than full debug information.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVARTENA_WERROR=ON -DVARTENA_SANITIZE=ON -DVARTENA_BENCH=OFF
cmake --build build-test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
# Qt's runtime folder goes with the build, not into /tmp.
export XDG_RUNTIME_DIR=$PWD/build-test/runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
# The tests' temporary folders go into a folder of this run's own, which must be empty again at
# the end; nothing may appear in /tmp or the source tree either.
export TMPDIR=$PWD/build-test/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
bash tests/tools/check_leftovers.sh snapshot build-test/leftovers-before.txt
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 600
bash tests/tools/check_leftovers.sh compare build-test/leftovers-before.txt

# The fuzz targets in a build of their own: only they and the libraries they use.
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz smoke run skipped: clang++ is not installed"
  exit 0
fi
probe=$(mktemp -d)
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  rm -rf "$probe"
  echo "fuzz smoke run skipped: clang++ has no libFuzzer runtime (libclang-rt-dev)"
  exit 0
fi
rm -rf "$probe"
cmake -S . -B build-fuzz-test -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVARTENA_FUZZ=ON -DVARTENA_TESTS=OFF \
  -DVARTENA_GUI=OFF -DVARTENA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-fuzz-test -j "$jobs" --target vartena_fuzz_targets
bash fuzz/smoke.sh build-fuzz-test 5

#!/usr/bin/env bash
# The damaged-input run: seeded mutants of every base image through disks, tree, list and extract,
# each run under a time limit and (with the sanitizers) a memory limit. A run fails on a crash, a
# sanitizer report, a time-out, an extracted file larger than the image, or any file written outside
# the run's own folders. Prints the seeds of the failures so that each can be reproduced alone:
#   mutate_image BASE.img M.img SEED
#   run_mutants.sh VARTENA_CLI MUTATE_IMAGE WORKDIR MUTANTS_PER_IMAGE
set -u
cli=$1
mutate=$2
work=$3
count=${4:-100}
limit=${MUTANT_TIME_LIMIT:-60}

# A sanitizer report ends the run with its own status; 2 GiB of resident memory is the ceiling.
export ASAN_OPTIONS="exitcode=86:detect_leaks=1:hard_rss_limit_mb=2048:allocator_may_return_null=0"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=87:print_stacktrace=1"

mkdir -p "$work"
bases="$work/bases"
bash "$(dirname "$0")/make_base_images.sh" "$cli" "$bases" || { echo "no base images"; exit 1; }

failures=0
runs=0
fail() {
  failures=$((failures + 1))
  echo "FAIL $1"
}

for base in "$bases"/*.img; do
  name=$(basename "$base" .img)
  size=$(stat -c %s "$base")
  for seed in $(seq 1 "$count"); do
    box="$work/run"
    rm -rf "$box"
    mkdir -p "$box/prog" "$box/out"
    mutant="$box/mutant.img"
    "$mutate" "$base" "$mutant" "$seed" || { fail "$name seed $seed: mutate_image"; continue; }
    touch "$box/.start"
    step() {  # step LABEL ARGS...: one command of the run, its status judged
      local label=$1
      shift
      runs=$((runs + 1))
      timeout -k 5 "$limit" "$cli" --disk "$mutant" --folder "$box/prog" "$@" >"$box/stdout" 2>"$box/stderr"
      local status=$?
      if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        fail "$name seed $seed: $label timed out"
      elif [ "$status" -ge 80 ]; then
        fail "$name seed $seed: $label ended with status $status"
        grep -m 3 -E "ERROR: |runtime error|Sanitizer" "$box/stderr" | sed 's/^/    /'
      fi
    }
    step disks disks
    for letter in C D; do
      step "tree $letter" tree "$letter" --all --deleted --keep-system
      [ -f "$box/prog/VartenaDataRecoverySAVE.bin" ] || continue
      step "list $letter" list --paths
      step "extract $letter" extract --out "$box/out/$letter" --all
      rm -f "$box/prog/VartenaDataRecoverySAVE.bin"
    done
    # No extracted file larger than the whole image (sparse or not), nothing outside the run's folders.
    big=$(find "$box/out" -type f -size +"$size"c -printf '%p %s\n' | head -n 3)
    [ -z "$big" ] || fail "$name seed $seed: output larger than the image: $big"
    stray=$(find "$work" -newer "$box/.start" ! -path "$box/*" ! -path "$box" ! -path "$work" -print | head -n 3)
    [ -z "$stray" ] || fail "$name seed $seed: written outside the run's folders: $stray"
  done
done
rm -rf "$work/run"
echo "damaged-input run: $runs commands on $(ls "$bases"/*.img | wc -l) base images, $failures failures"
[ "$failures" -eq 0 ]

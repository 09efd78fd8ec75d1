#!/usr/bin/env bash
# Whether a test run left anything behind outside its temporary folders: lists the entries of
# /tmp, of $TMPDIR when it is a folder of the run's own, and every file and folder of the source
# tree (.git and the build folders left out) before the run, and compares after it. Tests write only into their own temporary folders,
# which they remove; a new entry is a test writing where it must not.
#   check_leftovers.sh snapshot FILE   before the tests
#   check_leftovers.sh compare FILE    after them: prints each new entry, exit 1 when there is one
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

listing() {
  # The compilers' own temporary files (another build on the machine) are not the tests'.
  find /tmp -mindepth 1 -maxdepth 1 ! -regex '/tmp/cc[A-Za-z0-9]+\.[a-z.]+' -printf '/tmp/%P\n' 2>/dev/null || true
  if [ -n "${TMPDIR:-}" ] && [ "$TMPDIR" != /tmp ] && [ -d "$TMPDIR" ]; then
    find "$TMPDIR" -mindepth 1 -maxdepth 1 -printf 'TMPDIR: %P\n' 2>/dev/null || true
  fi
  (cd "$root" && find . -mindepth 1 \( -path ./.git -o -path './build*' \) -prune -o -printf 'source tree: %P\n')
}

case "${1:-}" in
  snapshot)
    listing | LC_ALL=C sort > "$2"
    ;;
  compare)
    [ -f "$2" ] || { echo "no snapshot $2" >&2; exit 2; }
    new=$(LC_ALL=C comm -13 "$2" <(listing | LC_ALL=C sort))
    if [ -n "$new" ]; then
      echo "The tests left these behind, outside their temporary folders:" >&2
      printf '%s\n' "$new" | sed 's/^/  /' >&2
      exit 1
    fi
    echo "The tests left nothing behind in /tmp or the source tree."
    ;;
  *)
    echo "usage: $0 snapshot|compare FILE" >&2
    exit 2
    ;;
esac

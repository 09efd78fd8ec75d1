# Sourced by the test scripts that fill volumes: seeded_bytes SEED COUNT writes COUNT pseudo-random
# bytes made from SEED to standard output, the same bytes on every run, so that a failure can be
# reproduced (never /dev/urandom).
seeded_bytes() {
  perl -e 'srand(shift); my $n = shift;
           while ($n > 0) { my $k = $n < 4096 ? $n : 4096; print pack("C*", map { int(rand(256)) } 1 .. $k); $n -= $k }' \
    "$1" "$2"
}

# bench/lib.sh - shared by the benchmark scripts bench/*.sh (sourced, not run).
# Each script measures its program against a peer that a user might pick
# instead, in the same run, and prints one line per workload:
#   WORKLOAD  project-median  peer-median  ratio  (target)
# Timing: one warm-up of each, then project and peer alternately (A B A B ...),
# medians of wall time. Inputs are generated once and cached.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_bin=$bench_root/build/bin
bench_cache=${TMPDIR:-/tmp}/drawtools-bench
bench_peers=$bench_cache/peers
mkdir -p "$bench_cache" "$bench_peers"
bench_rounds=${BENCH_ROUNDS:-5}

# bench_peer NAME SOURCE [LIBS...] - compiles bench/SOURCE (C) to the peer NAME
# unless it is newer than the source and the headers of bench/peers; prints
# nothing.
bench_peer() {
  local name=$1 source=$bench_root/bench/$2
  shift 2
  local header
  for header in "$source" "$bench_root"/bench/peers/*.h; do
    [ "$bench_peers/$name" -nt "$header" ] || rm -f "$bench_peers/$name"
  done
  if [ ! -e "$bench_peers/$name" ]; then
    gcc -O2 -o "$bench_peers/$name" "$source" "$@" -lm
  fi
}

# bench_input GENERATOR BYTES - prints the path of the cached input that the
# peer GENERATOR (built by bench_peer) writes for BYTES, making it if missing.
bench_input() {
  local path=$bench_cache/$1-$2.txt
  [ -s "$path" ] || "$bench_peers/$1" "$2" >"$path"
  echo "$path"
}

# bench_seconds COMMAND - runs COMMAND with bash and prints its wall time.
bench_seconds() {
  local start=$EPOCHREALTIME
  bash -c "$1" || { echo "bench: failed: $1" >&2; return 1; }
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", b - a }'
}

# bench_median - the median of the numbers on standard input.
bench_median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# bench_same NAME COMMAND_A COMMAND_B - fails unless both commands write the
# same bytes on standard output (a small input, before any timing).
bench_same() {
  if ! cmp -s <(bash -c "$2") <(bash -c "$3"); then
    echo "bench: $1: the project's output differs from the peer's" >&2
    return 1
  fi
}

# bench_compare NAME TARGET COMMAND_A COMMAND_B - times the project's COMMAND_A
# against the peer's COMMAND_B and prints the line of the workload.
bench_compare() {
  local name=$1 target=$2 a=$3 b=$4 i times_a=() times_b=()
  bench_seconds "$a" >/dev/null && bench_seconds "$b" >/dev/null
  for ((i = 0; i < bench_rounds; i++)); do
    times_a+=("$(bench_seconds "$a")")
    times_b+=("$(bench_seconds "$b")")
  done
  local ma mb
  ma=$(printf '%s\n' "${times_a[@]}" | bench_median)
  mb=$(printf '%s\n' "${times_b[@]}" | bench_median)
  awk -v n="$name" -v a="$ma" -v b="$mb" -v t="$target" 'BEGIN {
    r = a / b
    printf "%-58s %8.3fs %8.3fs %6.3f  target <= %s %s\n", n, a, b, r, t, (r <= t ? "met" : "MISSED")
  }'
}

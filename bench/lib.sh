# shellcheck shell=bash
# bench/lib.sh - shared by the benchmark scripts bench/*.sh (sourced, not run).
# Each script measures its program against a peer that a user might pick
# instead, in the same run, and prints one line per workload:
#   WORKLOAD  project-median  peer-median  ratio  (target)
# Timing: one warm-up of each, then project and peer alternately (A B A B ...),
# 7 rounds (BENCH_ROUNDS) on one core (BENCH_CORE), medians of wall time.
# Inputs are generated once and cached.
# With BENCH_AGAINST set to a folder of earlier binaries, each workload instead
# times the project's command against the same command on those binaries, and
# prints both medians, their ratio and the range of each side's rounds.
# A command is a string that bash -c runs: every path in it is quoted with
# bench_quote, so that a checkout whose path holds a blank runs as well.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_bin=${BENCH_BIN:-$bench_root/build/bin}  # BENCH_BIN: another folder of the programs
bench_against=${BENCH_AGAINST:-}
bench_seen_commands=" "
bench_cache=${TMPDIR:-/tmp}/drawtools-bench
bench_peers=$bench_cache/peers
mkdir -p "$bench_cache" "$bench_peers"
bench_rounds=${BENCH_ROUNDS:-7}
# Every timed command runs on one core, the same for the project and its peer,
# so that the machine's other work and the moves between cores do not fall on
# one side only: BENCH_CORE, or the last core.
bench_core=${BENCH_CORE:-$(($(nproc) - 1))}

# bench_quote PATH - prints PATH quoted for a command string.
bench_quote() { printf '%q' "$1"; }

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

# bench_input GENERATOR BYTES - prints the path, quoted for a command string,
# of the cached input that the peer GENERATOR (built by bench_peer) writes for
# BYTES, making it if missing.
bench_input() {
  local path=$bench_cache/$1-$2.txt
  [ -s "$path" ] || "$bench_peers/$1" "$2" >"$path"
  bench_quote "$path"
}

# bench_seconds COMMAND - runs COMMAND with bash on the core bench_core and
# prints its wall time.
bench_seconds() {
  local start=$EPOCHREALTIME
  taskset -c "$bench_core" bash -c "$1" || { echo "bench: failed: $1" >&2; return 1; }
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", b - a }'
}

# bench_median - the median of the numbers on standard input.
bench_median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# bench_range - the least and the largest of the numbers on standard input, as LOW-HIGH.
bench_range() {
  sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.3f-%.3f", lo, hi }'
}

# bench_alternate COMMAND_A COMMAND_B - one warm-up of each, then bench_rounds
# rounds of A and B alternately; sets bench_median_a, bench_median_b,
# bench_range_a and bench_range_b to the medians and the ranges of their times.
bench_alternate() {
  local a=$1 b=$2 i times_a=() times_b=()
  bench_seconds "$a" >/dev/null && bench_seconds "$b" >/dev/null
  for ((i = 0; i < bench_rounds; i++)); do
    times_a+=("$(bench_seconds "$a")")
    times_b+=("$(bench_seconds "$b")")
  done
  bench_median_a=$(printf '%s\n' "${times_a[@]}" | bench_median)
  bench_median_b=$(printf '%s\n' "${times_b[@]}" | bench_median)
  bench_range_a=$(printf '%s\n' "${times_a[@]}" | bench_range)
  bench_range_b=$(printf '%s\n' "${times_b[@]}" | bench_range)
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
  if [ -n "$bench_against" ]; then
    bench_against_earlier "$1" "$3"
    return
  fi
  local name=$1 target=$2
  bench_alternate "$3" "$4"
  awk -v n="$name" -v a="$bench_median_a" -v b="$bench_median_b" -v t="$target" 'BEGIN {
    r = a / b
    printf "%-58s %8.3fs %8.3fs %6.3f  target <= %s %s\n", n, a, b, r, t, (r <= t ? "met" : "MISSED")
  }'
}

# bench_against_earlier NAME COMMAND - times COMMAND against itself run on the
# binaries of BENCH_AGAINST, alternately, once per distinct command, and prints
# both medians, the ratio and each side's range over the rounds; a command the
# earlier binaries fail is named as skipped.
bench_against_earlier() {
  local name=$1 a=$2 bin against
  bin=$(bench_quote "$bench_bin")
  against=$(bench_quote "$bench_against")
  local b=${a//"$bin"/"$against"}
  [[ $bench_seen_commands == *" $a "* ]] && return
  bench_seen_commands+="$a "
  # A workload the earlier binaries refuse (a law they do not have) is named and
  # passed over; its run stands for the earlier side's warm-up.
  if ! taskset -c "$bench_core" bash -c "$b" >/dev/null 2>&1; then
    printf "%-58s  skipped: the earlier binaries refuse it\n" "${name%% vs *}"
    return
  fi
  bench_alternate "$a" "$b"
  awk -v n="${name%% vs *}" -v a="$bench_median_a" -v b="$bench_median_b" -v ra="$bench_range_a" \
    -v rb="$bench_range_b" 'BEGIN {
    printf "%-58s %8.3fs %8.3fs %6.3f  now %s, earlier %s\n", n, a, b, a / b, ra, rb
  }'
}

#!/usr/bin/env bash
# shellcheck disable=SC2154  # the bench_ variables are set by lib.sh, sourced below
# bench/yieldsift.sh - the extractor against the awk one-liner a user would write
# instead, on a simulation log with one OUTPUT line in ten; against its limit, a
# minimal line scan; and against cat on logs of every shape, in both modes, on
# the path the program picks and on each path of the masks forced in turn. Run by
# bench/run.
# BENCH_YIELDSIFT_PATHS: the paths to force (default: every one the processor
# has, and portable); each is timed on bench's log and the dense log.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bench_peer simlog peers/simlog.c
bench_peer line_scan peers/line_scan.c
bench_peer outlog peers/outlog.c
bytes=300000000
[ -n "${BENCH_QUICK:-}" ] && bytes=30000000
log=$(bench_input simlog "$bytes")
small=$(bench_input simlog 100000)

ys=$(bench_quote "$bench_bin/yieldsift") peers=$(bench_quote "$bench_peers")
# The extractor's number rule: an exponent only after a point.
awk_peer="mawk '\$1 == \"OUTPUT\" { for (i = 2; i <= NF; i++) if (\$i ~ /^[-+]?([0-9]+|([0-9]+\\.[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?)\$/) print \$i }'"

bench_same "yieldsift" "$ys <$small" "$awk_peer <$small"
bench_compare "yieldsift on a $((bytes / 1000000)) MB log vs mawk one-liner" 0.20 \
  "$ys <$log >/dev/null" "$awk_peer <$log >/dev/null"
# Against its limit: a plain loop that only finds the lines and their keyword
# (read(2) in 1 MiB blocks, memchr, the first word compared with OUTPUT).
bench_compare "yieldsift on a $((bytes / 1000000)) MB log vs minimal line scan" 1.2 \
  "$ys <$log >/dev/null" "$peers/line_scan <$log >/dev/null"

# yieldsift_compare_cat NAME TARGET COMMAND INPUT - times COMMAND <INPUT against
# cat <INPUT (alternate rounds, output to /dev/null) and prints the medians, the
# ratio and the range of cat's rounds; with BENCH_AGAINST, as bench_compare does.
yieldsift_compare_cat() {
  local name=$1 target=$2 a="$3 <$4 >/dev/null" b="cat <$4 >/dev/null"
  if [ -n "$bench_against" ]; then
    bench_against_earlier "$name" "$a"
    return
  fi
  bench_alternate "$a" "$b"
  awk -v n="$name" -v a="$bench_median_a" -v b="$bench_median_b" -v t="$target" \
    -v rb="$bench_range_b" 'BEGIN {
    r = a / b
    if (t ~ /^[0-9.]+$/)
      printf "%-58s %8.3fs %8.3fs %6.3f  target <= %s %s, cat %s\n", n, a, b, r, t,
        (r <= t + 0 ? "met" : "MISSED"), rb
    else
      printf "%-58s %8.3fs %8.3fs %6.3f  target: no slower than before (--against), cat %s\n",
        n, a, b, r, rb
  }'
}

# The shapes: bench's log; four lines in five OUTPUT lines of a label and nine
# %.6f values (dense) or %.6e values (exp); 48 values a line among text
# (wide); lines of 6 KB, half of them 600 values (long, under -Z 16384); labels
# and text words of 64 to 120 bytes (bigword); lines of 2 to 4 bytes (short);
# empty lines (empty).
mb=$((bytes / 1000000))
bench_log_of() {  # bench_log_of SHAPE [BYTES] - the cached log of SHAPE, quoted
  local path=$bench_cache/outlog-$1-${2:-$bytes}.txt
  [ -s "$path" ] || "$bench_peers/outlog" "$1" "${2:-$bytes}" >"$path"
  bench_quote "$path"
}
forced_path=$bench_root/build-bench/bench/yieldsift_path
forced=$(bench_quote "$forced_path")
if [ -z "$bench_against" ]; then
  # The program's bytes are the exact path's on every shape, before any timing.
  for shape in dense exp wide long bigword short empty; do
    for mode in "" " -L"; do
      bench_same "yieldsift$mode, $shape log" "$ys$mode -Z 16384 <$(bench_log_of $shape 200000)" \
        "$forced exact$mode -Z 16384 <$(bench_log_of $shape 200000)"
    done
  done
fi
for mode in "" " -L"; do
  yieldsift_compare_cat "yieldsift$mode on bench's $mb MB log vs cat" 2.5 "$ys$mode" "$log"
  for shape in dense exp wide long bigword short empty; do
    options=$mode
    [ $shape = long ] && options+=" -Z 16384"
    target=3.0
    case $shape in short | empty) target=- ;; esac
    yieldsift_compare_cat "yieldsift$options, $mb MB $shape log vs cat" "$target" "$ys$options" \
      "$(bench_log_of $shape)"
  done
done

# Each path forced (not against earlier binaries: they cannot force one).
[ -n "$bench_against" ] && exit 0
paths=${BENCH_YIELDSIFT_PATHS:-avx512 avx2 sse2 portable}
for path in $paths; do
  "$forced_path" "$path" </dev/null 2>/dev/null || continue  # a path this processor lacks
  for mode in "" " -L"; do
    yieldsift_compare_cat "yieldsift$mode, $path forced, bench's $mb MB log vs cat" 2.5 \
      "$forced $path$mode" "$log"
    yieldsift_compare_cat "yieldsift$mode, $path forced, $mb MB dense log vs cat" 3.0 \
      "$forced $path$mode" "$(bench_log_of dense)"
  done
done

#!/usr/bin/env bash
# shellcheck disable=SC2154  # the bench_ variables are set by lib.sh, sourced below
# bench/fieldprobe.sh - the checker against the awk validator a user would write
# instead (one regular expression per column), on a six-column table, and
# against its limit, cat, on the table and on the shapes of bench/peers/shapes.c
# (rows of eight printf values, a trace of gsl-drawseq, lines of 8, 40 and 2
# fields, lines over 4 KB, empty lines, lines of 2 to 4 bytes), and the time a
# byte of the 40 fields against the 8 under the same spec. Run by bench/run.
# BENCH_FIELDPROBE_PATHS="avx512 avx2 sse2 portable exact" times the cat workloads on
# each path named, forced with build-bench/bench/fieldprobe_on, instead of the
# program's own choice.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bench_peer table peers/table.c
bench_peer shapes peers/shapes.c
bytes=300000000
[ -n "${BENCH_QUICK:-}" ] && bytes=30000000
table=$(bench_input table "$bytes")
small=$(bench_input table 100000)

fp=$(bench_quote "$bench_bin/fieldprobe")
formats="d U f3 S2 '*' f2+"
# The same rules for the forms the table holds: d any integer, U one above 0,
# f3 exactly three decimals, S2 two significant digits and an exponent, no
# point, a name skipped, f2+ at least two decimals. Empty lines pass; a failing
# line ends the run with status 1, as the checker does.
awk_peer="mawk 'NF == 0 { print; next }
  NF != 6 || \$1 !~ /^[-+]?[0-9]+\$/ || \$2 !~ /^[+]?0*[1-9][0-9]*\$/ ||
  \$3 !~ /^[-+]?[0-9]*\\.[0-9][0-9][0-9]\$/ || \$4 !~ /^[-+]?0*[1-9][0-9][eE][-+]?[0-9]+\$/ ||
  \$6 !~ /^[-+]?[0-9]*\\.[0-9][0-9]+\$/ { print \"line \" NR \" fails\" >\"/dev/stderr\"; exit 1 }
  { print }'"

bench_same "fieldprobe" "$fp $formats <$small" "$awk_peer <$small"
bench_compare "fieldprobe $formats on a $((bytes / 1000000)) MB table vs mawk" 0.15 \
  "$fp $formats <$table >/dev/null" "$awk_peer <$table >/dev/null"

# The inputs of the other shapes, made once, of about the table's size (their
# paths quoted).
shape_input() {
  local path=$bench_cache/shapes-$1-$bytes.txt
  [ -s "$path" ] || "$bench_peers/shapes" "$1" "$bytes" >"$path"
  bench_quote "$path"
}
trace=$bench_cache/trace-$bytes.txt
[ -s "$trace" ] || "$bench_bin/gsl-drawseq" -N $((bytes / 15)) - e 4.5 1 >"$trace"
trace=$(bench_quote "$trace")
repeat() { local i; for ((i = 0; i < $2; i++)); do printf '%s ' "$1"; done; }

# Against its limit: copying the input without looking at it. cat is bound by
# the machine's memory speed, which moves over a day: each line shows cat's
# own median and the range of both over the rounds, measured alternately.
checker_vs_cat() {
  local name=$1 target=$2 command=$3 input=$4
  if [ -n "$bench_against" ]; then
    bench_against_earlier "$name" "$command <$input >/dev/null"
    return
  fi
  bash -c "$command <$input | cmp -s - $input" || { echo "bench: $name: the input did not pass" >&2; return 1; }
  bench_alternate "$command <$input >/dev/null" "cat <$input >/dev/null"
  awk -v n="$name" -v t="$target" -v ma="$bench_median_a" -v mb="$bench_median_b" \
    -v ra="$bench_range_a" -v rb="$bench_range_b" 'BEGIN {
    r = ma / mb
    printf "%-58s %8.3fs %8.3fs %6.3f  target <= %s %s (%s, cat %s)\n", n, ma, mb, r, t,
      (r <= t ? "met" : "MISSED"), ra, rb
  }'
}

# many_vs_eight NAME TARGET - the time a byte of the last workload timed
# against that of the one before (medians, each over its input's size).
many_vs_eight() {
  [ -n "$bench_against" ] && return
  awk -v n="$1" -v t="$2" -v a="$many_seconds" -v b="$eight_seconds" -v sa="$many_bytes" \
    -v sb="$eight_bytes" 'BEGIN {
    r = (a / sa) / (b / sb)
    printf "%-58s %8.3fs %8.3fs %6.3f  target <= %s %s\n", n, a, b, r, t, (r <= t ? "met" : "MISSED")
  }'
}

workloads() {  # PROGRAM LABEL
  local p=$1 l=$2 mb=$((bytes / 1000000))
  checker_vs_cat "fieldprobe$l $formats, $mb MB table vs cat" 3.0 "$p $formats" "$table"
  checker_vs_cat "fieldprobe$l d f6 s7 s7 d f6 f6 s7, rows vs cat" 4.0 \
    "$p d f6 s7 s7 d f6 f6 s7" "$(shape_input rows)"
  checker_vs_cat "fieldprobe$l F14, gsl-drawseq e trace vs cat" 2.5 "$p F14" "$trace"
  checker_vs_cat "fieldprobe$l 8 x f4, lines of 8 fields vs cat" 4.0 \
    "$p $(repeat f4 8)" "$(shape_input eight)"
  eight_seconds=$bench_median_a eight_bytes=$(wc -c <"$bench_cache/shapes-eight-$bytes.txt")
  checker_vs_cat "fieldprobe$l 40 x f4, lines of 40 fields vs cat" 4.0 \
    "$p $(repeat f4 40)" "$(shape_input wide)"
  many_seconds=$bench_median_a many_bytes=$(wc -c <"$bench_cache/shapes-wide-$bytes.txt")
  many_vs_eight "fieldprobe$l 40 x f4 vs 8 x f4, time a byte" 1.0
  checker_vs_cat "fieldprobe$l d f3, lines of 2 fields vs cat" 4.0 "$p d f3" "$(shape_input pairs)"
  checker_vs_cat "fieldprobe$l 400 x f3, lines of 4.4 KB vs cat" 4.0 \
    "$p $(repeat f3 400)" "$(shape_input long)"
  checker_vs_cat "fieldprobe$l d, empty lines vs cat" 25 "$p d" "$(shape_input empty)"
  checker_vs_cat "fieldprobe$l U, lines of 2 to 4 bytes vs cat" 15 "$p U" "$(shape_input tiny)"
}

if [ -n "${BENCH_FIELDPROBE_PATHS:-}" ]; then
  for path in $BENCH_FIELDPROBE_PATHS; do
    workloads "$(bench_quote "$bench_root/build-bench/bench/fieldprobe_on") $path" " ($path)"
  done
else
  workloads "$fp" ""
fi

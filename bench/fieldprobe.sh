# bench/fieldprobe.sh - the checker against the awk validator a user would write
# instead (one regular expression per column), on a six-column table. Run by
# bench/run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bench_peer table peers/table.c
bytes=300000000
[ -n "${BENCH_QUICK:-}" ] && bytes=30000000
table=$(bench_input table "$bytes")
small=$(bench_input table 100000)

fp=$bench_bin/fieldprobe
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
# Against its limit: copying the table without looking at it. cat is bound by
# the machine's memory speed, which moves over a day: read the ratio beside
# cat's own time on the same line.
bench_compare "fieldprobe $formats on a $((bytes / 1000000)) MB table vs cat" 4.0 \
  "$fp $formats <$table >/dev/null" "cat <$table >/dev/null"

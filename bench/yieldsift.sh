# bench/yieldsift.sh - the extractor against the awk one-liner a user would write
# instead, on a simulation log with one OUTPUT line in ten. Run by bench/run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bench_peer simlog peers/simlog.c
bytes=300000000
[ -n "${BENCH_QUICK:-}" ] && bytes=30000000
log=$bench_cache/simlog-$bytes.txt
[ -s "$log" ] || "$bench_peers/simlog" "$bytes" >"$log"
small=$bench_cache/simlog-100000.txt
[ -s "$small" ] || "$bench_peers/simlog" 100000 >"$small"

ys=$bench_bin/yieldsift
# The extractor's number rule: an exponent only after a point.
awk_peer="mawk '\$1 == \"OUTPUT\" { for (i = 2; i <= NF; i++) if (\$i ~ /^[-+]?([0-9]+|([0-9]+\\.[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?)\$/) print \$i }'"

bench_same "yieldsift" "$ys <$small" "$awk_peer <$small"
bench_compare "yieldsift on a $((bytes / 1000000)) MB log vs mawk one-liner" 0.20 \
  "$ys <$log >/dev/null" "$awk_peer <$log >/dev/null"

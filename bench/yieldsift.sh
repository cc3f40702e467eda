# bench/yieldsift.sh - the extractor against the awk one-liner a user would write
# instead, on a simulation log with one OUTPUT line in ten. Run by bench/run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bench_peer simlog peers/simlog.c
bench_peer line_scan peers/line_scan.c
bytes=300000000
[ -n "${BENCH_QUICK:-}" ] && bytes=30000000
log=$(bench_input simlog "$bytes")
small=$(bench_input simlog 100000)

ys=$bench_bin/yieldsift
# The extractor's number rule: an exponent only after a point.
awk_peer="mawk '\$1 == \"OUTPUT\" { for (i = 2; i <= NF; i++) if (\$i ~ /^[-+]?([0-9]+|([0-9]+\\.[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?)\$/) print \$i }'"

bench_same "yieldsift" "$ys <$small" "$awk_peer <$small"
bench_compare "yieldsift on a $((bytes / 1000000)) MB log vs mawk one-liner" 0.20 \
  "$ys <$log >/dev/null" "$awk_peer <$log >/dev/null"
# Against its limit: a plain loop that only finds the lines and their keyword
# (read(2) in 1 MiB blocks, memchr, the first word compared with OUTPUT).
bench_compare "yieldsift on a $((bytes / 1000000)) MB log vs minimal line scan" 1.2 \
  "$ys <$log >/dev/null" "$bench_peers/line_scan <$log >/dev/null"

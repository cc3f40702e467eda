# bench/budget.sh - korvel-drawseq's draw budget (-d): the same trace with and
# without it. A letter whose draws are fixed is checked once before the run; a
# letter whose draws vary (p) runs a loop that counts each value's draws after
# it, by stepping the generator again. With --against, the runs without -d
# against the earlier binaries, which had no budget. Run by bench/run.
# shellcheck shell=bash
# shellcheck disable=SC2154  # lib.sh sets bench_bin and bench_against
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

n=10000000
[ -n "${BENCH_QUICK:-}" ] && n=1000000
korvel=$bench_bin/korvel-drawseq
# p of mean 5 takes 6 draws a value on average: the budget is the cycle.
budget=2147483646

bench_same "korvel poisson with -d" "$korvel -N 1000 -d $budget - p 5 123" "$korvel -N 1000 - p 5 123"

if [ -n "$bench_against" ]; then
  bench_compare "korvel-drawseq uniform binary, no -d" "" "$korvel -N $n - u/b 0 1 123 >/dev/null" ""
  bench_compare "korvel-drawseq poisson mean 5 binary, no -d" "" \
    "$korvel -N $n - p/b 5 123 >/dev/null" ""
  exit 0
fi
bench_compare "korvel-drawseq poisson mean 5 binary, -d vs none" 1.10 \
  "$korvel -N $n -d $budget - p/b 5 123 >/dev/null" "$korvel -N $n - p/b 5 123 >/dev/null"
bench_compare "korvel-drawseq uniform binary, -d vs none" 1.02 \
  "$korvel -N $n -d $budget - u/b 0 1 123 >/dev/null" "$korvel -N $n - u/b 0 1 123 >/dev/null"

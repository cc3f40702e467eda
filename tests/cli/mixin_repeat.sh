#!/usr/bin/env bash
# mixin_repeat.sh BIN_DIR - korvel-drawseq -x repeats its traces: ten names
# whose mix-in carries the seed 7 past 2^63, each run twice over a second apart,
# write the same trace both times; a seed operand of 2^63 + 5 still takes the
# clock, so its two runs differ (the clock's seed changes every second, and
# different seeds give different first values).
set -uo pipefail
bin=$(cd "$1" && pwd) || exit 1
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

names="a.dat b.dat t.dat x.dat z.dat arrivals.dat service.dat run3.dat trace0.dat trace2.dat"
# run_all ROUND: every trace of one round, in the folder ROUND (the names are
# digested as typed, so they are given without a folder).
run_all() {
  mkdir "$1" && cd "$1" || exit 1
  for name in $names; do
    "$bin/korvel-drawseq" -x -N 4 "$name" u 0 1 7 || fail=1
  done
  "$bin/korvel-drawseq" -x -N 4 clock.dat u 0 1 9223372036854775813 || fail=1
  cd ..
}

run_all first
sleep 1.1
run_all second
for name in $names; do
  if ! cmp -s "first/$name" "second/$name"; then
    echo "-x with $name: the two runs wrote different traces" >&2
    fail=1
  fi
done
if cmp -s first/clock.dat second/clock.dat; then
  echo "-x with the seed operand 2^63 + 5: the same trace a second later, not the clock's" >&2
  fail=1
fi
exit $fail

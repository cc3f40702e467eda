#!/usr/bin/env bash
# queue_replications.sh BIN_DIR - examples/queue/replicate with fixed seeds: 30
# replications of 20000 customers of an M/M/1 queue (rho 0.8, exact mean wait
# 4) for each generator. Seeds from replication-seeds, and -x with distinct
# names, give a 95% interval that covers the exact value; the seeds i and 2i for
# arrivals and services make korvel-drawseq's traces correlated, and the
# interval lies far below the exact value. A row that fieldprobe refuses fails
# its replication, although the commands after fieldprobe succeed, and leaves
# no row, which the collect step (-k) names. A base whose seed in effect is the
# clock, a prompt or refused for any trace is refused before anything runs. A
# block of replications (-i) gives the rows of the whole run; blocks outside
# 1..R are refused.
set -uo pipefail
bin=$(cd "$1" && pwd)
replicate=$(dirname "${BASH_SOURCE[0]}")/../../examples/queue/replicate
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One run: the seeding, the expected status and verdict.
expect() {
  local program=$1 seeding=$2 status=$3 verdict=$4
  "$replicate" -c -d "$bin" -g "$program" -s "$seeding" "$scratch/$program-$seeding" >"$scratch/out" 2>&1
  local got=$?
  if [ "$got" != "$status" ] || ! grep -q "exact 4.000000: $verdict\$" "$scratch/out"; then
    echo "$program seeded by $seeding: status $got, expected $status and '$verdict':" >&2
    cat "$scratch/out" >&2
    fail=1
  fi
}
expect gsl-drawseq tools 0 covered
expect korvel-drawseq tools 0 covered
expect gsl-drawseq names 0 covered
expect korvel-drawseq names 0 covered
expect korvel-drawseq bad 3 "not covered"

# The bad seeding's mean is the one the correlated traces give, about 2.4.
mean=$(sed -n 's/^mean wait \([0-9.]*\),.*/\1/p' "$scratch/out")
awk "BEGIN { exit !($mean < 3) }" || { echo "bad seeding: mean wait $mean is not below 3" >&2; fail=1; }

# Every replication logged the seeds in effect.
logs=$(grep -l '^replication .* seed [0-9]* state [0-9]*$' "$scratch/korvel-drawseq-tools"/rep-*.log | wc -l)
[ "$logs" = 30 ] || { echo "$logs of 30 logs name the seed in effect" >&2; fail=1; }

# More replications than the seed tool gives seeds for: one line in -R's terms,
# nothing run. Traces of 10000000 draws leave room for 214 seeds, 107
# replications.
"$replicate" -d "$bin" -g korvel-drawseq -R 129 -n 10000000 "$scratch/many" >"$scratch/out" 2>&1
status=$?
expected="replicate: -R 129 is above 107, the most replications replication-seeds seeds for korvel-drawseq"
if [ "$status" != 1 ] || [ "$(cat "$scratch/out")" != "$expected" ] || ls "$scratch"/many/*.dat >/dev/null 2>&1; then
  echo "-R 129: status $status, output: $(cat "$scratch/out")" >&2
  fail=1
fi

# A base that gives any trace the clock, a prompt or a refused seed: one line in
# replicate's terms, nothing run, also for one task of an array job (-i). The
# bases come from the mix-in as Python's hashlib gives it (three times the first
# eight SHA-1 bytes, least significant first): korvel-drawseq adds it modulo 2^63
# below an operand of 2^63, prompts on a multiple of 2147483647 and refuses 0;
# gsl-drawseq refuses 0 modulo 2^64. The trace aimed at is not the first one.
base_for() {  # TRACEFILE MODULUS TARGET: the operand whose seed is TARGET
  python3 -c 'import hashlib, sys
d = hashlib.sha1(sys.argv[1].encode()).digest()
m, mod = 3 * int.from_bytes(d[:8], "little"), int(sys.argv[2])
print((int(sys.argv[3]) - m) % mod)' "$@"
}
prompt=$(base_for services-2.dat 9223372036854775808 2147483647)
korvel_zero=$(base_for arrivals-2.dat 9223372036854775808 0)
gsl_zero=$(base_for services-2.dat 18446744073709551616 0)
while read -r program options base message; do
  rm -rf "$scratch/refused"
  # shellcheck disable=SC2086  # the options are words
  "$replicate" -d "$bin" -g "$program" -s names -R 2 -n 10 $options -B "$base" "$scratch/refused" \
    >"$scratch/out" 2>&1
  status=$?
  if [ "$status" != 1 ] || [ "$(cat "$scratch/out")" != "replicate: -B $base $message" ] ||
    [ -n "$(find "$scratch/refused" -name '*.dat' -o -name 'rep-*')" ]; then
    echo "$program $options -B $base: status $status, expected 1 and '$message'; output:" >&2
    cat "$scratch/out" >&2
    ls "$scratch/refused" >&2
    fail=1
  fi
done <<EOF
korvel-drawseq -j1 9223372036854775808 gives traces seeded from the clock
korvel-drawseq -i2 18446744073709551615 gives traces seeded from the clock
korvel-drawseq -j1 $prompt gives a prompt seed
korvel-drawseq -i2 $prompt gives a prompt seed
korvel-drawseq -j3 $korvel_zero gives a seed of 0, which korvel-drawseq refuses
gsl-drawseq -j1 $gsl_zero gives a seed of 0, which gsl-drawseq refuses
EOF

# A row that fails fieldprobe fails the run under pipefail: here mm1 is
# replaced by one that prints its utilisation with %g, which the extractor
# drops (an exponent needs a point), so the row is one field short.
mkdir "$scratch/gbin"
for p in gsl-drawseq korvel-drawseq yieldrow fieldprobe trace-seed replication-seeds t-interval; do
  ln -s "$bin/$p" "$scratch/gbin/$p"
done
printf '#!/bin/sh\necho "OUTPUT :customers: 20000 :mean_wait: 4.100000 :utilisation: 8e-01"\n' >"$scratch/gbin/mm1"
chmod +x "$scratch/gbin/mm1"
"$replicate" -c -d "$scratch/gbin" -R 2 -n 10 "$scratch/g" >"$scratch/out" 2>&1
got=$?
if [ "$got" != 1 ] || ! grep -q 'its last row is missing or malformed' "$scratch/out"; then
  echo "a malformed row: status $got, expected 1 and the replication named:" >&2
  cat "$scratch/out" >&2
  fail=1
fi
"$replicate" -k -d "$scratch/gbin" -R 2 -n 10 "$scratch/g" >"$scratch/out" 2>&1
got=$?
if [ "$got" != 1 ] || [ -e "$scratch/g/rep-1.row" ] ||
  ! grep -q "^replicate: replication 1 left no row; see $scratch/g/rep-1.log\$" "$scratch/out"; then
  echo "collecting after a malformed row: status $got, expected 1 and replication 1 named:" >&2
  cat "$scratch/out" >&2
  fail=1
fi

# A utilisation without its exponent, 0.8017209 where mm1 writes %e, has the
# seven significant digits that s7 counts, but E7 asks for the mark: refused.
printf '#!/bin/sh\necho "OUTPUT :customers: 20000 :mean_wait: 4.100000 :utilisation: 0.8017209"\n' >"$scratch/gbin/mm1"
"$replicate" -c -d "$scratch/gbin" -R 2 -n 10 "$scratch/f" >"$scratch/out" 2>&1
got=$?
if [ "$got" != 1 ] || ! grep -q 'its last row is missing or malformed' "$scratch/out"; then
  echo "a utilisation without its exponent: status $got, expected 1 and the replication named:" >&2
  cat "$scratch/out" >&2
  fail=1
fi

# A block of replications, as one task of an array job runs it: rows 3 to 5
# only, each the row of the whole run; and the generator told the draws of a
# trace, as a stand-in in front of it records.
mkdir "$scratch/dbin"
for p in gsl-drawseq yieldrow fieldprobe trace-seed replication-seeds t-interval mm1; do
  ln -s "$bin/$p" "$scratch/dbin/$p"
done
printf '#!/bin/sh\necho "$*" >>"%s"\nexec %s "$@"\n' "$scratch/generator-calls" "$bin/korvel-drawseq" \
  >"$scratch/dbin/korvel-drawseq"
chmod +x "$scratch/dbin/korvel-drawseq"
"$replicate" -d "$scratch/dbin" -g korvel-drawseq -i 3-5 "$scratch/block" >"$scratch/out" 2>&1
got=$?
rows=$(cd "$scratch/block" && echo rep-*.row)
if [ "$got" != 0 ] || [ -s "$scratch/out" ] || [ "$rows" != "rep-3.row rep-4.row rep-5.row" ]; then
  echo "-i 3-5: status $got, rows $rows, output: $(cat "$scratch/out")" >&2
  fail=1
fi
for i in 3 4 5; do
  cmp -s "$scratch/block/rep-$i.row" "$scratch/korvel-drawseq-tools/rep-$i.row" ||
    { echo "-i 3-5: row $i differs from the whole run's" >&2; fail=1; }
done
calls=$(grep -c -- '^-d 20000 -N 20000 ' "$scratch/generator-calls")
[ "$calls" = 6 ] || { echo "-i 3-5: $calls of 6 generator calls with -d 20000:" "$(cat "$scratch/generator-calls")" >&2; fail=1; }

# Blocks outside 1..R, or the wrong way round, are refused with the usage text;
# so are an empty block and numbers past bash's 64-bit arithmetic (2^64 + 1 would
# wrap to 1).
usage_text=$(sed -n '6,9p' "$replicate" | cut -c3-)
for block in 5-3 0-2 3-31 3- -3 3-4-5 x 31 '' 18446744073709551617 1-18446744073709551618 \
  9223372036854775808; do
  "$replicate" -d "$bin" -i "$block" "$scratch/bad-block" >"$scratch/out" 2>&1
  got=$?
  if [ "$got" != 1 ] || [ "$(cat "$scratch/out")" != "$usage_text" ] || [ -e "$scratch/bad-block" ]; then
    echo "-i $block: status $got, output: $(cat "$scratch/out")" >&2
    fail=1
  fi
done

# The batch script refuses, in one line, a task index that is no task of its
# array (an array may be numbered from 0), before replicate runs.
sbatch_script=$(dirname "${BASH_SOURCE[0]}")/../../examples/cluster/queue.sbatch
tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for task in 0 x 18446744073709551617; do
  got=$(SLURM_ARRAY_TASK_ID=$task bash "$sbatch_script" -t "$tree" -R 30 "$scratch/task" 2>&1)
  status=$?
  expected="queue.sbatch: task $task is no task of this array: submit it with sbatch --array=1-TASKS"
  if [ "$status" != 1 ] || [ "$got" != "$expected" ] || [ -e "$scratch/task" ]; then
    echo "queue.sbatch task $task: status $status, output: $got" >&2
    fail=1
  fi
done
exit $fail

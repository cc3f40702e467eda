#!/usr/bin/env bash
# trace_seed_agrees.sh BIN_DIR - what trace-seed prints, held against the trace
# generators themselves: for each name and seed, the trace of the -x command
# equals the trace of the printed seed without -x; "prompt" runs ask for a
# seed; "refused" runs stop at "seed > 0"; "clock" runs differ a second apart;
# the trace of korvel-drawseq's replication seed i + 1 starts 8367782 values
# after the trace of seed i, or DRAWS values after it with -d DRAWS; the same
# name in two folders gives one trace.
set -uo pipefail
bin=$(cd "$1" && pwd)
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
complain() {
  echo "$*" >&2
  fail=1
}

# Names whose mix-in plus the seed stays below 2^63 (abc, -, r.dat, b2), and
# names whose sum goes beyond it (q1, t.dat, ./t.dat).
below=("abc 1" "- 7" "r.dat 99" "b2 123456789")
above=("q1 123456789" "t.dat 7" "./t.dat 7")
for program in gsl-drawseq korvel-drawseq; do
  for case in "${below[@]}" "${above[@]}"; do
    read -r name seed <<<"$case"
    answer=$("$bin/trace-seed" -x "$program" "$name" "$seed")
    [[ $answer == "seed "* ]] || { complain "$program $name $seed: trace-seed says '$answer'"; continue; }
    read -r _ used _ <<<"$answer"
    "$bin/$program" -x -N 50 "$name" u 0 1 "$seed" >stdout.txt 2>/dev/null
    [ "$name" = - ] && mv stdout.txt mixed || mv "$name" mixed
    "$bin/$program" -N 50 - u 0 1 "$used" >plain
    cmp -s mixed plain || complain "$program -x $name $seed: not the trace of seed $used"
    rm -f mixed plain stdout.txt
  done
done

# The prompt: the question stands first on standard output.
for case in "- 2147483647" "- 4294967294"; do
  read -r name seed <<<"$case"
  [ "$("$bin/trace-seed" korvel-drawseq "$name" "$seed")" = prompt ] || complain "$seed: no prompt foreseen"
  echo 5 | "$bin/korvel-drawseq" -N 1 - u 0 1 "$seed" | grep -q 'Enter a positive integer seed' ||
    complain "$seed: korvel-drawseq did not ask"
done

# Refused: the seed is 0, so both programs stop at the check "seed > 0":
# 2^64, and for korvel-drawseq 2^63, less the mix-in of abc.
for case in "gsl-drawseq 13870221718603444997" "korvel-drawseq 4646849681748669189"; do
  read -r program seed <<<"$case"
  [ "$("$bin/trace-seed" -x "$program" abc "$seed")" = refused ] || complain "$program: no refusal foreseen"
  "$bin/$program" -x -N 1 abc u 0 1 "$seed" 2>err
  status=$?
  { [ "$status" = 2 ] && grep -q 'seed > 0' err; } || complain "$program: status $status, not the check stop"
done

# The clock: an operand of 2^63 or more, with -x too; runs in different seconds differ.
[ "$("$bin/trace-seed" -x korvel-drawseq abc 9223372036854775813)" = clock ] || complain "no clock foreseen"
"$bin/korvel-drawseq" -x -N 5 - u 0 1 9223372036854775813 >first
sleep 1.1
"$bin/korvel-drawseq" -x -N 5 - u 0 1 9223372036854775813 >second
cmp -s first second && complain "korvel-drawseq -x with an operand of 2^63 + 5 did not take the clock"

# Replication seeds of korvel-drawseq: seed 1's trace is seed 0's, 8367782 values on.
read -r first second < <("$bin/replication-seeds" korvel-drawseq 2 | paste -d ' ' - -)
"$bin/korvel-drawseq" -N 8367785 - u/b 0 1 "$first" | tail -c 24 >along
"$bin/korvel-drawseq" -N 3 - u/b 0 1 "$second" >next
cmp -s along next || complain "replication seed 1 does not start 8367782 draws after seed 0"
read -r first second < <("$bin/replication-seeds" -d 1000 korvel-drawseq 2 100 | paste -d ' ' - -)
"$bin/korvel-drawseq" -N 1003 - u/b 0 1 "$first" | tail -c 24 >along
"$bin/korvel-drawseq" -N 3 - u/b 0 1 "$second" >next
cmp -s along next || complain "with -d 1000, replication seed 1 does not start 1000 draws after seed 0"

# The name is digested as written, whatever the folder: t.dat in two folders is one trace.
for program in gsl-drawseq korvel-drawseq; do
  mkdir -p "$program/rep1" "$program/rep2"
  (cd "$program/rep1" && "$bin/$program" -x -N 5 t.dat u 0 1 7)
  (cd "$program/rep2" && "$bin/$program" -x -N 5 t.dat u 0 1 7)
  cmp -s "$program/rep1/t.dat" "$program/rep2/t.dat" || complain "$program: t.dat in two folders differs"
done

exit $fail

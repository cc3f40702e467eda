#!/usr/bin/env bash
# trace_seed_agrees.sh BIN_DIR - what trace-seed prints, held against the trace
# generators themselves: for each name and seed, the trace of the -x command
# equals the trace of the printed seed without -x; "prompt" runs ask for a
# seed; "refused" runs stop at "seed > 0"; replication seeds of korvel-drawseq
# give the traces of the generator's streams (the seed i + 1 trace starts 8367782
# values after the seed i trace, checked on a short overlap).
set -uo pipefail
bin=$(cd "$1" && pwd)
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
complain() {
  echo "$*" >&2
  fail=1
}

# Names whose mix-in plus the seed stays below 2^63 (abc, -, r.dat, b2), and
# names whose sum goes beyond it (q1, t.dat, ./t.dat).
below=("abc 1" "- 7" "r.dat 99" "b2 123456789")
above=("q1 123456789" "t.dat 7" "./t.dat 7")
for program in gsl-drawseq korvel-drawseq; do
  cases=("${below[@]}")
  [ "$program" = gsl-drawseq ] && cases+=("${above[@]}")
  for case in "${cases[@]}"; do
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

# Refused: the sum is 0, so both programs stop at the check "seed > 0".
for program in gsl-drawseq korvel-drawseq; do
  seed=13870221718603444997  # 2^64 less the mix-in of abc
  [ "$("$bin/trace-seed" -x "$program" abc "$seed")" = refused ] || complain "$program: no refusal foreseen"
  "$bin/$program" -x -N 1 abc u 0 1 "$seed" 2>err
  status=$?
  { [ "$status" = 2 ] && grep -q 'seed > 0' err; } || complain "$program: status $status, not the check stop"
done

# Replication seeds of korvel-drawseq: seed 1's trace is seed 0's, 8367782 values on.
read -r first second < <("$bin/replication-seeds" korvel-drawseq 2 | paste -d ' ' - -)
"$bin/korvel-drawseq" -N 8367785 - u/b 0 1 "$first" | tail -c 24 >along
"$bin/korvel-drawseq" -N 3 - u/b 0 1 "$second" >next
cmp -s along next || complain "replication seed 1 does not start 8367782 draws after seed 0"

exit $fail

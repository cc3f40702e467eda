#!/usr/bin/env bash
# long_line.sh BIN_DIR - fieldprobe on one line of 100 MB: a field of 10^8
# digits passes and is copied whole; the same field with a byte glued to its end
# fails at column 100000001, and the context shows the whole line and a caret
# under that column.
set -uo pipefail
bin=$1
digits=100000000
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The line: 10^8 digits, the numbers 0 to 9 in turn.
yes 0123456789 | tr -d '\n' | head -c $digits >"$scratch/digits"
{ cat "$scratch/digits"; echo; } >"$scratch/passing"
"$bin/fieldprobe" d <"$scratch/passing" >"$scratch/out" 2>"$scratch/err"
status=$?
if [ "$status" != 0 ] || [ -s "$scratch/err" ] || ! cmp -s "$scratch/passing" "$scratch/out"; then
  echo "a passing line of 100 MB: status $status, output differs or error output given" >&2
  fail=1
fi

{ cat "$scratch/digits"; echo x; } >"$scratch/failing"
"$bin/fieldprobe" d <"$scratch/failing" >"$scratch/out" 2>"$scratch/err"
status=$?
{
  printf '\nfieldprobe error:1:%d: unknown field encountered\n' $((digits + 1))
  cat "$scratch/failing"
  head -c $digits /dev/zero | tr '\0' ' '
  echo '^'
} >"$scratch/expected"
if [ "$status" != 1 ] || [ -s "$scratch/out" ] || ! cmp -s "$scratch/expected" "$scratch/err"; then
  echo "a failing line of 100 MB: status $status, output or error output differs" >&2
  head -c 200 "$scratch/err" >&2
  fail=1
fi
exit $fail

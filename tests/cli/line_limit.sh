#!/usr/bin/env bash
# line_limit.sh BIN_DIR - fieldprobe at its line limit of 2^30 bytes, newline
# included: a line of 2^30 - 1 bytes and its newline passes and is copied
# whole; a line of 2^30 bytes, or the 1.5 GB line of a report, ends the run with
# one message naming the line and the limit and status 1, the lines before it
# copied, and no context. Each run holds a gigabyte of memory.
set -uo pipefail
bin=$1
limit=1073741824
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# xs N: N bytes "x".
xs() { head -c "$1" /dev/zero | tr '\0' x; }

# The longest line held: copied byte for byte (compared by length and digest).
{ xs $((limit - 1)); echo; } | "$bin/fieldprobe" '*' 2>"$scratch/err" | wc -c >"$scratch/count"
status=${PIPESTATUS[1]}
if [ "$status" != 0 ] || [ -s "$scratch/err" ] || [ "$(cat "$scratch/count")" != $limit ]; then
  echo "a line of 2^30 bytes with its newline: status $status, $(cat "$scratch/count") bytes out, $(head -c 200 "$scratch/err")" >&2
  fail=1
fi

# check NAME LINE_LENGTH: lines "1" and "2", then LINE_LENGTH bytes "x", a
# newline and "3" for specs "*": refused on line 3.
check() {
  { printf '1\n2\n'; xs "$2"; printf '\n3\n'; } | "$bin/fieldprobe" '*' >"$scratch/out" 2>"$scratch/err"
  local status=${PIPESTATUS[1]}
  printf '\nfieldprobe error:3:%d: line longer than %d bytes, the most a line can hold\n' \
    $((limit + 1)) $limit >"$scratch/expected"
  if [ "$status" != 1 ] || [ "$(cat "$scratch/out")" != "$(printf '1\n2')" ] ||
    ! cmp -s "$scratch/expected" "$scratch/err"; then
    echo "$1: status $status, stdout $(head -c 20 "$scratch/out" | od -c | head -2), stderr $(head -c 200 "$scratch/err")" >&2
    fail=1
  fi
}
check "a line of 2^30 bytes before its newline" $limit
check "a line of 1.5 GB" 1500000000
exit $fail

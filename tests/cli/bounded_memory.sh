#!/usr/bin/env bash
# bounded_memory.sh BIN_DIR - the extractor in a 64 MiB address space: 1 GiB of
# input passes through it, and a line size it cannot allocate is reported.
set -uo pipefail
bin=$1
limit=65536  # KiB
fail=0

# 17-byte lines, the last one cut to "OUTPUT 1.5 no": every line gives "1.5\n".
lines=$(( (1 << 30) / 17 + 1 ))
expected=$(( lines * 4 ))
status_file=$(mktemp)
trap 'rm -f "$status_file"' EXIT
got=$(yes 'OUTPUT 1.5 noise' | head -c $((1 << 30)) |
  (ulimit -v $limit && "$bin/yieldsift"; echo $? >"$status_file") | wc -c)
status=$(cat "$status_file")
if [ "$got" != "$expected" ] || [ "$status" != 0 ]; then
  echo "1 GiB of input: $got bytes out (expected $expected), status $status" >&2
  fail=1
fi

err=$( (ulimit -v $limit && exec "$bin/yieldsift" -Z 2000000000) </dev/null 2>&1 >/dev/null)
status=$?
if [ "$err" != "line buffer allocation: Cannot allocate memory" ] || [ "$status" != 1 ]; then
  echo "a line size beyond the memory: status $status, error output: $err" >&2
  fail=1
fi
exit $fail

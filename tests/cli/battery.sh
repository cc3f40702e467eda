#!/usr/bin/env bash
# battery.sh BIN_DIR TAUS2_WORDS - tools/battery end to end, with one short
# dieharder test: lehmer_words turns korvel-drawseq's uniform trace into the
# 31-bit states of the Lehmer recurrence, computed here again from the seed by
# Python, and refuses what is not such a trace; gsl-drawseq's Q over the whole
# int range is GSL's taus2 words (from TAUS2_WORDS) with the top bit flipped;
# the battery's result line, parsed by tools/battery --table, is the program's
# stream (the same seed, the same p-value; another seed, another), and a
# stream of zero words fails.
set -uo pipefail
bin=$(cd "$1" && pwd)
taus2_words=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
battery=$root/tools/battery
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAIL $*" >&2; failed=$((failed + 1)); }

# The words of the first N states after SEED: the recurrence state <- 48271 *
# state mod 2^31 - 1, each state's 31 bits in turn, cut into 32-bit words,
# little-endian.
python3 - 1000 2147483650 >expected <<'PY' || exit 1
import struct, sys
n, seed = int(sys.argv[1]), int(sys.argv[2])
m = 2147483647
state, bits, acc, out = seed % m, 0, 0, []
for _ in range(n):
    state = state * 48271 % m
    acc, bits = (acc << 31) | state, bits + 31
    if bits >= 32:
        bits -= 32
        out.append(acc >> bits)
        acc &= (1 << bits) - 1
sys.stdout.buffer.write(struct.pack("<%dI" % len(out), *out))
PY
"$bin/korvel-drawseq" -N 1000 - u/b 0 1 2147483650 | "$bin/lehmer_words" >words 2>err
status=$?
if [ "$status" = 0 ] && [ ! -s err ] && [ "$(wc -c <words)" = $((968 * 4)) ] && cmp -s words expected; then
  pass
else
  fail "lehmer_words on 1000 states: status $status, $(wc -c <words) bytes, $(cat err)"
fi

# Refusals: the input, the message.
"$bin/korvel-drawseq" -N 3 - u/b 0 1 5 >five
"$bin/korvel-drawseq" -N 3 - u/b 0 1 6 >six
"$bin/korvel-drawseq" -N 3 - u/b 0 0.5 5 >wide
refusals=(
  "five six|lehmer_words: value 4 (state 289626) does not follow the one before"
  "wide|lehmer_words: value 1 (5.6194840025247466e-05) is not a state / 2147483647"
  "truncated|lehmer_words: the trace ends inside a record after 3 values"
)
{ cat five; printf 'abc'; } >truncated
for refusal in "${refusals[@]}"; do
  IFS='|' read -r files message <<<"$refusal"
  # shellcheck disable=SC2086  # files are words
  cat $files | "$bin/lehmer_words" >/dev/null 2>err
  status=$?
  [ "$status" = 1 ] && [ "$(cat err)" = "$message" ] || fail "lehmer_words on $files: status $status, $(cat err)"
  [ "$status" = 1 ] && [ "$(cat err)" = "$message" ] && pass
done

# gsl-drawseq's feed: each value, its top bit flipped, is the next taus2 word.
"$taus2_words" 100000 4242 >expected
"$bin/gsl-drawseq" -N 100000 -- - Q/b -2147483648 2147483647 4242 >values
python3 - values expected <<'PY' && pass || fail "gsl-drawseq Q/b over the whole int range is not taus2's words"
import struct, sys
values = open(sys.argv[1], "rb").read()
expected = open(sys.argv[2], "rb").read()
n = len(expected) // 4
got = [v ^ 0x80000000 for v in struct.unpack("<%dI" % (len(values) // 4), values)]
sys.exit(len(values) != len(expected) or got != list(struct.unpack("<%dI" % n, expected)))
PY

# result FILE - the p-value and verdict of the one result row of FILE.
result() {
  "$battery" --table "$1" | awk -F' *[|] *' 'NF == 8 { print $6, $7; n++ } END { exit n != 1 }'
}
# consistent P VERDICT - whether the verdict is dieharder's for p (weak
# outside 0.005..0.995, failed outside 1e-6..1 - 1e-6).
consistent() {
  awk -v p="$1" -v v="$2" 'BEGIN {
    want = (p < 1e-6 || p > 1 - 1e-6) ? "FAILED" : (p < 0.005 || p > 0.995) ? "WEAK" : "PASSED"
    exit !(p >= 0 && p <= 1 && v == want)
  }'
}

for seed in 1 1 2; do
  "$battery" -b "$bin" -d 0 korvel-drawseq $seed >run-$seed.$passed 2>err
  status=$?
  if [ "$status" = 0 ] && [ ! -s err ] && grep -qx "# seed: $seed" run-$seed.$passed &&
    grep -qx '# stream: korvel-drawseq -N 0 - u/b 0 1 '$seed' | lehmer_words' run-$seed.$passed &&
    read -r p verdict < <(result run-$seed.$passed) && consistent "$p" "$verdict"; then
    echo "$p" >>pvalues-$seed
    pass
  else
    fail "battery -d 0 korvel-drawseq $seed: status $status, $(cat err), result $(result run-$seed.$passed)"
  fi
done
if [ "$(sort -u pvalues-1 | wc -l)" = 1 ] && ! cmp -s <(head -1 pvalues-1) pvalues-2; then
  pass
else
  fail "p-values of seed 1 twice and seed 2: $(cat pvalues-1 pvalues-2 | tr '\n' ' ')"
fi

# A test by name, with its number of p-samples.
"$battery" -b "$bin" -d diehard_birthdays -p 10 korvel-drawseq 3 >named 2>err
status=$?
if [ "$status" = 0 ] && "$battery" --table named | grep -q '^| diehard_birthdays | 0 | 100 | 10 | [0-9.]* | [A-Z]* |$' &&
  grep -qx '# command: dieharder -g 200 -d diehard_birthdays -p 10' named; then
  pass
else
  fail "battery -d diehard_birthdays -p 10: status $status, $(cat err), result $(result named)"
fi

# A stream of zero words, from standard input: the monobit test fails it.
"$battery" -b "$bin" -d 100 - </dev/zero >zeros 2>err
status=$?
if [ "$status" = 0 ] && read -r p verdict < <(result zeros) && [ "$verdict" = FAILED ] &&
  "$battery" --table zeros | grep -q '^| sts_monobit | 1 | 100000 | 100 | '; then
  pass
else
  fail "battery -d 100 on zero words: status $status, $(cat err), result $(result zeros)"
fi

"$battery" -b "$bin" korvel-drawseq x >/dev/null 2>err
[ $? = 1 ] && [ "$(cat err)" = "battery: seed 'x' is not a whole number" ] && pass || fail "seed x: $(cat err)"
# Seeds whose stream could not be repeated, refused before anything runs.
refusals=(
  "korvel-drawseq 9223372036854775808|battery: seed 9223372036854775808 makes korvel-drawseq take the clock: its results could not be repeated"
  "korvel-drawseq 4294967294|battery: seed 4294967294 makes korvel-drawseq ask for a seed: its results could not be repeated"
  "gsl-drawseq 0|battery: seed 0 gives no stream: gsl-drawseq stops at its check \"seed > 0\""
  "gsl-drawseq 18446744073709551616|error parsing a(n) unsigned long from '18446744073709551616' for seed"
)
for refusal in "${refusals[@]}"; do
  IFS='|' read -r words message <<<"$refusal"
  # shellcheck disable=SC2086  # the generator and the seed
  "$battery" -b "$bin" -d 0 $words >out 2>err </dev/null
  status=$?
  [ "$status" = 1 ] && [ ! -s out ] && [ "$(cat err)" = "$message" ] && pass ||
    fail "battery $words: status $status, $(cat err)"
done
"$battery" -b "$bin" -p 10 korvel-drawseq >/dev/null 2>err
[ $? = 1 ] && [ "$(cat err)" = "battery: -p takes a whole number and -d" ] && pass || fail "-p without -d: $(cat err)"
"$battery" -b "$bin" mt19937 >/dev/null 2>err
[ $? = 1 ] && [ "$(cat err)" = "battery: no generator is called 'mt19937' (gsl-drawseq, korvel-drawseq or -)" ] &&
  pass || fail "generator mt19937: $(cat err)"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]

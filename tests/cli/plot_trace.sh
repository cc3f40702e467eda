#!/usr/bin/env bash
# plot_trace.sh BIN_DIR - tools/plot-trace end to end on traces that are not
# there or not files, on a picture without its folder, on traces that are not
# what their format says, on traces with values that are nan or infinite or
# outside the support of the letter and its parameters, and
# on operands as the generators read them (their messages, their limits, the
# whole int range drawn at once):
# a table of cases, each the trace's bytes, the command's operands, and the
# expected exit status, standard error and standard output; a case that draws
# writes SVG, whose title must state the values drawn and those left out.
set -uo pipefail
bin=$(cd "$1" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
plot=$root/tools/plot-trace
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
passed=0
failed=0
options=

# check NAME STATUS STDERR TITLE [OPERANDS...] - runs plot-trace on t.dat (as
# prepared by the caller) with -o t.svg and the operands; compares its status
# and standard error; for status 0 its standard output is "t.svg" and the
# picture's title is TITLE.
check() {
  local name=$1 status=$2 err=$3 title=$4
  shift 4
  rm -f t.svg
  # shellcheck disable=SC2086  # options: words or none
  timeout 60 "$plot" -b "$bin" -o t.svg $options t.dat "$@" >out 2>err </dev/null
  local got=$? problem=
  [ "$got" = "$status" ] || problem="status $got, not $status"
  [ "$(cat err)" = "$err" ] || problem="$problem; stderr: $(cat err)"
  if [ "$status" = 0 ]; then
    [ "$(cat out)" = t.svg ] || problem="$problem; stdout: $(cat out)"
    grep -qF ">$title</tspan>" t.svg 2>/dev/null ||
      problem="$problem; no title \"$title\" in the picture"
  elif [ -s out ] || [ -e t.svg ]; then
    problem="$problem; output given although refused"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem" >&2
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

# The bytes of doubles, little-endian: 1.0, 2.0, nan, inf, -inf.
one='\0\0\0\0\0\0\360\77'
two='\0\0\0\0\0\0\0\100'
nan='\0\0\0\0\0\0\370\177'
inf='\0\0\0\0\0\0\360\177'
minf='\0\0\0\0\0\0\360\377'

# Refused: text that is not text or not numbers.
printf "$one$two" >t.dat
check "a binary trace read as text" 1 \
  "plot-trace: t.dat holds 14 bytes that are not text (a binary trace is given as e/b)" "" e 1
printf '1.5\n2\0\n3\n' >t.dat
check "a NUL in a text trace" 1 \
  "plot-trace: t.dat holds 1 bytes that are not text (a binary trace is given as u/b)" "" u 0 4
printf '1.5\n2.5\n\351\n' >t.dat
check "a byte above 127 in a text trace" 1 \
  "plot-trace: t.dat holds 1 bytes that are not text (a binary trace is given as e/b)" "" e 1
printf '1.5\nabc\n3\n' >t.dat
check "a word that is not a number" 1 'plot-trace: line 2 of t.dat is not a number: "abc"' "" e 1
printf '1\n\n2\n' >t.dat
check "an empty line" 1 'plot-trace: line 2 of t.dat is not a number: ""' "" Q 0 3
printf '1\n2 3\n' >t.dat
check "two numbers on a line" 1 'plot-trace: line 2 of t.dat is not a number: "2 3"' "" Q 0 3
printf '1\n1.5.5\n' >t.dat
check "a number with two points" 1 'plot-trace: line 2 of t.dat is not a number: "1.5.5"' "" e 1
printf '1\n%s\n' "$(printf 'x%.0s' {1..50})" >t.dat
check "a long line is cut in the message" 1 \
  "plot-trace: line 2 of t.dat is not a number: \"$(printf 'x%.0s' {1..40})...\"" "" e 1

# Refused: no trace to read, or no folder for the picture.
rm -f t.dat
check "a trace that does not exist" 1 "plot-trace: t.dat does not exist" "" e 1
mkdir t.dat
check "a folder given as the trace" 1 "plot-trace: t.dat is a folder, not a trace" "" e 1
rmdir t.dat
printf '1\n' >t.dat
options="-o nowhere/t.svg"
check "a picture whose folder does not exist" 1 "plot-trace: the folder of nowhere/t.svg does not exist" "" e 1
options=

# Refused: binary traces that are not whole records.
printf "$one$two\0" >t.dat
check "17 bytes of doubles" 1 "plot-trace: t.dat is 17 bytes, not a whole number of 8-byte records" "" e/b 1
printf '\1\0\0\0\2\0' >t.dat
check "6 bytes of ints" 1 "plot-trace: t.dat is 6 bytes, not a whole number of 4-byte records" "" Q/b 0 3

# Refused: no finite value.
printf 'nan\n-nan\ninf\n' >t.dat
check "text of only nan and inf" 1 "plot-trace: t.dat holds no finite value (3 nan or infinite)" "" e 1
printf "$nan$inf$minf" >t.dat
check "doubles of only nan and inf" 1 "plot-trace: t.dat holds no finite value (3 nan or infinite)" "" e/b 1
printf '1e999\n-1e999\n' >t.dat
check "numbers beyond the doubles are infinite" 1 \
  "plot-trace: t.dat holds no finite value (2 nan or infinite)" "" u 0 1

# Drawn: the finite values, the others counted in the title.
printf 'nan\n1.0\n' >t.dat
check "nan, then one value" 0 "" "e 1  (1 values; 1 nan or infinite, not drawn)" e 1
printf ' 1.5\n+2\n.5\n-inf\n3e-1\r\n1e999\nNaN\n' >t.dat
check "text numbers in every form, with nan and inf" 0 "" \
  "u 0 4  (4 values; 3 nan or infinite, not drawn)" u 0 4
printf "$one$nan$two$inf$minf$one" >t.dat
check "doubles with nan and inf" 0 "" "e 2  (3 values; 3 nan or infinite, not drawn)" e/b 2
printf "$one$two" >t.dat
check "finite doubles: the title as ever" 0 "" "e 2  (2 values)" e/b 2
printf '3\n1\n2\n' >t.dat
check "a text trace of ints" 0 "" "Q 1 3  (3 values)" Q 1 3

# The programs' own traces: the binary one read as text is refused, read as
# binary it is drawn; its text trace is drawn.
"$bin/korvel-drawseq" -N 1000 t.dat e/b 1 7
check "korvel-drawseq's binary trace with /b" 0 "" "e 1  (1000 values)" e/b 1
"$plot" -b "$bin" -o t.svg t.dat e 1 >out 2>err </dev/null
status=$?
if [ "$status" = 1 ] && grep -qx 'plot-trace: t.dat holds [0-9]* bytes that are not text (a binary trace is given as e/b)' err; then
  passed=$((passed + 1))
else
  echo "FAIL korvel-drawseq's binary trace as text: status $status, stderr: $(cat err)" >&2
  failed=$((failed + 1))
fi
"$bin/gsl-drawseq" -N 500 t.dat B 10 0.5 7
check "gsl-drawseq's text trace" 0 "" "B 10 0.5  (500 values)" B 10 0.5

# Refused: values outside the support of the letter and its parameters, the
# first one named; values at its edges are drawn.
printf '3\n2.5\n' >t.dat
check "a count that is not whole" 1 \
  "plot-trace: line 2 of t.dat, 2.5, is not a whole number: it is no value of p 3" "" p 3
printf '1\n-1\n' >t.dat
check "a negative count" 1 "plot-trace: line 2 of t.dat, -1, is negative: it is no value of G 0.5" "" G 0.5
printf '3\n11\n' >t.dat
check "a binomial count above n" 1 \
  "plot-trace: line 2 of t.dat, 11, is above n: it is no value of B 10 0.5" "" B 10 0.5
printf '0\n10\n' >t.dat
check "binomial counts 0 and n" 0 "" "B 10 0.5  (2 values)" B 10 0.5
printf '0.5\n4.5\n' >t.dat
check "a uniform value above b" 1 \
  "plot-trace: line 2 of t.dat, 4.5, lies outside [a, b]: it is no value of u 0 4" "" u 0 4
printf '0\n4\n' >t.dat
check "uniform values at a and b" 0 "" "u 0 4  (2 values)" u 0 4
printf '0\n-1\n' >t.dat
check "an equilikely value below a" 1 \
  "plot-trace: line 2 of t.dat, -1, lies outside [a, b]: it is no value of Q 0 3" "" Q 0 3
printf "$one" >t.dat
check "a double read as Q/b" 1 \
  "plot-trace: record 2 of t.dat, 1072693248, lies outside [a, b]: it is no value of Q 0 3" "" Q/b 0 3
printf '1\n-0.5\n' >t.dat
check "an exponential value below 0 for a positive mean" 1 \
  "plot-trace: line 2 of t.dat, -0.5, has the other sign than the mean: it is no value of e 2" "" e 2
printf '%s\n' -1 -0.5 >t.dat
check "negative exponential values for a negative mean" 0 "" "e -2  (2 values)" e -2
printf '0.5\n1.5\n' >t.dat
check "a beta value above 1" 1 \
  "plot-trace: line 2 of t.dat, 1.5, lies outside [0, 1]: it is no value of a 2 5" "" a 2 5
printf '2.5\n1.5\n' >t.dat
check "a Pareto value below its scale" 1 \
  "plot-trace: line 2 of t.dat, 1.5, lies below the scale: it is no value of h 3 2" "" h 3 2
printf '0.5\n-0.5\n' >t.dat
check "a negative gamma value" 1 \
  "plot-trace: line 2 of t.dat, -0.5, is negative: it is no value of g 2 1" "" g 2 1
printf '1\n2\n' >t.dat
check "Pascal counts" 0 "" "P 3 0.5  (2 values)" P 3 0.5
# The value named is the trace's own line or record, nan and infinite values
# before it counted; a text value rounded to 14 decimals onto a bound is one of
# the law's.
printf 'nan\nnan\n0.5\n1.5\n' >t.dat
check "a value after nan lines named by its own line" 1 \
  "plot-trace: line 4 of t.dat, 1.5, lies outside [a, b]: it is no value of u 0 1" "" u 0 1
printf "$nan"'\0\0\0\0\0\0\340\77'"$inf"'\0\0\0\0\0\0\370\77' >t.dat
check "a value after nan and inf records named by its own record" 1 \
  "plot-trace: record 4 of t.dat, 1.5, lies outside [a, b]: it is no value of u 0 1" "" u/b 0 1
printf '0.99999999999999\n1.00000000000000\n' >t.dat
check "uniform text values rounded onto b" 0 "" "u 0 0.999999999999999  (2 values)" u 0 0.999999999999999
printf "$one" >t.dat
check "an Erlang value of the other sign than its mean" 1 \
  "plot-trace: record 1 of t.dat, 1, has the other sign than the mean: it is no value of r 2 -3" \
  "" r/b 2 -3
"$bin/korvel-drawseq" -N 100 t.dat e 4.5 7
check "korvel-drawseq's exponential trace drawn as Poisson" 1 \
  "plot-trace: line 1 of t.dat, $(head -n 1 t.dat), is not a whole number: it is no value of p 4.5" \
  "" p 4.5

# Operands as the generators read them: numbers in any form they take, handed to
# gnuplot as numbers it reads; what they refuse, with their messages.
printf '3\n1\n2\n' >t.dat
check "bounds written with exponents" 0 "" "Q 1e0 3e0  (3 values)" Q 1e0 3e0
"$bin/gsl-drawseq" -N 200 t.dat e 2 7
check "a mean of 2e0" 0 "" "e 2e0  (200 values)" e 2e0
check "a word that is not a number" 1 "error parsing a(n) double from 'x' for mean" "" e x
check "a letter's test" 2 "plot-trace: main: check failed: b>a" "" u 3 3
check "Q bounds beyond the ints" 1 \
  "plot-trace: equilikely a -1000000000000 is below -2147483648: its values would not fit 32 bits" \
  "" Q -1e12 1e12
check "G with p 1" 1 "plot-trace: geometric p 1 is above 0.99999997934260443: a value above 2147483647 would have a chance of 2^-64 or more" "" G 1
check "gsl-drawseq's Poisson limit without -z" 1 \
  "plot-trace: poisson mean 10000000000 is above 4293918720: its counts would not fit 32 bits" "" p 1e10
printf '3000000\n' >t.dat
check "a Poisson mean that gsl-drawseq draws" 0 "" "p 3e6  (1 values)" p 3e6
options=-z
check "korvel-drawseq's Poisson limit with -z" 1 \
  "plot-trace: poisson mean 3000000 is above 2084029: a value would take more than 2^21 draws, 1/1024 of the Lehmer cycle, with a chance of 2^-64 or more" \
  "" p 3e6
options=

# The further laws, each drawn against its density or mass function, and the
# distribution word taken as the generators take it.
for request in "n 3 2" "l 0 0.5" "g 0.5 2" "w 2 1.5" "a 0.5 0.5" "c 3" "t 1" "h 3 2" "P 5 0.4"; do
  # shellcheck disable=SC2086  # the request is the letter and its parameters
  "$bin/gsl-drawseq" -N 300 t.dat $request 7
  # shellcheck disable=SC2086
  check "gsl-drawseq's $request" 0 "" "$request  (300 values)" $request
done
"$bin/korvel-drawseq" -N 300 t.dat Pascal/b 5 0.4 7
check "a Pascal trace of binary ints by its name" 0 "" "P 5 0.4  (300 values)" Pascal/b 5 0.4
"$bin/korvel-drawseq" -N 300 t.dat gamma 2 1 7
check "a word in part names its letter" 0 "" "g 2 1  (300 values)" gam 2 1
check "a word that names another law" 1 \
  "plot-trace: distribution 'erlang' names no law; its letter is r" "" erlang 3 2
check "a word of no law" 1 "unknown distribution letter 'z'" "" zeta 1
check "a letter with too few parameters" 1 \
  "usage: tools/plot-trace [-z] [-b BIN] [-o OUT.png] [-t TITLE] TRACE DISTRIBUTION[/fmt] A [B]" "" g 2
check "a gamma shape below its limit" 1 \
  "plot-trace: gamma shape 9.9999999999999995e-08 is below 9.9999999999999995e-07: smaller shapes would lose up to 2^-32/shape of their mean to the grain of the uniforms" \
  "" g 1e-7 1

# The whole int range: one point of the mass function a bar, so that the
# picture is drawn at once (it once took minutes and gigabytes).
"$bin/gsl-drawseq" -N 1000 -- t.dat Q -2147483648 2147483647 7
check "Q over the whole int range" 0 "" "Q -2147483648 2147483647  (1000 values)" \
  Q -2147483648 2147483647

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]

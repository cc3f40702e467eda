#!/usr/bin/env bash
# shellcheck disable=SC2154  # the bench_ variables are set by lib.sh, sourced below
# bench/drawseq.sh - the trace generators against the loops a user would write
# instead, and against GSL's own gsl-randist (which prints %g, so its bytes
# differ and only its time is compared). Run by bench/run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bench_peer gsl_trace peers/gsl_trace.c -lgsl -lgslcblas
bench_peer lehmer_trace peers/lehmer_trace.c -lgsl -lgslcblas
bench_peer draw_only peers/draw_only.c -lgsl -lgslcblas
n=10000000
[ -n "${BENCH_QUICK:-}" ] && n=1000000
gsl=$(bench_quote "$bench_bin/gsl-drawseq") korvel=$(bench_quote "$bench_bin/korvel-drawseq")
peer=$(bench_quote "$bench_peers")

bench_same "exponential text" "$gsl -N 1000 - e 4.5 123" "$peer/gsl_trace exponential-text 1000 123"
bench_same "exponential binary" "$gsl -N 1000 - e/b 4.5 123" "$peer/gsl_trace exponential-binary 1000 123"
bench_same "binomial text" "$gsl -N 1000 - B 20 0.3 123" "$peer/gsl_trace binomial-text 1000 123"
bench_same "korvel uniform text" "$korvel -N 1000 - u 0 1 123" "$peer/lehmer_trace 1000 123"
bench_same "normal text" "$gsl -N 1000 - n 0 1 123" "$peer/gsl_trace normal-text 1000 123"
bench_same "gamma text" "$gsl -N 1000 - g 2 1.5 123" "$peer/gsl_trace gamma-text 1000 123"

bench_compare "gsl-drawseq exponential text vs taus2+printf loop" 0.25 \
  "$gsl -N $n - e 4.5 123 >/dev/null" "$peer/gsl_trace exponential-text $n 123 >/dev/null"
bench_compare "gsl-drawseq exponential text vs gsl-randist (%g)" 0.40 \
  "$gsl -N $n - e 4.5 123 >/dev/null" "GSL_RNG_TYPE=taus2 GSL_RNG_SEED=123 gsl-randist 123 $n exponential 4.5 2>/dev/null >/dev/null"
bench_compare "gsl-drawseq exponential binary vs fwrite loop" 0.85 \
  "$gsl -N $n - e/b 4.5 123 >/dev/null" "$peer/gsl_trace exponential-binary $n 123 >/dev/null"
bench_compare "gsl-drawseq binomial n=20 p=0.3 text vs printf loop" 0.62 \
  "$gsl -N $n - B 20 0.3 123 >/dev/null" "$peer/gsl_trace binomial-text $n 123 >/dev/null"
bench_compare "korvel-drawseq uniform text vs Lehmer+printf loop" 0.18 \
  "$korvel -N $n - u 0 1 123 >/dev/null" "$peer/lehmer_trace $n 123 >/dev/null"
# Against their limits: the same values drawn, summed and not formatted.
bench_compare "gsl-drawseq exponential text vs draw-only loop" 2.0 \
  "$gsl -N $n - e 4.5 123 >/dev/null" "$peer/draw_only gsl-exponential $n 123 >/dev/null"
bench_compare "korvel-drawseq uniform text vs draw-only loop" 5.0 \
  "$korvel -N $n - u 0 1 123 >/dev/null" "$peer/draw_only lehmer-uniform $n 123 >/dev/null"
# The normal and the gamma beside the seven: each text trace against the printf
# loop of the same draws (faster) and against the draw-only loop of its law
# (within 2.0, the exponential's goal). korvel-drawseq's loops take GSL's normal
# quantile for the program's own, which costs about as much.
bench_compare "gsl-drawseq normal text vs taus2+printf loop" 1.0 \
  "$gsl -N $n - n 0 1 123 >/dev/null" "$peer/gsl_trace normal-text $n 123 >/dev/null"
bench_compare "gsl-drawseq normal text vs draw-only loop" 2.0 \
  "$gsl -N $n - n 0 1 123 >/dev/null" "$peer/draw_only gsl-normal $n 123 >/dev/null"
bench_compare "gsl-drawseq gamma text vs taus2+printf loop" 1.0 \
  "$gsl -N $n - g 2 1.5 123 >/dev/null" "$peer/gsl_trace gamma-text $n 123 >/dev/null"
bench_compare "gsl-drawseq gamma text vs draw-only loop" 2.0 \
  "$gsl -N $n - g 2 1.5 123 >/dev/null" "$peer/draw_only gsl-gamma $n 123 >/dev/null"
bench_compare "korvel-drawseq normal text vs Lehmer+printf loop" 1.0 \
  "$korvel -N $n - n 0 1 123 >/dev/null" "$peer/lehmer_trace $n 123 normal >/dev/null"
bench_compare "korvel-drawseq normal text vs draw-only loop" 2.0 \
  "$korvel -N $n - n 0 1 123 >/dev/null" "$peer/draw_only lehmer-normal $n 123 >/dev/null"
bench_compare "korvel-drawseq gamma text vs Lehmer+printf loop" 1.0 \
  "$korvel -N $n - g 2 1.5 123 >/dev/null" "$peer/lehmer_trace $n 123 gamma >/dev/null"
bench_compare "korvel-drawseq gamma text vs draw-only loop" 2.0 \
  "$korvel -N $n - g 2 1.5 123 >/dev/null" "$peer/draw_only lehmer-gamma $n 123 >/dev/null"

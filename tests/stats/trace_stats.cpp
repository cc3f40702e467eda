// trace_stats.cpp - end-to-end statistics of one trace generator. Each row draws a
// fixed-seed binary trace of stats_sample_size values from the built program and
// checks it three ways: value for value against the stream its backend documents
// (which catches a uniform too many or too few per value), against the exact law
// (chi-square or Kolmogorov-Smirnov), and pair by pair against independence.
//
// Usage: trace_stats [GoogleTest options] PROGRAM gsl|korvel
// Besides GoogleTest's output it prints one Markdown table row per check, of the
// form "| program | letter | parameters | seed | test | statistic | p-value | result |";
// tools/distribution-docs collects them into docs/distributions.md.
#include <fcntl.h>
#include <math.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gsl/gsl_cdf.h>
#include <gtest/gtest.h>

#include "documented.h"
#include "stats.h"
#include "trace.h"

extern char **environ;

static const char *program;  // path of the trace generator under test
static const char *name;     // its last path component, for the report
static backend which;

// One request: letter, parameters (second unused by e, p and G) and seed.
struct row {
  char letter;
  double first, second;
  uint64_t seed;
};

// The parameter sets: edges of each law and odd intervals.
static const row rows[] = {
    {'u', 0, 1, 83340591},
    {'u', -3.5, 732.234, 5524093},
    {'u', -1000.25, -999.75, 9173},
    {'e', 1, 0, 2718281},
    {'e', 4.654, 0, 8473848},
    {'e', 250, 0, 66052},
    {'p', 0.1, 0, 314159},
    {'p', 3.5, 0, 1414213},
    {'p', 500, 0, 1732050},
    {'r', 1, 2, 2236067},
    {'r', 20, 0.5, 2645751},
    {'r', 3, 2, 123987},
    {'Q', -3, 3, 577215},
    {'Q', 0, 1, 1618033},
    {'Q', -50, 49, 6931471},
    {'Q', -1000000, 1000000, 4669201},
    {'G', 0.5, 0, 1202056},
    {'G', 0.05, 0, 2502907},
    {'G', 0.99, 0, 3359885},
    {'G', 0.999, 0, 1306377},
    {'G', 0.2, 0, 8090169},
    {'B', 10, 0.5, 1011001},
    {'B', 100, 0.001, 3010299},
    {'B', 100, 0.999, 4771212},
    {'B', 2.5, 0.5, 6020599},
    {'B', 50, 0.3, 7781512},
    // The nine further laws: shapes below and above 1, one and many degrees.
    {'n', 0, 1, 1732051},
    {'n', -3.5, 1e-3, 2449490},
    {'n', 1e300, 1e290, 3162278},
    {'l', 0, 1, 3316625},
    {'l', 2, 0.25, 3605551},
    {'g', 0.5, 2, 3872983},
    {'g', 7.5, 0.1, 4123106},
    {'g', 0.01, 1, 4358899},
    {'w', 2, 0.5, 4582576},
    {'w', 1, 3.5, 4795832},
    {'w', 1, 0.01, 5099020},
    {'a', 0.5, 0.5, 5291503},
    {'a', 2, 5, 5477226},
    {'a', 0.05, 0.05, 5656854},
    {'c', 1, 0, 5830952},
    {'c', 30, 0, 6000000},
    {'t', 1, 0, 6164414},
    {'t', 30, 0, 6324555},
    {'h', 3, 2, 6480741},
    {'h', 0.5, 1, 6633250},
    {'P', 1, 0.5, 6782330},
    {'P', 20, 0.3, 6928203},
    {'P', 3, 0.9, 7071068},
};

// From the programs' letter table: whether the letter takes a second parameter,
// and whether its values are 32-bit ints.
static bool has_second(char letter) { return trace_find_letter(letter)->second_label != nullptr; }

static bool is_whole(char letter) { return trace_find_letter(letter)->kind == trace_whole; }

// Returns x in the fewest digits that read back as x.
static std::string number(double x) {
  char text[32];
  for (int digits = 15; digits <= 17; digits++) {
    snprintf(text, sizeof text, "%.*g", digits, x);
    if (strtod(text, nullptr) == x)
      break;
  }
  return text;
}

static std::string parameters(const row &r) {
  return has_second(r.letter) ? number(r.first) + " " + number(r.second) : number(r.first);
}

// Runs program on r in binary format to standard output, with standard input
// /dev/null, and returns the values it wrote; its exit status must be 0.
static std::vector<double> trace_of(const row &r, size_t count) {
  std::vector<std::string> words = {program,        "-N", std::to_string(count),
                                    "--",           "-",  std::string(1, r.letter) + "/b",
                                    number(r.first)};
  if (has_second(r.letter))
    words.push_back(number(r.second));
  words.push_back(std::to_string(r.seed));
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);

  int out[2];
  EXPECT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid;
  int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  EXPECT_EQ(spawned, 0) << program << ": " << strerror(spawned);

  std::string bytes;
  char buffer[65536];
  ssize_t got;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0)
    bytes.append(buffer, got);
  close(out[0]);
  int status = 0;
  if (spawned == 0)
    waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  const size_t width = is_whole(r.letter) ? sizeof(int32_t) : sizeof(double);
  EXPECT_EQ(bytes.size(), count * width) << r.letter << " " << parameters(r);
  std::vector<double> values(bytes.size() / width);
  for (size_t i = 0; i < values.size(); i++) {
    if (is_whole(r.letter)) {
      int32_t whole;
      memcpy(&whole, &bytes[i * width], width);
      values[i] = whole;
    } else {
      memcpy(&values[i], &bytes[i * width], width);
    }
  }
  return values;
}

static void report(const row &r, const char *test, const std::string &statistic,
                   const std::string &p, bool pass) {
  printf("| %s | %c | %s | %llu | %s | %s | %s | %s |\n", name, r.letter, parameters(r).c_str(),
         (unsigned long long)r.seed, test, statistic.c_str(), p.c_str(), pass ? "pass" : "FAIL");
}

// Expects the trace to be the documented stream (within documented_tolerance()
// for korvel-drawseq's letters on its normal quantile); returns whether it is.
static bool expect_documented(const row &r, const std::vector<double> &values) {
  std::vector<double> documented =
      documented_trace(which, r.letter, r.first, r.second, r.seed, values.size());
  size_t i = 0;
  while (i < values.size() && documented_agrees(which, r.letter, values[i], documented[i]))
    i++;
  bool same = i == values.size();
  report(r, "stream", std::to_string(values.size()) + " values as documented", "", same);
  EXPECT_TRUE(same) << r.letter << " " << parameters(r) << ": value " << i << " is "
                    << number(values[i]) << ", documented " << number(documented[i]);
  return same;
}

static void expect_fit(const row &r, const fit &f) {
  char statistic[64], p[32];
  if (strcmp(f.test, "KS") == 0)
    snprintf(statistic, sizeof statistic, "D = %.5f", f.statistic);
  else
    snprintf(statistic, sizeof statistic, "%.2f on %d df", f.statistic, f.df);
  snprintf(p, sizeof p, "%.3g", f.p);
  report(r, f.test, statistic, p, f.p >= stats_alpha);
  EXPECT_GE(f.p, stats_alpha) << r.letter << " " << parameters(r) << " seed " << r.seed << ": "
                              << f.test << " " << statistic << ", " << f.outside
                              << " values outside the support";
}

// Checks every row of letter: the documented stream, the law, independence.
static void check_letter(char letter) {
  for (const row &r : rows) {
    if (r.letter != letter)
      continue;
    std::vector<double> values = trace_of(r, stats_sample_size);
    if (values.size() != stats_sample_size)
      continue;
    expect_documented(r, values);
    documented_law d = documented_law_of(which, r.letter, r.first, r.second);
    for (double &x : values)
      x = d.scale * x + d.shift;
    expect_fit(r, fit_marginal(d.exact, values));
    expect_fit(r, fit_pairs(d.exact, values));
  }
}

TEST(TraceStats, Uniform) { check_letter('u'); }
TEST(TraceStats, Exponential) { check_letter('e'); }
TEST(TraceStats, Poisson) { check_letter('p'); }
TEST(TraceStats, Erlang) { check_letter('r'); }
TEST(TraceStats, Equilikely) { check_letter('Q'); }
TEST(TraceStats, Geometric) { check_letter('G'); }
TEST(TraceStats, Binomial) { check_letter('B'); }

TEST(TraceStats, Normal) { check_letter('n'); }
TEST(TraceStats, Lognormal) { check_letter('l'); }
TEST(TraceStats, Gamma) { check_letter('g'); }
TEST(TraceStats, Weibull) { check_letter('w'); }
TEST(TraceStats, Beta) { check_letter('a'); }
TEST(TraceStats, ChiSquare) { check_letter('c'); }
TEST(TraceStats, Student) { check_letter('t'); }
TEST(TraceStats, Pareto) { check_letter('h'); }
TEST(TraceStats, Pascal) { check_letter('P'); }

// A request at the edge of what the programs accept, whose values y = (x -
// shift) / scale follow the law standard: mean and variance on count values
// for each seed.
struct edge {
  row request;  // letter, parameters; the seed is the first of seeds
  law standard;
  double shift, scale;
  size_t count;
  uint64_t seeds[3];     // 0: no more
  const char *programs;  // "gk": both; "g" or "k": one of them
};

static const double two_to_45 = 35184372088832.0, two_to_89 = 6.1897001964269014e26,
                    two_to_90 = 1.2379400392853803e27;

// The largest and smallest parameters each law accepts, where its moments exist
// (the Weibull's smallest shapes and the Pareto's below 4 have moments beyond
// any sample; their laws are held by the rows above).
static const edge edges[] = {
    {{'n', 0, 1e-300, 0}, {'n', 0, 1}, 0, 1e-300, 1000000, {11, 12, 13}, "gk"},
    {{'n', 8.9e307, 9e306, 0}, {'n', 0, 1}, 8.9e307, 9e306, 1000000, {14, 15, 16}, "gk"},
    {{'n', two_to_45, 1, 0}, {'n', 0, 1}, two_to_45, 1, 1000000, {17, 18, 19}, "gk"},
    {{'l', 699, 1, 0}, {'l', 0, 1}, 0, exp(699), 1000000, {21, 22, 23}, "gk"},
    {{'l', -700, 0.01, 0}, {'l', 0, 0.01}, 0, exp(-700), 1000000, {24, 25, 26}, "gk"},
    {{'g', 0.5, 1e306, 0}, {'g', 0.5, 1}, 0, 1e306, 1000000, {34, 35, 36}, "gk"},
    {{'g', two_to_90, 1e-300, 0}, {'g', two_to_90, 1}, 0, 1e-300, 1000000, {37, 38, 39}, "gk"},
    {{'w', 1e300, 0.5, 0}, {'w', 1, 0.5}, 0, 1e300, 1000000, {41, 42, 43}, "gk"},
    {{'w', 1e-300, two_to_45, 0}, {'w', 1, two_to_45}, 0, 1e-300, 1000000, {44, 45, 46}, "gk"},
    {{'a', 1e-306, 1e-306, 0}, {'a', 1e-306, 1e-306}, 0, 1, 1000000, {51, 52, 53}, "gk"},
    {{'a', 0.5, 0.5, 0}, {'a', 0.5, 0.5}, 0, 1, 1000000, {54, 55, 56}, "gk"},
    {{'a', two_to_89, two_to_89, 0},
     {'a', two_to_89, two_to_89},
     0,
     1,
     1000000,
     {57, 58, 59},
     "gk"},
    {{'c', 1, 0, 0}, {'c', 1, 0}, 0, 1, 1000000, {61, 62, 63}, "gk"},
    {{'c', two_to_90, 0, 0}, {'c', two_to_90, 0}, 0, 1, 1000000, {64, 65, 66}, "g"},
    {{'c', 2097152, 0, 0}, {'c', 2097152, 0}, 0, 1, 128, {67, 68, 0}, "k"},
    {{'t', 30, 0, 0}, {'t', 30, 0}, 0, 1, 1000000, {71, 72, 73}, "gk"},
    {{'t', 1e300, 0, 0}, {'n', 0, 1}, 0, 1, 1000000, {74, 75, 76}, "g"},
    {{'t', 2097151, 0, 0}, {'n', 0, 1}, 0, 1, 128, {77, 78, 0}, "k"},
    {{'h', 5, 1e300, 0}, {'h', 5, 1}, 0, 1e300, 1000000, {81, 82, 83}, "gk"},
    {{'h', two_to_45, 1, 0}, {'h', two_to_45, 1}, 0, 1, 1000000, {84, 85, 86}, "gk"},
    {{'P', 1, 0.5, 0}, {'P', 1, 0.5}, 0, 1, 1000000, {91, 92, 93}, "gk"},
    {{'P', 1, 3e-8, 0}, {'P', 1, 3e-8}, 0, 1, 1000000, {94, 95, 96}, "gk"},
    {{'P', 4294967295.0, 0.9999, 0}, {'P', 4294967295.0, 0.9999}, 0, 1, 1000000, {97, 98, 99}, "g"},
    {{'P', 2097152, 0.5, 0}, {'P', 2097152, 0.5}, 0, 1, 128, {100, 101, 0}, "k"},
};

// Checks the moments of every edge of letter for this program, each seed.
static void check_edges(char letter) {
  for (const edge &e : edges) {
    if (e.request.letter != letter || !strchr(e.programs, which == backend_gsl ? 'g' : 'k'))
      continue;
    for (uint64_t seed : e.seeds) {
      if (seed == 0)
        break;
      row r = e.request;
      r.seed = seed;
      std::vector<double> values = trace_of(r, e.count);
      if (values.size() != e.count)
        continue;
      for (double &x : values)
        x = (x - e.shift) / e.scale;
      const moments m = fit_moments(e.standard, values);
      char statistic[160];
      snprintf(statistic, sizeof statistic,
               "mean %.6g (law %.6g), variance %.6g (law %.6g), on %zu values", m.mean, m.law_mean,
               m.variance, m.law_variance, values.size());
      const bool pass = m.mean_error <= 1 && m.variance_error <= 1;
      report(r, "moments", statistic, "", pass);
      EXPECT_TRUE(pass) << r.letter << " " << parameters(r) << " seed " << seed << ": " << statistic
                        << "; errors " << m.mean_error << " and " << m.variance_error
                        << " of their tolerances";
    }
  }
}

TEST(TraceStats, NormalAtItsEdges) { check_edges('n'); }
TEST(TraceStats, LognormalAtItsEdges) { check_edges('l'); }
TEST(TraceStats, GammaAtItsEdges) { check_edges('g'); }

TEST(TraceStats, GammaAtItsSmallestShapeRoundsToZeroAsOften) {
  // At shape 10^-6 a value is below half the least double, and so 0, with a
  // chance of 0.99926 (the mean is carried by the rest, about one in 1350, too
  // few for its moments): their count on 10^6 values against the binomial.
  const double a = 1e-6, p = exp(a * -1075 * M_LN2 - lgamma(1 + a));  // x^a / Gamma(1 + a)
  for (uint64_t seed : {31, 32, 33}) {
    const row r = {'g', a, 1, seed};
    std::vector<double> values = trace_of(r, 1000000);
    size_t others = 0;
    for (double x : values)
      others += x != 0;
    const double expected = values.size() * (1 - p), se = sqrt(values.size() * p * (1 - p));
    char statistic[96];
    snprintf(statistic, sizeof statistic, "%zu values above 0 (law %.1f)", others, expected);
    const bool pass = fabs(others - expected) <= 5 * se;
    report(r, "zeros", statistic, "", pass);
    EXPECT_TRUE(pass) << statistic;
  }
}
TEST(TraceStats, WeibullAtItsEdges) { check_edges('w'); }
TEST(TraceStats, BetaAtItsEdges) { check_edges('a'); }
TEST(TraceStats, ChiSquareAtItsEdges) { check_edges('c'); }
TEST(TraceStats, StudentAtItsEdges) { check_edges('t'); }
TEST(TraceStats, ParetoAtItsEdges) { check_edges('h'); }
TEST(TraceStats, PascalAtItsEdges) { check_edges('P'); }

TEST(TraceStats, PoissonMeanOfZeroIsZero) {
  // The law of mean 0 is the point mass at 0, written in both without a draw.
  const row means[] = {{'p', 0, 0, 1010101}, {'p', -0.0, 0, 2020202}};
  const double constant = 0;
  for (const row &r : means) {
    std::vector<double> values = trace_of(r, 1000);
    expect_documented(r, values);
    size_t others = 0;
    for (double x : values)
      others += x != constant;
    report(r, "constant", "every value " + number(constant), "", others == 0);
    EXPECT_EQ(others, 0u) << "mean " << r.first;
  }
}

// The largest parameters each program draws, where a law is most easily off.

// Returns a two-sided p-value from the upper one.
static double two_sided(double upper) { return 2 * std::min(upper, 1 - upper); }

// Expects values to have the law's mean and variance: their squared distances
// from the mean, over the variance, summed against chi-square on their count
// (a variance cut by 1% moves it by 2.8 standard deviations over 10^6 values),
// and their sum against the normal, both two-sided.
static void expect_moments(const char *what, const std::vector<double> &values, double mean,
                           double variance) {
  double squares = 0, sum = 0;
  for (double x : values) {
    squares += (x - mean) * (x - mean) / variance;
    sum += x - mean;
  }
  const double n = values.size();
  const double p_variance = two_sided(gsl_cdf_chisq_Q(squares, n));
  const double p_mean = two_sided(gsl_cdf_ugaussian_Q(sum / sqrt(n * variance)));
  EXPECT_GE(p_variance, stats_alpha) << what << ": variance " << squares / n << " of the law's";
  EXPECT_GE(p_mean, stats_alpha) << what << ": mean " << mean + sum / n;
}

// korvel-drawseq's B, r and p at the largest n or mean, where a value takes up to
// 2^21 uniforms of the cycle's 2^31 - 2: 8 values from each of 32 seeds, so that
// each trace takes up to 1/128 of the cycle; the values of one trace keep the
// law's variance (at n = 1.6 * 10^9 it fell to 0.29 of it) and its shape.
static void check_stream_sum(const row &law_row, double mean, double variance) {
  if (which != backend_korvel)
    GTEST_SKIP() << "korvel-drawseq's bound";
  std::vector<double> values;
  for (uint64_t seed = 0; seed < 32; seed++) {
    row r = law_row;
    r.seed = law_row.seed + 1000003 * seed;
    std::vector<double> trace = trace_of(r, 8);
    values.insert(values.end(), trace.begin(), trace.end());
  }
  ASSERT_EQ(values.size(), 256u);
  const std::string what = std::string(1, law_row.letter) + " " + parameters(law_row);
  expect_moments(what.c_str(), values, mean, variance);
  // GSL's gamma and Poisson distribution functions stop at 2^21 (an error of
  // their large-x asymptotic), so r and p are held to their moments alone.
  if (law_row.letter == 'B') {
    const law exact = documented_law_of(which, law_row.letter, law_row.first, law_row.second).exact;
    expect_fit(law_row, fit_marginal(exact, values));
  }
}

TEST(TraceStats, StreamBinomialAtTheLargestN) {
  check_stream_sum({'B', 2097152, 0.5, 4101}, 1048576, 524288);
}

TEST(TraceStats, StreamErlangAtTheLargestN) {
  check_stream_sum({'r', 2097152, 0.25, 4102}, 524288, 131072);
}

TEST(TraceStats, StreamPoissonAtTheLargestMean) {
  check_stream_sum({'p', 2084029, 0, 4103}, 2084029, 2084029);
}

TEST(TraceStats, GslBinomialAtTheLargestVariance) {
  // GSL's routine takes unchecked the values it proposes 46341 or more from the
  // mode (at n = 2^28 and p = 1/2, 20 in 10^6): none comes at the bound, and the
  // variance holds.
  if (which != backend_gsl)
    GTEST_SKIP() << "gsl-drawseq's bound";
  const row r = {'B', 19360000, 0.5, 4104};
  std::vector<double> values = trace_of(r, 1000000);
  ASSERT_EQ(values.size(), 1000000u);
  size_t far = 0;
  for (double x : values)
    far += fabs(x - 9680000) >= 46341;
  report(r, "far tail", std::to_string(far) + " values 46341 or more from the mode", "", far == 0);
  EXPECT_EQ(far, 0u);
  expect_moments("B 19360000 0.5", values, 9680000, 4840000);
  values.resize(stats_sample_size);
  expect_fit(r, fit_marginal(law{'B', 19360000, 0.5}, values));
}

TEST(TraceStats, EquilikelyOverTheWidestRange) {
  // floor(K / 100) whole numbers, K the uniforms the generator gives: spread over
  // the range, and over the residues mod 64 (over the whole int range
  // korvel-drawseq wrote only even negatives and odd positives).
  const row r = which == backend_gsl ? row{'Q', 0, 42949671, 4105} : row{'Q', 0, 21474835, 4105};
  std::vector<double> values = trace_of(r, stats_sample_size);
  ASSERT_EQ(values.size(), stats_sample_size);
  expect_fit(r, fit_marginal(law{'Q', r.first, r.second}, values));
  double cells[64] = {};
  for (double x : values)
    cells[(long)x % 64]++;
  const double expected = values.size() / 64.0;
  double statistic = 0;
  for (double count : cells)
    statistic += (count - expected) * (count - expected) / expected;
  const double p = gsl_cdf_chisq_Q(statistic, 63);
  report(r, "residues mod 64", std::to_string(statistic) + " on 63 df", std::to_string(p),
         p >= stats_alpha);
  EXPECT_GE(p, stats_alpha) << "residues mod 64: " << statistic;
}

TEST(TraceStats, UniformOverATinyWidth) {
  // 2^-20 at 1: 2^32 steps of the doubles, the fewest at which both programs
  // keep their values off the endpoints; none lands on them, and they spread.
  const row r = {'u', 1, 1 + 0x1p-20, 4106};
  std::vector<double> values = trace_of(r, stats_sample_size);
  ASSERT_EQ(values.size(), stats_sample_size);
  size_t on_endpoints = 0;
  for (double x : values)
    on_endpoints += x <= r.first || x >= r.second;
  EXPECT_EQ(on_endpoints, 0u);
  expect_fit(r, fit_marginal(law{'u', r.first, r.second}, values));
}

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  // Test discovery lists the tests without the program.
  if (GTEST_FLAG_GET(list_tests))
    return RUN_ALL_TESTS();
  if (argc != 3 || (strcmp(argv[2], "gsl") != 0 && strcmp(argv[2], "korvel") != 0)) {
    fprintf(stderr, "usage: trace_stats [GoogleTest options] PROGRAM gsl|korvel\n");
    return 2;
  }
  program = argv[1];
  name = strrchr(program, '/') ? strrchr(program, '/') + 1 : program;
  which = strcmp(argv[2], "korvel") == 0 ? backend_korvel : backend_gsl;
  return RUN_ALL_TESTS();
}

// mm1.cpp - mm1: a single-server queue, first come first served, fed by two
// binary traces of 8-byte doubles: the gaps between arrivals and the service
// times. Customer k waits W(k) = max(0, D(k-1) - T(k)) before its service,
// T(k) being its arrival and D(k-1) the departure of the one before it; the
// queue starts empty. Every REPORT customers, and after the last, an OUTPUT row:
//   OUTPUT :customers: K :mean_wait: W :utilisation: U
// with the mean wait (%f) and the server's busy fraction (%e), the forms the
// extractor reads as numbers.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ending.h"

static const size_t block_records = 4096;

// One trace being read: the stream, its name, a block of records and where the
// reading stands in it.
struct trace_input {
  FILE *file;
  const char *name;
  double block[block_records];
  size_t count;    // records in the block
  size_t next;     // the next record to use
  size_t records;  // records read so far
};

[[noreturn]] static void fail(const char *name, const char *what) {
  fprintf(stderr, "mm1: %s: %s\n", name, what);
  end_process(1);
}

static void open_trace(trace_input *t, const char *name) {
  t->name = name;
  t->file = fopen(name, "rb");
  if (!t->file)
    fail(name, strerror(errno));
  t->count = t->next = t->records = 0;
}

// Stores the next record in *value; returns 0 at the end of the trace. A trace
// that ends inside a record is refused: it is not a trace of doubles, or it was
// cut short.
static int next_value(trace_input *t, double *value) {
  if (t->next == t->count) {
    unsigned char *bytes = (unsigned char *)t->block;
    size_t got = fread(bytes, 1, sizeof t->block, t->file);
    if (ferror(t->file))
      fail(t->name, "read error");
    if (got % sizeof(double) != 0) {
      char text[120];
      snprintf(text, sizeof text, "%zu bytes, not a whole number of 8-byte records",
               t->records * sizeof(double) + got);
      fail(t->name, text);
    }
    t->count = got / sizeof(double);
    t->next = 0;
    if (t->count == 0)
      return 0;
  }
  *value = t->block[t->next++];
  t->records++;
  return 1;
}

static void report(unsigned long customers, double total_wait, double busy, double end) {
  printf("OUTPUT :customers: %lu :mean_wait: %f :utilisation: %e\n", customers,
         total_wait / customers, end > 0 ? busy / end : 0.0);
}

int main(int argc, char **argv) {
  guard_standard_descriptors();
  report_program_name = "mm1";
  if (argc < 3 || argc > 4) {
    fputs(
        "usage: mm1 ARRIVALS SERVICES [REPORT]\n"
        "  ARRIVALS: gaps between arrivals, SERVICES: service times, both binary\n"
        "  traces of doubles of the same length (e/b of the trace generators);\n"
        "  an OUTPUT row every REPORT customers (default 1000) and after the last\n",
        stderr);
    return 1;
  }
  unsigned long every = 1000;
  if (argc == 4) {
    char *end;
    every = strtoul(argv[3], &end, 10);
    if (*end || every == 0)
      fail(argv[3], "REPORT must be a whole number above 0");
  }
  static trace_input arrivals, services;
  open_trace(&arrivals, argv[1]);
  open_trace(&services, argv[2]);
  printf("mm1: arrivals %s, services %s\n", argv[1], argv[2]);

  unsigned long customers = 0;
  double arrival = 0, departure = 0, total_wait = 0, busy = 0;
  for (;;) {
    double gap, service;
    int more_arrivals = next_value(&arrivals, &gap);
    int more_services = next_value(&services, &service);
    if (more_arrivals != more_services)
      fail(more_arrivals ? services.name : arrivals.name, "shorter than the other trace");
    if (!more_arrivals)
      break;
    arrival += gap;
    double start = departure > arrival ? departure : arrival;
    total_wait += start - arrival;
    busy += service;
    departure = start + service;
    if (++customers % every == 0)
      report(customers, total_wait, busy, departure);
  }
  if (customers == 0)
    fail(argv[1], "no customers");
  if (customers % every != 0)
    report(customers, total_wait, busy, departure);
  return flush_output(stdout);
}

// check.h - check stops: conditions that must hold, in every build.
// A failed CHECK(cond) writes "PROGRAM: FUNCTION: check failed: COND" on standard
// error, with COND spelled exactly as in the source, and ends the process at once
// with status 2, flushing no stream. Keep formatters off CHECK lines: the
// condition's spelling is the message.
#ifndef COMMON_CHECK_H
#define COMMON_CHECK_H

#define CHECK(cond) ((cond) ? (void)0 : check_stop(#cond, __func__))

// Reports the failed condition text of function func and ends the process with
// status 2 at once (as _Exit does), so buffered output such as a half-written
// trace is dropped.
[[noreturn]] void check_stop(const char *condition, const char *func);

#endif  // COMMON_CHECK_H

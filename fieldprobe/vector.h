// vector.h - growable array of fixed-size elements, copied in and out by value.
// The storage block holds 2^capacity_log2 slots and doubles when full; emptying
// a vector keeps its storage, so a vector that is refilled again and again
// allocates only when it grows past every size it has had. The elements lie
// contiguously from front to back, front at the start of the storage: no
// operation takes elements from the front, so there is no room before it to
// reclaim.
// An allocation failure writes a perror message ("vector malloc:" or
// "vector realloc:") on standard error and aborts the process.
#ifndef FIELDPROBE_VECTOR_H
#define FIELDPROBE_VECTOR_H

#include <stdint.h>

struct vector {
  uint64_t count;          // elements held
  uint64_t element_size;   // bytes per element, fixed by vector_init
  uint64_t capacity_log2;  // the storage holds 2^capacity_log2 slots, at most 2^30
  unsigned char *storage;  // the storage block, owned by the vector
  unsigned char *front;    // the first element; null when count is 0
  unsigned char *back;     // the last element; null when count is 0
};

// Sets v up empty with storage for two elements of element_size (at least 1)
// bytes each. v must not hold storage already (vector_free releases it).
void vector_init(vector *v, uint64_t element_size);

// Empties v without touching its storage.
void vector_reset(vector *v);

// Returns the number of elements in v.
uint64_t vector_size(const vector *v);

// Returns the address of element i of v. No bounds test: requires i < vector_size(v).
void *vector_at(const vector *v, uint64_t i);

// Appends a copy of the element_size bytes at element, growing the storage
// when no slot is free behind the last element. element must not point into
// v's own storage (growing may move it).
void vector_push_back(vector *v, const void *element);

// Appends copies of the n elements at elements, as n calls of
// vector_push_back() would, with at most one reallocation: the storage grows
// to the smallest power-of-two slot count that holds them all, and growth past
// 2^30 slots fails as a push would. elements must not point into v's storage.
void vector_append(vector *v, const void *elements, uint64_t n);

// Removes the last element and returns its address; its bytes stay there until
// the next push. Returns null, and does nothing, when v is empty.
void *vector_pop_back(vector *v);

// Empties v, keeping its storage.
void vector_clear(vector *v);

// Releases v's storage and sets it up afresh with the same element size, so
// that v stays usable.
void vector_free(vector *v);

#endif  // FIELDPROBE_VECTOR_H

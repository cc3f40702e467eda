// vector.cpp - growable vector of fixed-size elements.
// Invariant: front = storage and back = front + element_size * (count - 1) when
// count > 0, and count never exceeds the slot count.
#include "vector.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The slot count is formed as a signed 32-bit power of two.
static const uint64_t max_capacity_log2 = 30;

// Reports a failed allocation the way perror does and aborts.
[[noreturn]] static void allocation_failed(const char *prefix) {
  perror(prefix);
  abort();
}

static uint64_t slot_count(const vector *v) { return (uint64_t)1 << v->capacity_log2; }

// Requires count > 0: at 0, count - 1 would wrap to the largest 64-bit value.
static void set_back(vector *v) { v->back = v->front + v->element_size * (v->count - 1); }

// Doubles the storage of a full v, so that one more element fits behind back.
static void vector_grow(vector *v) {
  uint64_t bytes;
  // The cap is tested first, so the doubled slot count stays at most 2^30. With 24-byte elements
  // and capacity_log2 1, the new size is 24 * 4 = 96 bytes.
  if (v->capacity_log2 >= max_capacity_log2 ||
      __builtin_mul_overflow(v->element_size, slot_count(v) * 2, &bytes)) {
    // The overflow test does not set errno, which perror turns into its message.
    errno = ENOMEM;
    allocation_failed("vector realloc:");
  }
  unsigned char *grown = (unsigned char *)realloc(v->storage, bytes);
  if (!grown)
    allocation_failed("vector realloc:");
  v->capacity_log2++;
  v->storage = grown;
  v->front = grown;
  // realloc may have moved the block, so back is recomputed from the new front. count is still the
  // old one, so back is the last existing element and the push steps it on by one.
  set_back(v);
}

void vector_init(vector *v, uint64_t element_size) {
  v->count = 0;
  v->element_size = element_size;
  v->capacity_log2 = 1;
  uint64_t bytes;
  if (__builtin_mul_overflow(element_size, (uint64_t)2, &bytes)) {
    errno = ENOMEM;
    allocation_failed("vector malloc:");
  }
  v->storage = (unsigned char *)malloc(bytes);
  if (!v->storage)
    allocation_failed("vector malloc:");
  vector_reset(v);
}

void vector_reset(vector *v) {
  v->count = 0;
  v->front = nullptr;
  v->back = nullptr;
}

uint64_t vector_size(const vector *v) { return v->count; }

void *vector_at(const vector *v, uint64_t i) { return v->front + i * v->element_size; }

void vector_push_back(vector *v, const void *element) {
  if (v->count == 0) {
    v->front = v->storage;
    v->back = v->storage;
  } else {
    // Growth must come before back moves, or back would leave the block: the third push finds
    // count 2 equal to 2 slots and grows to 4.
    if (v->count == slot_count(v))
      vector_grow(v);
    v->back += v->element_size;
  }
  v->count++;
  memcpy(v->back, element, v->element_size);
}

void vector_append(vector *v, const void *elements, uint64_t n) {
  // Going on with an empty v would leave front and back set while count is 0.
  if (n == 0)
    return;
  if (v->count == 0) {
    v->front = v->storage;
    v->back = v->storage;
  }
  uint64_t total;
  if (__builtin_add_overflow(v->count, n, &total) || total > ((uint64_t)1 << max_capacity_log2)) {
    errno = ENOMEM;
    allocation_failed("vector realloc:");
  }
  if (total > slot_count(v)) {
    uint64_t log2 = v->capacity_log2;
    // The limit on total ends this loop at 30 at the latest. With 4 slots, count 3 and n 7, total
    // is 10 and log2 goes from 2 to 4, for 16 slots.
    while (((uint64_t)1 << log2) < total)
      log2++;
    uint64_t bytes;
    if (__builtin_mul_overflow(v->element_size, (uint64_t)1 << log2, &bytes)) {
      errno = ENOMEM;
      allocation_failed("vector realloc:");
    }
    unsigned char *grown = (unsigned char *)realloc(v->storage, bytes);
    if (!grown)
      allocation_failed("vector realloc:");
    v->capacity_log2 = log2;
    v->storage = grown;
    v->front = grown;
  }
  // count is still the old one here, so the copy starts at the first free slot.
  memcpy(v->front + v->element_size * v->count, elements, v->element_size * n);
  v->count = total;
  set_back(v);
}

void *vector_pop_back(vector *v) {
  if (v->count == 0)
    return nullptr;
  // Taken before vector_reset() can null back; the storage stays allocated, so the address remains
  // usable.
  unsigned char *removed = v->back;
  v->count--;
  if (v->count == 0)
    vector_reset(v);
  else
    v->back -= v->element_size;
  return removed;
}

void vector_clear(vector *v) { vector_reset(v); }

void vector_free(vector *v) {
  free(v->storage);
  // Allocates again, so v owns a fresh two-slot block afterwards, and addresses of earlier
  // elements are dead.
  vector_init(v, v->element_size);
}

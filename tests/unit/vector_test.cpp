// vector_test.cpp - growth by doubling, pop, the slots pops free and the storage
// kept on emptying.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include "vector.h"

TEST(Vector, StorageDoublesOnlyWhenFull) {
  vector v;
  vector_init(&v, sizeof(int));
  EXPECT_EQ(vector_size(&v), 0u);
  EXPECT_EQ(v.front, nullptr);
  EXPECT_EQ(v.back, nullptr);
  for (int i = 0; i < 2; i++)
    vector_push_back(&v, &i);
  EXPECT_EQ(v.capacity_log2, 1u);  // two slots after set-up: no growth yet
  int third = 2;
  vector_push_back(&v, &third);
  EXPECT_EQ(v.capacity_log2, 2u);

  for (int i = 3; i < 1000; i++)
    vector_push_back(&v, &i);
  EXPECT_EQ(vector_size(&v), 1000u);
  EXPECT_EQ(v.capacity_log2, 10u);  // 1024 slots, the smallest power of two that holds 1000
  EXPECT_EQ(v.front, v.storage);
  EXPECT_EQ(v.back, vector_at(&v, 999));
  for (int i = 0; i < 1000; i++)
    ASSERT_EQ(*(int *)vector_at(&v, i), i) << "element " << i;
  free(v.storage);
}

TEST(Vector, PopLeavesTheBytesAndEmptiesToNoFrontOrBack) {
  vector v;
  vector_init(&v, 1);
  const unsigned char bytes[] = {'a', 0xff};
  vector_push_back(&v, &bytes[0]);
  vector_push_back(&v, &bytes[1]);

  const unsigned char *removed = (const unsigned char *)vector_pop_back(&v);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(*removed, 0xff);
  EXPECT_EQ(vector_size(&v), 1u);
  EXPECT_EQ(v.back, v.front);

  removed = (const unsigned char *)vector_pop_back(&v);
  EXPECT_EQ(*removed, 'a');
  EXPECT_EQ(vector_size(&v), 0u);
  EXPECT_EQ(v.front, nullptr);
  EXPECT_EQ(v.back, nullptr);
  EXPECT_EQ(vector_pop_back(&v), nullptr);

  vector_push_back(&v, &bytes[1]);
  EXPECT_EQ(v.front, v.storage);
  EXPECT_EQ(*(unsigned char *)vector_at(&v, 0), 0xff);
  free(v.storage);
}

TEST(Vector, ClearKeepsTheStorageAndFreeSetsUpAfresh) {
  vector v;
  vector_init(&v, 1);
  for (char c = 'a'; c < 'a' + 8; c++)
    vector_push_back(&v, &c);
  ASSERT_EQ(v.capacity_log2, 3u);
  const unsigned char *storage = v.storage;

  vector_clear(&v);
  EXPECT_EQ(vector_size(&v), 0u);
  EXPECT_EQ(v.front, nullptr);
  for (char c = 'a'; c < 'a' + 8; c++)
    vector_push_back(&v, &c);
  EXPECT_EQ(v.capacity_log2, 3u);  // refilled to the same size without growing
  EXPECT_EQ(v.storage, storage);

  vector_free(&v);
  EXPECT_EQ(vector_size(&v), 0u);
  EXPECT_EQ(v.capacity_log2, 1u);
  EXPECT_EQ(v.element_size, 1u);
  char z = 'z';
  vector_push_back(&v, &z);
  EXPECT_EQ(*(char *)vector_at(&v, 0), 'z');
  free(v.storage);
}

TEST(Vector, SlotsFreedByPopsAreFilledBeforeTheStorageGrows) {
  // No operation of the module takes elements from the front, so the elements
  // always start at the storage's start; slots freed at the back by pops and
  // clears are filled again, in place, before the storage doubles.
  vector v;
  vector_init(&v, 1);
  for (char c = 'a'; c < 'e'; c++)
    vector_push_back(&v, &c);
  ASSERT_EQ(v.capacity_log2, 2u);  // four slots, all in use
  const unsigned char *storage = v.storage;
  vector_pop_back(&v);
  vector_pop_back(&v);
  const char x = 'x', y = 'y', z = 'z';
  vector_push_back(&v, &x);
  vector_push_back(&v, &y);
  EXPECT_EQ(v.capacity_log2, 2u);  // the two freed slots took them
  EXPECT_EQ(v.storage, storage);
  EXPECT_EQ(v.front, v.storage);
  EXPECT_EQ(vector_size(&v), 4u);
  EXPECT_EQ(memcmp(vector_at(&v, 0), "abxy", 4), 0);
  EXPECT_EQ(v.back, vector_at(&v, 3));

  vector_push_back(&v, &z);  // every slot in use: now it doubles
  EXPECT_EQ(v.capacity_log2, 3u);
  EXPECT_EQ(v.front, v.storage);
  EXPECT_EQ(memcmp(vector_at(&v, 0), "abxyz", 5), 0);

  vector_clear(&v);
  vector_append(&v, "pq", 2);
  vector_pop_back(&v);
  vector_append(&v, "rs", 2);  // after a pop, behind the element left
  EXPECT_EQ(v.capacity_log2, 3u);
  EXPECT_EQ(v.front, v.storage);
  EXPECT_EQ(vector_size(&v), 3u);
  EXPECT_EQ(memcmp(vector_at(&v, 0), "prs", 3), 0);
  EXPECT_EQ(v.back, vector_at(&v, 2));
  free(v.storage);
}

TEST(Vector, AppendGrowsAsPushesWould) {
  // The same bytes pushed one by one and appended in pieces of growing size:
  // the same contents, and the same power-of-two storage at every step.
  vector pushed, appended;
  vector_init(&pushed, 1);
  vector_init(&appended, 1);
  unsigned char bytes[3000];
  for (size_t i = 0; i < sizeof bytes; i++)
    bytes[i] = (unsigned char)(i * 7);
  vector_append(&appended, bytes, 0);
  EXPECT_EQ(vector_size(&appended), 0u);
  EXPECT_EQ(appended.front, nullptr);
  size_t done = 0;
  for (size_t piece = 1; done < sizeof bytes; piece++) {
    const size_t n = piece < sizeof bytes - done ? piece : sizeof bytes - done;
    for (size_t i = 0; i < n; i++)
      vector_push_back(&pushed, &bytes[done + i]);
    vector_append(&appended, &bytes[done], n);
    done += n;
    ASSERT_EQ(vector_size(&appended), done);
    ASSERT_EQ(appended.capacity_log2, pushed.capacity_log2) << "after " << done << " bytes";
    ASSERT_EQ(appended.front, appended.storage);
    ASSERT_EQ(appended.back, vector_at(&appended, done - 1));
  }
  EXPECT_EQ(memcmp(vector_at(&appended, 0), bytes, sizeof bytes), 0);
  vector_clear(&appended);
  vector_append(&appended, bytes, 2);  // emptied: from the storage's start again
  EXPECT_EQ(appended.front, appended.storage);
  EXPECT_EQ(appended.capacity_log2, 12u);  // kept: 4096 slots
  free(pushed.storage);
  free(appended.storage);
}

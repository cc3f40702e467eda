// vector_test.cpp - growth by doubling, pop and the storage kept on emptying.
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

TEST(Vector, GrowingCompactsRoomLeftBeforeFrontInsteadOfReallocating) {
  vector v;
  vector_init(&v, 1);
  const char a = 'a', b = 'b', c = 'c';
  vector_push_back(&v, &a);
  vector_push_back(&v, &b);
  // The state a removal from the front leaves: 'a' gone, 'b' in the second slot.
  v.front = v.storage + 1;
  v.count = 1;

  vector_push_back(&v, &c);
  EXPECT_EQ(v.capacity_log2, 1u);
  EXPECT_EQ(v.front, v.storage);
  EXPECT_EQ(vector_size(&v), 2u);
  EXPECT_EQ(*(char *)vector_at(&v, 0), 'b');
  EXPECT_EQ(*(char *)vector_at(&v, 1), 'c');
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

// ending_test.cpp - the standard descriptors' guard, in child processes whose
// descriptors the test closes first.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ending.h"

// Ends the child with 0 when fd is open with the access mode mode, and with a
// status that names the first failed expectation otherwise.
static void expect_open_as(int fd, int mode, int status) {
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) != mode)
    _exit(status);
}

TEST(EndingDeathTest, ClosedStandardDescriptorsStayClosedInEffect) {
  EXPECT_EXIT(
      {
        close(0);
        close(1);
        close(2);
        guard_standard_descriptors();
        expect_open_as(0, O_WRONLY, 10);
        expect_open_as(1, O_RDONLY, 11);
        expect_open_as(2, O_RDONLY, 12);
        // Reads and writes fail as on a closed descriptor.
        char byte = 'x';
        if (read(0, &byte, 1) != -1 || errno != EBADF)
          _exit(13);
        if (write(1, &byte, 1) != -1 || errno != EBADF)
          _exit(14);
        if (write(2, &byte, 1) != -1 || errno != EBADF)
          _exit(15);
        // A file opened now takes a number above them.
        int fd = open("/dev/null", O_RDONLY);
        _exit(fd > 2 ? 0 : 16);
      },
      testing::ExitedWithCode(0), "");
}

TEST(EndingDeathTest, OnlyTheClosedOneIsReplaced) {
  EXPECT_EXIT(
      {
        // 0 stays the read end of a pipe, 2 its write end; 1 alone is closed.
        int ends[2];
        if (pipe(ends) != 0 || dup2(ends[0], 0) != 0 || dup2(ends[1], 2) != 2)
          _exit(20);
        close(ends[0]);
        close(ends[1]);
        close(1);
        guard_standard_descriptors();
        expect_open_as(1, O_RDONLY, 21);
        char byte = 'y';
        if (write(2, &byte, 1) != 1 || read(0, &byte, 1) != 1 || byte != 'y')
          _exit(22);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

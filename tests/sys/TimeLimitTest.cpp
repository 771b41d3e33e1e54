// Work waited for at most a while.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "sys/TimeLimit.h"

namespace {

TEST(TimeLimit, WorkThatEndsIsWaitedFor) {
  int result = 0;
  EXPECT_TRUE(sys::RunWithin(60000, [&result] { result = 42; }));
  EXPECT_EQ(result, 42);
}

// Work that does not end (a drive that does not answer) is left to itself.
TEST(TimeLimit, WorkThatDoesNotEndIsLeft) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  EXPECT_FALSE(sys::RunWithin(20, [release, ended] {
    while (!*release) {
    }
    *ended = true;
  }));
  EXPECT_FALSE(*ended);
  *release = true;
}

TEST(TimeLimit, AnErrorEndsTheWork) {
  EXPECT_TRUE(sys::RunWithin(60000, [] { throw 1; }));
}

}  // namespace

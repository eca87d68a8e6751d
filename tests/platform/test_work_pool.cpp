/*
 * Exercises the helpers that spread work over threads: an index loop and a pool whose tasks report
 * through futures. The counters are atomic, since the bodies run on several threads, and are read
 * after the loop has returned or the pool is gone. The last test sets KX_THREADS for the process
 * and unsets it at the end.
 */
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/work_pool.h"

TEST(WorkPool, EveryIndexOnceOnEveryThreadCount) {
  for (const int threads : {1, 2, 8, 40}) {
    std::vector<std::atomic<int>> calls(37);
    platform::for_each_index(37, threads, [&](int i) { ++calls[static_cast<std::size_t>(i)]; });
    for (const auto& c : calls) EXPECT_EQ(c.load(), 1) << threads;
  }
  platform::for_each_index(0, 4, [](int) { FAIL(); });
}

TEST(WorkPool, TheLowestFailingIndexIsThrownAfterEveryCallEnded) {
  std::atomic<int> ended{0};
  try {
    platform::for_each_index(20, 4, [&](int i) {
      ++ended;
      // 7 and 13 may fail in either order; 7 must be the one thrown.
      if (i == 7 || i == 13) throw std::runtime_error(std::to_string(i));
    });
    FAIL() << "nothing thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "7");
  }
  EXPECT_EQ(ended.load(), 20);
}

TEST(WorkPool, TasksEndWithTheirFuturesAndQueuedOnesRunBeforeThePoolEnds) {
  std::atomic<int> ran{0};
  std::vector<std::future<void>> done;
  {
    platform::WorkPool pool(3);
    EXPECT_EQ(pool.size(), 3);
    done.push_back(pool.run([] { throw std::logic_error("task"); }));
    for (int i = 0; i < 50; ++i) done.push_back(pool.run([&] { ++ran; }));
    EXPECT_THROW(done.front().get(), std::logic_error);
    // Waits for one counting task; others may still be queued when the block ends, and the pool's
    // destructor must run them for ran to reach 50.
    done[1].get();
  }
  EXPECT_EQ(ran.load(), 50);
  EXPECT_EQ(platform::WorkPool(0).size(), 1);
}

TEST(WorkPool, MachineThreadsFollowTheEnvironment) {
  struct Case {
    const char* value;
    int expected;  // 0: the machine's cores
  };
  // "4x" is refused whole, not read as 4.
  const Case cases[] = {{"3", 3}, {"1", 1}, {"0", 0}, {"-2", 0}, {"x", 0}, {"4x", 0}, {"", 0}};
  const int cores = platform::machine_threads();
  EXPECT_GE(cores, 1);
  for (const Case& c : cases) {
    setenv("KX_THREADS", c.value, 1);
    EXPECT_EQ(platform::machine_threads(), c.expected ? c.expected : cores) << c.value;
  }
  unsetenv("KX_THREADS");
}

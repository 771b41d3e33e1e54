// The copy loop of the file systems and the worker thread that shows its
// sink each chunk, against data in memory and callbacks that fail on cue.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sys/ChunkCopy.h"
#include "sys/Errors.h"
#include "sys/Worker.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

namespace {

using sys::kCopyChunk;

std::uint64_t ThreadId() {
#ifdef _WIN32
  return GetCurrentThreadId();
#else
  return static_cast<std::uint64_t>(pthread_self());
#endif
}

void GiveWay() {
#ifdef _WIN32
  SwitchToThread();
#else
  sched_yield();
#endif
}

// Bytes whose every block of a chunk differs, so that a lost, repeated or
// overwritten block shows.
std::string Pattern(std::size_t size, unsigned seed = 1) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((((i + seed) * 7919) >> 11) ^ ((i >> 20) * 31));
  }
  return bytes;
}

// A file in memory: reads give at most `most` bytes; the read numbered
// `failAt` (from 0) fails with `code`.
struct Source {
  std::string bytes;
  std::size_t most = kCopyChunk;
  int failAt = -1;
  unsigned code = 0;
  std::size_t offset = 0;
  int reads = 0;

  sys::ChunkReader Reader() {
    return [this](char* buffer, std::size_t size, std::size_t& got) -> unsigned {
      if (reads++ == failAt) return code;
      got = std::min({size, most, bytes.size() - offset});
      std::memcpy(buffer, bytes.data() + offset, got);
      offset += got;
      return 0;
    };
  }
};

// What was written, chunk by chunk; the write numbered `failAt` fails.
struct Target {
  std::vector<std::string> chunks;
  int failAt = -1;
  unsigned code = 0;

  sys::ChunkWriter Writer() {
    return [this](const char* data, std::size_t size) -> unsigned {
      if (static_cast<int>(chunks.size()) == failAt) return code;
      chunks.emplace_back(data, size);
      return 0;
    };
  }
};

// What the sink was shown, chunk by chunk, and on which threads.
struct Shown {
  std::vector<std::string> chunks;
  std::vector<std::uint64_t> threads;

  std::function<void(std::string_view)> Sink() {
    return [this](std::string_view piece) {
      chunks.emplace_back(piece);
      threads.push_back(ThreadId());
    };
  }
};

std::string Joined(const std::vector<std::string>& chunks) {
  std::string all;
  for (const std::string& chunk : chunks) all += chunk;
  return all;
}

TEST(ChunkCopy, ShowsTheSinkEachChunkWrittenInOrderOnce) {
  struct Case {
    std::size_t size;
    std::size_t most;  // bytes a read gives at most
  };
  const Case cases[] = {
      {0, kCopyChunk},
      {1, kCopyChunk},
      {kCopyChunk - 1, kCopyChunk},
      {kCopyChunk, kCopyChunk},
      {kCopyChunk + 1, kCopyChunk},
      {3 * kCopyChunk + 17, kCopyChunk},
      {2 * kCopyChunk, 300000},  // short reads, as from a pipe
  };
  std::vector<std::uint64_t> sinkThreads;
  for (const Case& c : cases) {
    Source source{Pattern(c.size), c.most};
    Target target;
    Shown shown;
    const std::function<void(std::string_view)> sink = shown.Sink();
    sys::ChunkCopy copy(sink);
    EXPECT_EQ(copy.Run(source.Reader(), target.Writer()), 0u) << c.size;
    copy.Finish();
    EXPECT_TRUE(Joined(target.chunks) == source.bytes) << c.size;
    // The very chunks written, each once, in their order.
    EXPECT_TRUE(shown.chunks == target.chunks) << c.size;
    sinkThreads.insert(sinkThreads.end(), shown.threads.begin(), shown.threads.end());
  }
  // Beside the copying thread, on one thread kept for all its copies.
  ASSERT_FALSE(sinkThreads.empty());
  for (const std::uint64_t thread : sinkThreads) {
    EXPECT_NE(thread, ThreadId());
    EXPECT_EQ(thread, sinkThreads.front());
  }
}

// The point of the worker: the next chunk is read and written while the
// sink still has the last one, which stays as it was read all the while.
TEST(ChunkCopy, ReadsTheNextChunkWhileTheSinkHasItsChunk) {
  Source source{Pattern(4 * kCopyChunk + 3)};
  const sys::ChunkReader read = source.Reader();
  std::atomic<int> reads{0};
  Target target;
  Shown shown;
  const std::uint64_t copying = ThreadId();
  const std::function<void(std::string_view)> record = shown.Sink();
  const std::function<void(std::string_view)> sink = [&](std::string_view piece) {
    // On the copying thread itself the next read could never come.
    const int next = static_cast<int>(shown.chunks.size()) + 2;
    while (ThreadId() != copying && reads.load() < next) GiveWay();
    record(piece);
  };
  sys::ChunkCopy copy(sink);
  EXPECT_EQ(copy.Run(
                [&](char* buffer, std::size_t size, std::size_t& got) {
                  const unsigned code = read(buffer, size, got);
                  ++reads;
                  return code;
                },
                target.Writer()),
            0u);
  copy.Finish();
  EXPECT_TRUE(Joined(target.chunks) == source.bytes);
  EXPECT_TRUE(shown.chunks == target.chunks);
  for (const std::uint64_t thread : shown.threads) EXPECT_NE(thread, copying);
}

TEST(ChunkCopy, ReadsOnlyWithoutAWriter) {
  for (const std::size_t size : {std::size_t{0}, kCopyChunk + 1, 2 * kCopyChunk}) {
    Source source{Pattern(size)};
    Shown shown;
    const std::function<void(std::string_view)> sink = shown.Sink();
    sys::ChunkCopy copy(sink);
    EXPECT_EQ(copy.Run(source.Reader(), nullptr), 0u) << size;
    copy.Finish();
    EXPECT_TRUE(Joined(shown.chunks) == source.bytes) << size;
  }
}

TEST(ChunkCopy, CopiesWithoutASink) {
  Source source{Pattern(2 * kCopyChunk + 3)};
  Target target;
  const std::function<void(std::string_view)> none;
  sys::ChunkCopy copy(none);
  EXPECT_EQ(copy.Run(source.Reader(), target.Writer()), 0u);
  copy.Finish();
  EXPECT_TRUE(Joined(target.chunks) == source.bytes);
}

TEST(ChunkCopy, AFailedReadOrWriteGivesItsCodeAfterTheChunksBeforeIt) {
  struct Case {
    int readFails;   // the read that fails, or -1
    int writeFails;  // the write that fails, or -1
    unsigned code;
    std::size_t shown;  // chunks the sink sees
  };
  const Case cases[] = {
      {0, -1, sys::kErrorAccessDenied, 0},
      {2, -1, sys::kErrorIoDevice, 2},
      {-1, 0, sys::kErrorDiskFull, 0},
      {-1, 1, sys::kErrorDiskFull, 1},
      {-1, 3, sys::kErrorIoDevice, 3},
  };
  for (const Case& c : cases) {
    Source source{Pattern(4 * kCopyChunk), kCopyChunk, c.readFails, c.code};
    Target target{{}, c.writeFails, c.code};
    Shown shown;
    const std::function<void(std::string_view)> sink = shown.Sink();
    {
      sys::ChunkCopy copy(sink);
      EXPECT_EQ(copy.Run(source.Reader(), target.Writer()), c.code) << c.readFails << c.writeFails;
    }  // the sink is done once the copy is gone
    ASSERT_EQ(shown.chunks.size(), c.shown) << c.readFails << c.writeFails;
    EXPECT_TRUE(shown.chunks == target.chunks) << c.readFails << c.writeFails;
    EXPECT_TRUE(Joined(shown.chunks) == source.bytes.substr(0, c.shown * kCopyChunk));
  }
}

TEST(ChunkCopy, WhatTheSinkThrowsReachesTheCopyingThread) {
  Source source{Pattern(5 * kCopyChunk)};
  Target target;
  int calls = 0;
  const std::function<void(std::string_view)> sink = [&calls](std::string_view) {
    if (++calls == 2) throw std::runtime_error("sink");
  };
  {
    sys::ChunkCopy copy(sink);
    EXPECT_THROW(
        {
          copy.Run(source.Reader(), target.Writer());
          copy.Finish();
        },
        std::runtime_error);
  }
  EXPECT_EQ(calls, 2);  // shown nothing more
  // The next copy of the thread goes through as usual.
  Source next{Pattern(kCopyChunk + 5, 2)};
  Shown shown;
  const std::function<void(std::string_view)> nextSink = shown.Sink();
  sys::ChunkCopy again(nextSink);
  EXPECT_EQ(again.Run(next.Reader(), nullptr), 0u);
  again.Finish();
  EXPECT_TRUE(Joined(shown.chunks) == next.bytes);
}

// A copy made from a callback of another on the same thread keeps to its
// own buffers: the chunk the outer sink is shown meanwhile stays as it was.
TEST(ChunkCopy, ACopyWithinACopyKeepsItsOwnBuffers) {
  Source outer{Pattern(3 * kCopyChunk, 1)};
  Source inner{Pattern(3 * kCopyChunk, 2)};
  Shown outerShown, innerShown;
  std::atomic<bool> innerRead{false};
  // The outer sink takes its first chunk only once the inner copy has read.
  const std::function<void(std::string_view)> recordOuter = outerShown.Sink();
  const std::function<void(std::string_view)> outerSink = [&](std::string_view piece) {
    while (!innerRead.load()) {
    }
    recordOuter(piece);
  };
  const std::function<void(std::string_view)> innerSink = innerShown.Sink();
  const sys::ChunkReader outerRead = outer.Reader(), innerReader = inner.Reader();
  unsigned innerCode = 99;
  sys::ChunkCopy copy(outerSink);
  const unsigned code = copy.Run(
      [&](char* buffer, std::size_t size, std::size_t& got) {
        if (outer.reads == 1) {
          sys::ChunkCopy nested(innerSink);
          innerCode = nested.Run(
              [&](char* to, std::size_t most, std::size_t& n) {
                const unsigned read = innerReader(to, most, n);
                innerRead = true;
                return read;
              },
              nullptr);
          nested.Finish();
        }
        return outerRead(buffer, size, got);
      },
      nullptr);
  copy.Finish();
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(innerCode, 0u);
  EXPECT_TRUE(Joined(outerShown.chunks) == outer.bytes);
  EXPECT_TRUE(Joined(innerShown.chunks) == inner.bytes);
}

struct Job {
  std::vector<int>* done;
  int number;
  std::uint64_t thread = 0;
};

// Some work, so that either side finds the other busy at times and at
// times waiting.
void Busy(int rounds) {
  volatile unsigned sum = 0;
  for (int i = 0; i < rounds * 20000; ++i) sum = sum + static_cast<unsigned>(i);
}

void RunJob(void* data) {
  Job& job = *static_cast<Job*>(data);
  Busy(job.number % 7);
  job.done->push_back(job.number);
  job.thread = ThreadId();
}

TEST(Worker, RunsEachJobOnceInOrderOnOneThreadBesideTheCaller) {
  std::vector<int> done;
  std::vector<Job> jobs;
  for (int i = 0; i < 1000; ++i) jobs.push_back(Job{&done, i});
  sys::Worker worker;
  for (Job& job : jobs) {
    Busy(job.number % 5);
    worker.Post(&RunJob, &job);
  }
  worker.Wait();
  ASSERT_EQ(done.size(), jobs.size());
  for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], static_cast<int>(i));
  EXPECT_NE(jobs.front().thread, ThreadId());
  for (const Job& job : jobs) EXPECT_EQ(job.thread, jobs.front().thread);
  worker.Wait();  // nothing pending: returns at once
}

TEST(Worker, EndsOnlyAfterTheJobPosted) {
  // Workers made and ended in turn, each with a job still pending at its
  // end: every job has run once the worker is gone.
  std::vector<int> done;
  std::vector<Job> jobs;
  for (int i = 0; i < 20; ++i) jobs.push_back(Job{&done, i});
  for (Job& job : jobs) {
    sys::Worker worker;
    worker.Post(&RunJob, &job);
  }
  ASSERT_EQ(done.size(), jobs.size());
  for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], static_cast<int>(i));
  sys::Worker unused;  // never started: nothing to end
}

}  // namespace

// The copy loop of the file systems, the second reading beside it and the
// worker thread that runs that reading, against data in memory and
// callbacks that fail on cue.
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

// What a sink was shown, chunk by chunk, and on which threads.
struct Shown {
  std::vector<std::string> chunks;
  std::vector<std::uint64_t> threads;

  sys::ChunkSink Sink() {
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

struct Sized {
  std::size_t size;
  std::size_t most;  // bytes a read gives at most
};

// Around the edges of the copy buffer.
const Sized kSizes[] = {
    {0, kCopyChunk},
    {1, kCopyChunk},
    {kCopyChunk - 1, kCopyChunk},
    {kCopyChunk, kCopyChunk},
    {kCopyChunk + 1, kCopyChunk},
    {3 * kCopyChunk + 17, kCopyChunk},
    {2 * kCopyChunk, 300000},  // short reads, as from a pipe
};

TEST(CopyChunks, CopiesEveryByteInOrder) {
  for (const Sized& c : kSizes) {
    Source source{Pattern(c.size), c.most};
    Target target;
    std::uint64_t copied = 99;
    EXPECT_EQ(sys::CopyChunks(source.Reader(), target.Writer(), copied), 0u) << c.size;
    EXPECT_TRUE(Joined(target.chunks) == source.bytes) << c.size;
    EXPECT_EQ(copied, c.size);
    for (const std::string& chunk : target.chunks) EXPECT_LE(chunk.size(), kCopyChunk);
  }
}

TEST(CopyChunks, AFailedReadOrWriteGivesItsCodeAfterTheChunksBeforeIt) {
  struct Case {
    int readFails;   // the read that fails, or -1
    int writeFails;  // the write that fails, or -1
    unsigned code;
    std::size_t written;  // whole chunks written before
  };
  const Case cases[] = {
      {0, -1, sys::kErrorAccessDenied, 0},
      {2, -1, sys::kErrorIoDevice, 2},
      {-1, 0, sys::kErrorDiskFull, 0},
      {-1, 3, sys::kErrorDiskFull, 3},
  };
  for (const Case& c : cases) {
    Source source{Pattern(4 * kCopyChunk), kCopyChunk, c.readFails, c.code};
    Target target{{}, c.writeFails, c.code};
    std::uint64_t copied = 99;
    EXPECT_EQ(sys::CopyChunks(source.Reader(), target.Writer(), copied), c.code)
        << c.readFails << " " << c.writeFails;
    EXPECT_EQ(copied, c.written * kCopyChunk) << c.readFails << " " << c.writeFails;
    EXPECT_TRUE(Joined(target.chunks) == source.bytes.substr(0, c.written * kCopyChunk));
  }
}

TEST(CopyChunks, ShowsEveryByteInOrderOrTheCodeOfAFailedRead) {
  for (const Sized& c : kSizes) {
    Source source{Pattern(c.size), c.most};
    Shown shown;
    EXPECT_EQ(sys::ShowChunks(source.Reader(), shown.Sink()), 0u) << c.size;
    EXPECT_TRUE(Joined(shown.chunks) == source.bytes) << c.size;
  }
  Source failing{Pattern(3 * kCopyChunk), kCopyChunk, 1, sys::kErrorIoDevice};
  Shown shown;
  EXPECT_EQ(sys::ShowChunks(failing.Reader(), shown.Sink()), sys::kErrorIoDevice);
  EXPECT_TRUE(Joined(shown.chunks) == failing.bytes.substr(0, kCopyChunk));
}

TEST(ReadBeside, ShowsTheSinkEveryByteInOrderOnAThreadBesideTheCaller) {
  std::vector<std::uint64_t> sinkThreads;
  for (const Sized& c : kSizes) {
    Source source{Pattern(c.size), c.most};
    const sys::ChunkReader read = source.Reader();
    Shown shown;
    const sys::ChunkSink sink = shown.Sink();
    sys::ReadBeside beside(read, sink);
    EXPECT_EQ(beside.Finish(c.size), 0u) << c.size;
    EXPECT_TRUE(Joined(shown.chunks) == source.bytes) << c.size;
    for (const std::string& chunk : shown.chunks) EXPECT_LE(chunk.size(), kCopyChunk);
    sinkThreads.insert(sinkThreads.end(), shown.threads.begin(), shown.threads.end());
  }
  // One thread, kept for all the readings of the calling thread.
  ASSERT_FALSE(sinkThreads.empty());
  for (const std::uint64_t thread : sinkThreads) {
    EXPECT_NE(thread, ThreadId());
    EXPECT_EQ(thread, sinkThreads.front());
  }
}

// The point of the reading beside: the caller goes on (copying) while the
// sink works.
TEST(ReadBeside, TheCallerGoesOnWhileTheSinkWorks) {
  Source source{Pattern(3 * kCopyChunk)};
  const sys::ChunkReader read = source.Reader();
  Shown shown;
  const sys::ChunkSink record = shown.Sink();
  const std::uint64_t caller = ThreadId();
  std::atomic<bool> callerWent{false};
  // The sink takes its first chunk only once the caller has done its own
  // work; on the caller's own thread that could never come.
  const sys::ChunkSink sink = [&](std::string_view piece) {
    while (ThreadId() != caller && !callerWent.load()) GiveWay();
    record(piece);
  };
  sys::ReadBeside beside(read, sink);
  callerWent = true;
  EXPECT_EQ(beside.Finish(source.bytes.size()), 0u);
  EXPECT_TRUE(Joined(shown.chunks) == source.bytes);
  for (const std::uint64_t thread : shown.threads) EXPECT_NE(thread, caller);
}

TEST(ReadBeside, FinishTellsAFailedReadingOrOneOfOtherBytes) {
  struct Case {
    int readFails;          // the read that fails, or -1
    std::uint64_t copied;   // what the copy beside says it copied
    unsigned code;
    std::size_t shown;      // whole chunks the sink sees
  };
  const std::uint64_t whole = 3 * kCopyChunk;
  const Case cases[] = {
      {-1, whole, 0, 3},
      {0, whole, sys::kErrorAccessDenied, 0},
      {2, whole, sys::kErrorIoDevice, 2},
      // The file grew or shrank between the two readings.
      {-1, whole - 1, sys::kErrorInvalidData, 3},
      {-1, whole + 1, sys::kErrorInvalidData, 3},
  };
  for (const Case& c : cases) {
    Source source{Pattern(whole), kCopyChunk, c.readFails, c.code};
    const sys::ChunkReader read = source.Reader();
    Shown shown;
    const sys::ChunkSink sink = shown.Sink();
    sys::ReadBeside beside(read, sink);
    EXPECT_EQ(beside.Finish(c.copied), c.code) << c.readFails << " " << c.copied;
    EXPECT_EQ(shown.chunks.size(), c.shown) << c.readFails << " " << c.copied;
    EXPECT_TRUE(Joined(shown.chunks) == source.bytes.substr(0, c.shown * kCopyChunk));
  }
}

TEST(ReadBeside, WhatTheSinkThrowsReachesTheCaller) {
  Source source{Pattern(5 * kCopyChunk)};
  const sys::ChunkReader read = source.Reader();
  int calls = 0;
  const sys::ChunkSink sink = [&calls](std::string_view) {
    if (++calls == 2) throw std::runtime_error("sink");
  };
  {
    sys::ReadBeside beside(read, sink);
    EXPECT_THROW(beside.Finish(source.bytes.size()), std::runtime_error);
  }
  EXPECT_EQ(calls, 2);  // shown nothing more
  // The next reading of the thread goes through as usual.
  Source next{Pattern(kCopyChunk + 5, 2)};
  const sys::ChunkReader nextRead = next.Reader();
  Shown shown;
  const sys::ChunkSink nextSink = shown.Sink();
  sys::ReadBeside again(nextRead, nextSink);
  EXPECT_EQ(again.Finish(next.bytes.size()), 0u);
  EXPECT_TRUE(Joined(shown.chunks) == next.bytes);
}

// Two readings of one thread at once, as a copy made from a callback of
// another would start: each sink sees its own file whole.
TEST(ReadBeside, TwoReadingsAtOnceEachShowTheirOwnFile) {
  Source first{Pattern(3 * kCopyChunk, 1)};
  Source second{Pattern(2 * kCopyChunk + 9, 2)};
  const sys::ChunkReader firstRead = first.Reader(), secondRead = second.Reader();
  Shown firstShown, secondShown;
  const sys::ChunkSink firstSink = firstShown.Sink(), secondSink = secondShown.Sink();
  sys::ReadBeside outer(firstRead, firstSink);
  {
    sys::ReadBeside inner(secondRead, secondSink);
    EXPECT_EQ(inner.Finish(second.bytes.size()), 0u);
  }
  EXPECT_EQ(outer.Finish(first.bytes.size()), 0u);
  EXPECT_TRUE(Joined(firstShown.chunks) == first.bytes);
  EXPECT_TRUE(Joined(secondShown.chunks) == second.bytes);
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

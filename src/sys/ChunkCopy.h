// The copy loop of the file systems: a chunk at a time through buffers of
// the calling thread, each chunk shown to a sink once written. The sink runs
// on a worker thread while the next chunk is read and written, so hashing
// what is copied costs little time of its own.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string_view>

namespace sys {

// Large enough to keep the disk busy, small enough to keep memory flat.
constexpr std::size_t kCopyChunk = 1 << 20;

// Reads at most `size` bytes into `buffer`, setting `got` (0 at the end).
// Returns 0 or the error code.
using ChunkReader = std::function<unsigned(char* buffer, std::size_t size, std::size_t& got)>;
// Writes all `size` bytes at `data`. Returns 0 or the error code.
using ChunkWriter = std::function<unsigned(const char* data, std::size_t size)>;

class ChunkCopy {
 public:
  // `sink` may be empty; else it must outlive the copy. It sees the chunks
  // on another thread, one at a time and in order.
  explicit ChunkCopy(const std::function<void(std::string_view)>& sink);
  // Waits for the sink, which never runs past the copy (an exception it
  // threw is lost here; Finish passes it on).
  ~ChunkCopy();
  ChunkCopy(const ChunkCopy&) = delete;
  ChunkCopy& operator=(const ChunkCopy&) = delete;

  // Copies until `read` finds the end, or reads only when `write` is
  // empty. Returns 0 or the first error code of either; the sink is shown
  // every chunk written before it. The sink may still be at work on the
  // last chunk: Finish waits for it.
  unsigned Run(const ChunkReader& read, const ChunkWriter& write);

  // Returns once the sink has seen every chunk written, throwing what the
  // sink threw.
  void Finish();

 private:
  struct Lane;
  struct Shown {
    ChunkCopy* copy;
    std::string_view piece;
  };
  static void Show(void* shown);
  char* Buffer(int turn);

  const std::function<void(std::string_view)>& sink_;
  Lane* lane_;
  Lane* ownLane_ = nullptr;  // when the thread's lane is taken by a copy in progress
  Shown shown_[2] = {};      // the chunk of each buffer, as the sink is shown it
  std::exception_ptr error_;  // what the sink threw; it is shown nothing more
};

}  // namespace sys

// The copy loop of the file systems, and a second reading beside it where
// the copy is made in the kernel and no chunk passes by: a sink that must
// see every byte copied (a hash) reads the source again on a worker thread
// while the copy is made and put on the disk.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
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
using ChunkSink = std::function<void(std::string_view)>;

// Passes chunks from `read` to `write` until `read` finds the end, through
// the calling thread's copy buffer (one per thread, kept: under Wine each
// fresh megabyte costs a round of page mapping; so neither callback may
// copy on this thread meanwhile). Returns 0 or the first error code;
// `copied` counts the bytes written.
unsigned CopyChunks(const ChunkReader& read, const ChunkWriter& write, std::uint64_t& copied);

// Shows `sink` the chunks `read` gives until the end, in order, through the
// same buffer. Returns 0 or the error code of the reading.
unsigned ShowChunks(const ChunkReader& read, const ChunkSink& sink);

// A file read a second time, through a reader with a position of its own,
// on a worker thread of the calling thread (made when first needed and
// kept: under Wine a new thread costs milliseconds), each chunk shown to a
// sink in order while the caller copies the file. Both readings see the
// same bytes as long as no one writes the file meanwhile, which Windows
// refuses to others while the file is open without FILE_SHARE_WRITE.
class ReadBeside {
 public:
  // Starts reading. `read` and `sink` must outlive the object; the sink
  // must not read files through the file systems meanwhile.
  ReadBeside(const ChunkReader& read, const ChunkSink& sink);
  // Stops the reading and waits for it: the sink never runs past the
  // object. Only Finish reports what went wrong.
  ~ReadBeside();
  ReadBeside(const ReadBeside&) = delete;
  ReadBeside& operator=(const ReadBeside&) = delete;

  // Waits until the sink has seen the whole file. Returns 0, the error code
  // of the reading, or 13 (invalid data) when it read other than the
  // `copied` bytes: the file changed meanwhile. Throws what the sink threw.
  unsigned Finish(std::uint64_t copied);

 private:
  struct Lane;
  static void Run(void* self);

  const ChunkReader& read_;
  const ChunkSink& sink_;
  Lane* lane_;
  std::atomic<bool> stop_{false};
  unsigned code_ = 0;
  std::uint64_t shown_ = 0;   // bytes the sink has seen
  std::exception_ptr error_;  // what the sink threw
};

}  // namespace sys

/*
 * Copies data chunk by chunk through one buffer kept per thread, and can read a source a second
 * time on a worker thread so a sink sees every byte. CopyChunks loops read then write until a read
 * yields zero bytes. ShowChunks reuses that loop with a writer that only hands each chunk to the
 * sink. ReadBeside posts Run to its thread's worker; Run leaves a code, a count or an exception in
 * the object for Finish to report.
 */
#include "sys/ChunkCopy.h"

#include <memory>
#include <utility>

#include "sys/Errors.h"
#include "sys/Worker.h"

namespace sys {
namespace {

char* NewChunk() { return new char[kCopyChunk]; }

}  // namespace

unsigned CopyChunks(const ChunkReader& read, const ChunkWriter& write, std::uint64_t& copied) {
  thread_local const std::unique_ptr<char[]> buffer(NewChunk());
  copied = 0;
  for (;;) {
    std::size_t got = 0;
    if (const unsigned code = read(buffer.get(), kCopyChunk, got)) return code;
    // A zero-byte read ends the copy, so an empty source returns 0 with copied at 0.
    if (got == 0) return 0;
    if (const unsigned code = write(buffer.get(), got)) return code;
    copied += got;
  }
}

unsigned ShowChunks(const ChunkReader& read, const ChunkSink& sink) {
  std::uint64_t shown = 0;
  return CopyChunks(read,
                    [&sink](const char* data, std::size_t size) {
                      sink(std::string_view(data, size));
                      return 0u;
                    },
                    shown);
}

// The worker and its buffer for the readings beside the copies of one
// thread. Two readings at once take turns: the worker runs one job at a
// time.
struct ReadBeside::Lane {
  const std::unique_ptr<char[]> buffer{NewChunk()};
  Worker worker;
};

ReadBeside::ReadBeside(const ChunkReader& read, const ChunkSink& sink)
    : read_(read), sink_(sink) {
  thread_local Lane lane;
  lane_ = &lane;
  lane_->worker.Post(&ReadBeside::Run, this);
}

ReadBeside::~ReadBeside() {
  // Run checks stop_ only between chunks, so a chunk already being read still reaches the sink
  // before Wait returns.
  stop_ = true;
  lane_->worker.Wait();
}

void ReadBeside::Run(void* self) {
  ReadBeside& side = *static_cast<ReadBeside*>(self);
  char* const buffer = side.lane_->buffer.get();
  try {
    while (!side.stop_) {
      std::size_t got = 0;
      side.code_ = side.read_(buffer, kCopyChunk, got);
      if (side.code_ != 0 || got == 0) return;
      side.sink_(std::string_view(buffer, got));
      side.shown_ += got;
    }
  } catch (...) {
    side.error_ = std::current_exception();
  }
}

unsigned ReadBeside::Finish(std::uint64_t copied) {
  lane_->worker.Wait();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  if (code_ != 0) return code_;
  // Example: if the sink saw 1000 bytes but 1024 were copied, the file changed meanwhile.
  return shown_ == copied ? 0u : static_cast<unsigned>(kErrorInvalidData);
}

}  // namespace sys

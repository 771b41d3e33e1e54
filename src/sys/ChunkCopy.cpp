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

// The worker and the two buffers of a thread's copies with a sink beside.
struct CopyBeside::Lane {
  const std::unique_ptr<char[]> buffers[2] = {std::unique_ptr<char[]>(NewChunk()),
                                              std::unique_ptr<char[]>(NewChunk())};
  Worker worker;
  bool taken = false;
};

CopyBeside::CopyBeside(const ChunkSink& sink) : sink_(sink) {
  thread_local Lane lane;
  if (lane.taken) return;
  lane.taken = true;
  lane_ = &lane;
}

CopyBeside::~CopyBeside() {
  if (!lane_) return;
  lane_->worker.Wait();
  lane_->taken = false;
}

void CopyBeside::Show(void* data) {
  const Piece& piece = *static_cast<Piece*>(data);
  CopyBeside& self = *piece.self;
  if (self.error_) return;
  try {
    self.sink_(piece.bytes);
  } catch (...) {
    self.error_ = std::current_exception();
  }
}

unsigned CopyBeside::Copy(const ChunkReader& read, const ChunkWriter& write,
                          std::uint64_t& copied) {
  if (!lane_) {
    return CopyChunks(read,
                      [&](const char* data, std::size_t size) {
                        sink_(std::string_view(data, size));
                        return write(data, size);
                      },
                      copied);
  }
  copied = 0;
  for (int turn = 0;; turn ^= 1) {
    // Posting the chunk before waited for the one before it, which used
    // this buffer.
    char* const buffer = lane_->buffers[turn].get();
    std::size_t got = 0;
    if (const unsigned code = read(buffer, kCopyChunk, got)) return code;
    if (got == 0) return 0;
    pieces_[turn] = Piece{this, std::string_view(buffer, got)};
    lane_->worker.Post(&CopyBeside::Show, &pieces_[turn]);
    if (const unsigned code = write(buffer, got)) return code;
    copied += got;
  }
}

void CopyBeside::Finish() {
  if (lane_) lane_->worker.Wait();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

unsigned ReadBeside::Finish(std::uint64_t copied) {
  lane_->worker.Wait();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  if (code_ != 0) return code_;
  return shown_ == copied ? 0u : static_cast<unsigned>(kErrorInvalidData);
}

}  // namespace sys

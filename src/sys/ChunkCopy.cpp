#include "sys/ChunkCopy.h"

#include <memory>
#include <utility>

#include "sys/Worker.h"

namespace sys {

// Two buffers and a worker for the copies of one thread, made when first
// needed and kept: under Wine each fresh megabyte costs a round of page
// mapping, each new thread milliseconds.
struct ChunkCopy::Lane {
  std::unique_ptr<char[]> buffers[2];
  Worker worker;
  bool busy = false;  // a copy of this thread uses it
};

ChunkCopy::ChunkCopy(const std::function<void(std::string_view)>& sink) : sink_(sink) {
  thread_local Lane lane;
  lane_ = &lane;
  // A copy started while another of this thread is in progress (from one
  // of its callbacks) must not take that one's buffers.
  if (lane_->busy) lane_ = ownLane_ = new Lane;
  lane_->busy = true;
}

ChunkCopy::~ChunkCopy() {
  lane_->worker.Wait();
  lane_->busy = false;
  delete ownLane_;
}

char* ChunkCopy::Buffer(int turn) {
  std::unique_ptr<char[]>& buffer = lane_->buffers[turn];
  if (!buffer) buffer.reset(new char[kCopyChunk]);
  return buffer.get();
}

void ChunkCopy::Show(void* shown) {
  Shown& chunk = *static_cast<Shown*>(shown);
  try {
    chunk.copy->sink_(chunk.piece);
  } catch (...) {
    chunk.copy->error_ = std::current_exception();
  }
}

unsigned ChunkCopy::Run(const ChunkReader& read, const ChunkWriter& write) {
  // The sink works on one buffer while the other is filled; without a sink
  // one buffer does.
  for (int turn = 0;; turn = sink_ ? 1 - turn : 0) {
    // Free: the sink was done with it before the other buffer was posted.
    char* const buffer = Buffer(turn);
    std::size_t got = 0;
    if (const unsigned code = read(buffer, kCopyChunk, got)) return code;
    if (got == 0) return 0;
    if (write) {
      if (const unsigned code = write(buffer, got)) return code;
    }
    if (!sink_) continue;
    Finish();
    shown_[turn] = Shown{this, std::string_view(buffer, got)};
    lane_->worker.Post(&ChunkCopy::Show, &shown_[turn]);
  }
}

void ChunkCopy::Finish() {
  lane_->worker.Wait();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

}  // namespace sys

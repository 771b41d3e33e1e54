// The worker on Win32: a thread of the C runtime, woken through gates of an
// interlocked flag and an event, which Windows XP has (condition variables
// came with Vista). Under Wine every call on an event is a round trip to
// the wineserver, tenths of a millisecond on a busy machine: the flag spares
// it whenever the other side is not asleep.
#include <windows.h>
#include <process.h>

#include "sys/Worker.h"

namespace sys {
namespace {

// A signal from one thread to one other, remembered until taken.
class Gate {
 public:
  Gate() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~Gate() {
    if (event_) CloseHandle(event_);
  }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  bool valid() const { return event_ != nullptr; }

  void Open() {
    // The event only for a taker asleep on it, so each signal of the event
    // wakes exactly one wait.
    if (InterlockedExchange(&state_, kOpen) == kSleeping) SetEvent(event_);
  }

  // Returns once opened, and closes it again.
  void Pass() {
    // A moment of spinning first: the other side is often about to open.
    for (int spin = 0; spin < 100; ++spin) {
      if (state_ == kOpen) break;
      YieldProcessor();
    }
    if (InterlockedCompareExchange(&state_, kSleeping, kShut) != kOpen) {
      WaitForSingleObject(event_, INFINITE);
    }
    InterlockedExchange(&state_, kShut);
  }

 private:
  enum : LONG { kShut, kOpen, kSleeping };
  volatile LONG state_ = kShut;
  HANDLE event_;
};

}  // namespace

struct Worker::Thread {
  Gate posted;  // a job is posted, or none: the end
  Gate done;    // the job posted has finished
  void (*job)(void*) = nullptr;
  void* context = nullptr;

  // Once started, the thread frees its own state at the end: a Worker
  // destroyed while its thread ends (a thread_local) must not wait there
  // for another thread to end, which the loader lock would deadlock.
  static unsigned __stdcall Run(void* self) {
    auto* thread = static_cast<Thread*>(self);
    for (;;) {
      thread->posted.Pass();
      if (!thread->job) break;
      thread->job(thread->context);
      thread->done.Open();
    }
    delete thread;
    return 0;
  }
};

Worker::~Worker() {
  if (!thread_) return;
  Wait();
  thread_->job = nullptr;
  thread_->posted.Open();
}

void Worker::Post(void (*job)(void*), void* context) {
  Wait();
  if (!thread_ && !unavailable_) {
    auto* thread = new Thread;
    HANDLE handle = nullptr;
    if (thread->posted.valid() && thread->done.valid()) {
      handle = reinterpret_cast<HANDLE>(
          _beginthreadex(nullptr, 0, &Thread::Run, thread, 0, nullptr));
    }
    if (handle) {
      CloseHandle(handle);
      thread_ = thread;
    } else {
      delete thread;
      unavailable_ = true;
    }
  }
  if (!thread_) {
    job(context);
    return;
  }
  thread_->job = job;
  thread_->context = context;
  pending_ = true;
  thread_->posted.Open();
}

void Worker::Wait() {
  if (!pending_) return;
  thread_->done.Pass();
  pending_ = false;
}

}  // namespace sys

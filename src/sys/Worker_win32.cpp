// The worker on Win32: a thread of the C runtime woken by events, which
// Windows XP has (condition variables came with Vista).
#include <windows.h>
#include <process.h>

#include "sys/Worker.h"

namespace sys {

struct Worker::Thread {
  HANDLE wake = nullptr;  // a job is posted, or none: the end
  HANDLE done = nullptr;  // the job posted has finished
  void (*job)(void*) = nullptr;
  void* context = nullptr;

  // Once started, the thread frees its own state at the end: a Worker
  // destroyed while its thread ends (a thread_local) must not wait there
  // for another thread to end, which the loader lock would deadlock.
  static unsigned __stdcall Run(void* self) {
    auto* thread = static_cast<Thread*>(self);
    for (;;) {
      WaitForSingleObject(thread->wake, INFINITE);
      if (!thread->job) break;
      thread->job(thread->context);
      SetEvent(thread->done);
    }
    CloseHandle(thread->wake);
    CloseHandle(thread->done);
    delete thread;
    return 0;
  }
};

Worker::~Worker() {
  if (!thread_) return;
  Wait();
  thread_->job = nullptr;
  SetEvent(thread_->wake);
}

void Worker::Post(void (*job)(void*), void* context) {
  Wait();
  if (!thread_ && !unavailable_) {
    auto* thread = new Thread;
    thread->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    thread->done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE handle = nullptr;
    if (thread->wake && thread->done) {
      handle = reinterpret_cast<HANDLE>(
          _beginthreadex(nullptr, 0, &Thread::Run, thread, 0, nullptr));
    }
    if (handle) {
      CloseHandle(handle);
      thread_ = thread;
    } else {
      if (thread->wake) CloseHandle(thread->wake);
      if (thread->done) CloseHandle(thread->done);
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
  SetEvent(thread_->wake);
}

void Worker::Wait() {
  if (!pending_) return;
  WaitForSingleObject(thread_->done, INFINITE);
  pending_ = false;
}

}  // namespace sys

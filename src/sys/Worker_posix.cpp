// The worker on POSIX: a std::thread woken by a condition variable.
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "sys/Worker.h"

namespace sys {

struct Worker::Thread {
  std::mutex mutex;
  std::condition_variable changed;
  void (*job)(void*) = nullptr;
  void* context = nullptr;
  bool posted = false;  // `job` waits to run or runs
  bool end = false;
  // A child made by fork has none of its parent's threads.
  pid_t process = ::getpid();
  std::thread thread;

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return posted || end; });
      if (!posted) return;
      lock.unlock();
      job(context);
      lock.lock();
      posted = false;
      changed.notify_all();
    }
  }
};

Worker::~Worker() {
  // In a child made by fork the thread is not there to end; its state is
  // left as it is.
  if (!thread_ || thread_->process != ::getpid()) return;
  Wait();
  {
    std::lock_guard<std::mutex> lock(thread_->mutex);
    thread_->end = true;
  }
  thread_->changed.notify_all();
  thread_->thread.join();
  delete thread_;
}

void Worker::Post(void (*job)(void*), void* context) {
  Wait();
  if (thread_ && thread_->process != ::getpid()) thread_ = nullptr;  // forked: a new thread
  if (!thread_ && !unavailable_) {
    auto* thread = new Thread;
    try {
      thread->thread = std::thread(&Thread::Run, thread);
      thread_ = thread;
    } catch (const std::system_error&) {
      delete thread;
      unavailable_ = true;
    }
  }
  if (!thread_) {
    job(context);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(thread_->mutex);
    thread_->job = job;
    thread_->context = context;
    thread_->posted = true;
  }
  pending_ = true;
  thread_->changed.notify_all();
}

void Worker::Wait() {
  if (!pending_) return;
  std::unique_lock<std::mutex> lock(thread_->mutex);
  thread_->changed.wait(lock, [this] { return !thread_->posted; });
  pending_ = false;
}

}  // namespace sys

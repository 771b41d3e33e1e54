// A thread beside the caller's that runs the jobs posted to it one at a
// time, in order: work such as hashing a file goes on while the caller
// copies it.
#pragma once

namespace sys {

class Worker {
 public:
  Worker() = default;
  // Waits for the job posted, then lets the thread end.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Runs job(context) on the worker's thread once the job posted before has
  // finished. The thread is made for the first job and kept: under Wine a
  // new thread costs milliseconds. Where none can be made, the job runs
  // here and now.
  void Post(void (*job)(void*), void* context);

  // Returns once the job posted has finished; at once when none is pending.
  void Wait();

 private:
  struct Thread;
  Thread* thread_ = nullptr;  // null until the first job, or when none can be made
  bool unavailable_ = false;  // making the thread failed: jobs run on the caller's
  bool pending_ = false;      // a job was posted and not yet waited for
};

}  // namespace sys

/*
 * Runs the work on a detached thread and waits on a condition variable until the work ends or the
 * limit passes, whichever comes first.
 */
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "sys/TimeLimit.h"

namespace sys {

bool RunWithin(unsigned limitMs, std::function<void()> work) {
  // Shared with the thread, which may outlive this call.
  struct State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
  };
  auto state = std::make_shared<State>();
  std::thread([state, work = std::move(work)] {
    try {
      work();
    } catch (...) {
    }
    // done is set under the lock so that the waiter cannot miss it between checking and sleeping.
    const std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
    state->ended.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(state->mutex);
  // The predicate covers spurious wake-ups and work that ends before the wait starts; a limit of 0
  // only checks done.
  return state->ended.wait_for(lock, std::chrono::milliseconds(limitMs),
                               [&] { return state->done; });
}

}  // namespace sys

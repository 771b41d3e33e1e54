/*
 * Runs the work on a thread started with _beginthreadex and waits on the thread's handle until the
 * limit.
 */
#include <windows.h>

#include <process.h>

#include "sys/TimeLimit.h"

namespace sys {
namespace {

unsigned __stdcall RunWork(void* arg) {
  auto* work = static_cast<std::function<void()>*>(arg);
  try {
    (*work)();
  } catch (...) {
  }
  // The thread frees the work itself, because it may still be running after RunWithin has
  // returned.
  delete work;
  return 0;
}

}  // namespace

bool RunWithin(unsigned limitMs, std::function<void()> work) {
  auto* owned = new std::function<void()>(std::move(work));
  const auto thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunWork, owned, 0, nullptr));
  if (!thread) {
    // No thread could be started, so the work runs here without a limit.
    RunWork(owned);
    return true;
  }
  const bool ended = WaitForSingleObject(thread, limitMs) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return ended;
}

}  // namespace sys

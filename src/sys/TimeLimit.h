// Work that must not hold its caller for long, such as looking at drives
// that may not answer (a network drive offline, a hung mount).
#pragma once

#include <functional>

namespace sys {

// Runs `work` on a thread of its own and waits for it at most `limitMs`.
// True when it ended in time (also by an error, which is dropped). Otherwise
// the thread is left to end by itself: `work` must own what it uses, or use
// only what lives as long as the process, and the caller must not look at
// what it would have found.
bool RunWithin(unsigned limitMs, std::function<void()> work);

}  // namespace sys

#include "sys/Wine.h"

namespace sys::wine {

// A POSIX build runs on Linux itself, never under Wine.
Host SystemHost() { return {}; }

}  // namespace sys::wine

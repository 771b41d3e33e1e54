// The programs that are running, and the environment the wizard started
// with: what it needs to tell whether the game is running and where Windows
// keeps a user's files.
#pragma once

#include <string>
#include <vector>

namespace sys {

// Full paths of the program files of the running processes that this
// program may look at, backslash-separated, in no particular order.
// Processes whose program cannot be found out are left out.
std::vector<std::string> RunningPrograms();

// The value of an environment variable; empty when it is not set.
std::string EnvironmentVariable(const std::string& name);

}  // namespace sys

// "Did you mean ...": the package files a name of setup.ini that is not in
// the package most likely meant.
#pragma once

#include <string>
#include <vector>

namespace check {

struct NearMiss {
  std::string file;  // a package file as spelt on disk, backslashes
  const char* why;   // how its name differs, for authors
};

// Files whose name differs from `wanted` (a package path, backslashes) only
// by a doubled extension, a blank or dot at its end, letter case, or the
// other texture extension (.tga/.bmp), in the same folder; or files of the
// same name in another folder. In the order of `files`, at most three.
std::vector<NearMiss> FindNearMisses(const std::string& wanted,
                                     const std::vector<std::string>& files);

// `; did you mean "a" (why) or "b" (why)?` for a message; empty for none.
std::string DidYouMean(const std::vector<NearMiss>& misses);

}  // namespace check

// Small helpers of the package and text tests and the fuzzers.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// The package folder the tests read from.
inline const std::string kPackage = "C:\\Mods\\Roadster\\";

// A literal with the NUL bytes inside it.
template <std::size_t N>
std::string Raw(const char (&text)[N]) {
  return std::string(text, N - 1);
}

}  // namespace test_support

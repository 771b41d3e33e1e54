// Chooses the ANSI code page for one test and gives the system's back after it.
#pragma once

#include "sys/TextFile.h"

namespace test_support {

class CodePage {
 public:
  explicit CodePage(unsigned codePage) { sys::SetAnsiCodePage(codePage); }
  ~CodePage() { sys::SetAnsiCodePage(0); }
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;
};

}  // namespace test_support

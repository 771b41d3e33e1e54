// Without Windows there is no system code page to ask: package texts come
// from Windows authors, most of them on Western systems.
#include "sys/Text.h"
#include "sys/TextFile.h"

namespace sys {

unsigned SystemAnsiCodePage() { return 1252; }

std::string DecodeCodePage(std::string_view bytes, unsigned codePage) {
  return codePage == 1250 ? Cp1250ToUtf8(bytes) : Cp1252ToUtf8(bytes);
}

}  // namespace sys

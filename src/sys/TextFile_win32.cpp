// 8-bit text as every other 8-bit program on the player's Windows reads it,
// double-byte code pages included.
#include <windows.h>

#include <algorithm>
#include <climits>

#include "sys/Text.h"
#include "sys/TextFile.h"

namespace sys {

unsigned SystemAnsiCodePage() { return GetACP(); }

std::string DecodeCodePage(std::string_view bytes, unsigned codePage) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
  const int size = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  // A code page this Windows does not know: the Western one is the best guess.
  if (size <= 0) return Cp1252ToUtf8(bytes);
  std::u16string wide(static_cast<std::size_t>(size), u'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(&wide[0]),
                      size);
  return Utf16ToUtf8(wide);
}

}  // namespace sys

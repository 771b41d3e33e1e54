// How the tools that drive the wizard from outside match a window's text: as
// shown, or without a shortcut's '&'.
#pragma once

#include <cstddef>
#include <string>

inline bool SameText(const std::wstring& shown, const std::wstring& wanted) {
  if (shown == wanted) return true;
  std::wstring plain;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == L'&' && i + 1 < shown.size()) ++i;
    plain += shown[i];
  }
  return plain == wanted;
}

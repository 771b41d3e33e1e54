#include "widgets/Contrast.h"

#include <algorithm>

namespace widgets {

std::uint32_t StripColour(std::uint32_t designGrey, const SystemColours& system) {
  constexpr int kWhite = 255, kSilver = 192;
  const int grey = std::clamp(static_cast<int>(designGrey & 0xFF), kSilver, kWhite);
  const int along = kWhite - grey;  // 0 at white .. 63 at silver
  std::uint32_t colour = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int from = static_cast<int>((system.window >> shift) & 0xFF);
    const int to = static_cast<int>((system.face >> shift) & 0xFF);
    // from + (to - from) * along / 63, rounded half up, in whole numbers
    const int sum = from * (kWhite - kSilver - along) + to * along;
    const int channel = (2 * sum + (kWhite - kSilver)) / (2 * (kWhite - kSilver));
    colour |= static_cast<std::uint32_t>(channel) << shift;
  }
  return colour;
}

}  // namespace widgets

// Colours in a high-contrast scheme: what the design paints in its own
// colours takes the system's instead, so that the player's scheme holds for
// the whole window. In the normal scheme the design's colours stay.
#pragma once

#include <cstdint>

namespace widgets {

// The system colours the design's colours are mapped onto (0x00BBGGRR).
struct SystemColours {
  std::uint32_t window;  // a window's face (where the design has white)
  std::uint32_t face;    // a dialog's face (where the design has silver)
  std::uint32_t link;    // a hyperlink's text
};

// A grey of the strip, from white (255) to silver (192), as it shows in a
// high-contrast scheme: the same share of the way from the window colour to
// the face colour, each channel rounded. Greys lighter than silver's 192
// count as white's end, darker ones as silver's.
std::uint32_t StripColour(std::uint32_t designGrey, const SystemColours& system);

}  // namespace widgets

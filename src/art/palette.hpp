#pragma once
// The eleven colours of one bear. The fur colours derive from a pair of base colours, so the
// little bear is the big bear lightened throughout; the face colours are shared.

#include "pen/colour.hpp"

namespace art {

struct Palette {
  pen::Colour fur_main, fur_glow, fur_shade, fur_soft, inner_ear, fur_dark, fur_pale;
  pen::Colour ink, blush, mouth_red, white;
  bool little = false;
  friend constexpr bool operator==(const Palette&, const Palette&) = default;
};

// The palette of the little bear when `little`, else of the big bear; every colour within 0..1.
Palette palette_for(bool little);

}  // namespace art

/*
 * Decodes raw property bytes into numbers, then judges from one window's readings whether it is
 * listed and with what frame, layer and opacity. The caller runs items_of on each property,
 * gathers the results in WindowReadings and passes them to shown_window; no state is kept between
 * calls.
 */
#include "linux/linux_shown_window.hpp"

#include <algorithm>
#include <cstring>

namespace linux_desktop {

namespace {

// The stacking layers a window is given, in the window server's numbers: ordinary windows 0,
// windows kept above the others 3 (floating), panels 20 (docks).
constexpr double kFloatingLayer = 3;
constexpr double kDockLayer = 20;

bool holds(const std::vector<long>& values, long atom) {
  return std::find(values.begin(), values.end(), atom) != values.end();
}

}  // namespace

std::vector<long> items_of(const PropertyValue& value, std::uint32_t type) {
  std::vector<long> values;
  if (value.type != type || value.format != 32) return values;
  values.reserve(value.bytes.size() / 4);
  for (std::size_t at = 0; at + 4 <= value.bytes.size(); at += 4) {
    std::uint32_t item = 0;
    // Copied rather than cast, since the bytes need not be aligned for a 32-bit read.
    std::memcpy(&item, value.bytes.data() + at, 4);
    values.push_back(static_cast<long>(item));
  }
  return values;
}

std::optional<ShownWindow> shown_window(const WindowReadings& r, std::optional<long> current,
                                        const ShownAtoms& atoms) {
  // 0xFFFFFFFF is every desktop.
  const bool on_desktop = !current || !r.desktop || *r.desktop == *current ||
                          (static_cast<unsigned long>(*r.desktop) & 0xFFFFFFFFul) == 0xFFFFFFFFul;
  if (holds(r.states, atoms.hidden) || holds(r.types, atoms.desktop_type) || !on_desktop) {
    return std::nullopt;
  }
  if (!r.viewable || !r.place) return std::nullopt;
  ShownWindow shown;
  shown.frame = with_frame(*r.place, r.extents);
  // A dock that is also kept above gets 20, not 3: the type is tested first.
  shown.layer = holds(r.types, atoms.dock_type) ? kDockLayer
                : holds(r.states, atoms.above)  ? kFloatingLayer
                                                : 0.0;
  // The mask keeps the result within 0 to 1 even for a negative long: 0x80000000 gives about 0.5.
  // Without the property the window is opaque.
  shown.alpha = r.opacity
                    ? static_cast<double>(static_cast<unsigned long>(*r.opacity) & 0xFFFFFFFFul) /
                          0xFFFFFFFFul
                    : 1.0;
  return shown;
}

}  // namespace linux_desktop

// One window's properties as a window manager, or any other client, could have set them: each
// reading is a property's type, format and value bytes, taken from the input in turn.

#include <cstddef>
#include <cstdint>
#include <span>

#include "linux/linux_shown_window.hpp"

namespace {

using linux_desktop::PropertyValue;

// Atom numbers as a server might give them; the input may name them too.
constexpr std::uint32_t kAtom = 4, kCardinal = 6;
const linux_desktop::ShownAtoms kAtoms{
    .hidden = 300, .desktop_type = 301, .dock_type = 302, .above = 303};

// Takes one property from the front of `in`: a type byte (its low bit: ATOM or CARDINAL, the
// rest kept as the type when high), a format byte, a length byte and that many value bytes.
PropertyValue next(std::span<const std::uint8_t>& in) {
  if (in.size() < 3) return {};
  PropertyValue value;
  value.type = (in[0] & 0x80) ? in[0] : (in[0] & 1) ? kCardinal : kAtom;
  value.format = in[1];
  const std::size_t length = std::min<std::size_t>(in[2], in.size() - 3);
  value.bytes = in.subspan(3, length);
  in = in.subspan(3 + length);
  return value;
}

std::optional<long> first(const std::vector<long>& items) {
  if (items.empty()) return std::nullopt;
  return items.front();
}

std::int32_t int_of(std::span<const std::uint8_t> bytes) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) v |= std::uint32_t{bytes[i]} << (8 * i);
  return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> in(data, size);
  linux_desktop::WindowReadings r;
  r.states = linux_desktop::items_of(next(in), kAtom);
  r.types = linux_desktop::items_of(next(in), kAtom);
  r.desktop = first(linux_desktop::items_of(next(in), kCardinal));
  r.extents = linux_desktop::items_of(next(in), kCardinal);
  r.opacity = first(linux_desktop::items_of(next(in), kCardinal));
  const std::optional<long> current = first(linux_desktop::items_of(next(in), kCardinal));
  // Where the server says the window is: 16-bit corner and size, as its replies carry them.
  if (in.size() >= 9) {
    r.viewable = in[0] & 1;
    const auto i16 = [&](std::size_t at) {
      return static_cast<std::int16_t>(in[at] | (in[at + 1] << 8));
    };
    r.place = linux_desktop::PixelRect{i16(1), i16(3), static_cast<std::uint16_t>(i16(5)),
                                       static_cast<std::uint16_t>(i16(7))};
    in = in.subspan(9);
  }
  const std::optional<linux_desktop::ShownWindow> shown =
      linux_desktop::shown_window(r, current, kAtoms);
  if (shown) {
    const linux_desktop::Origin origin{
        .left = 0, .top = 0, .height = 1080, .scale = 1.0 + (int_of(in) & 3)};
    (void)linux_desktop::to_window_server(origin, shown->frame.x, shown->frame.y);
    if (!(shown->alpha >= 0 && shown->alpha <= 1)) __builtin_trap();
  }
  return 0;
}

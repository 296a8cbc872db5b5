/*
 * Packs and unpacks the headers of IPC messages, and flattens a layout tree given as JSON into a
 * list of windows. sway_windows parses the text and starts collect at the root; collect goes down
 * the tree and puts each visible window in one of three lists held by Found. The lists are kept
 * apart until the walk ends because the tree's order is not the stacking order; joining them
 * afterwards gives front to back.
 */
#include "wayland/sway_tree.hpp"

#include <cstring>
#include <nlohmann/json.hpp>

namespace wayland_desktop {

namespace {

constexpr std::string_view kMagic = "i3-ipc";

using Json = nlohmann::json;

std::optional<double> number(const Json& node, const char* key) {
  const auto it = node.find(key);
  if (it == node.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// An empty string counts as absent, so collect goes on to its next choice for the owner's name.
std::optional<std::string> text(const Json& node, const char* key) {
  const auto it = node.find(key);
  if (it == node.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return it->get<std::string>();
}

bool flag(const Json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_boolean() && it->get<bool>();
}

struct Found {
  std::vector<shell::WindowEntry> full_screen, floating, tiled;
  std::vector<std::int32_t> inhibiting;
};

// A window is a node with a process; containers and workspaces have none.
void collect(const Json& node, bool floating, shell::Point origin, Found& found, int depth) {
  // The depth limit bounds the recursion on a deeply nested answer: nodes at depth 0 to 64 are
  // read, deeper ones dropped.
  if (!node.is_object() || depth > 64) return;
  const std::optional<double> pid = number(node, "pid");
  // A node that fails this test still has its children visited below.
  if (pid && flag(node, "visible")) {
    shell::WindowEntry w;
    w.layer = 0;
    w.owner_pid = *pid;
    w.alpha = 1;
    w.number = number(node, "id");
    if (const auto rect = node.find("rect"); rect != node.end() && rect->is_object()) {
      const auto x = number(*rect, "x"), y = number(*rect, "y");
      const auto width = number(*rect, "width"), height = number(*rect, "height");
      // Bounds are taken all four or not at all. With origin (1920, 0), a rect at x 2000 gives x
      // 80.
      if (x && y && width && height) {
        w.x = *x - origin.x;
        w.y = *y - origin.y;
        w.width = *width;
        w.height = *height;
      }
    }
    w.owner = text(node, "app_id");
    if (!w.owner) {
      if (const auto props = node.find("window_properties");
          props != node.end() && props->is_object()) {
        w.owner = text(*props, "class");
      }
    }
    if (!w.owner) w.owner = text(node, "name");
    // A process with two inhibiting windows is listed twice.
    if (flag(node, "inhibit_idle")) found.inhibiting.push_back(static_cast<std::int32_t>(*pid));
    // Full screen wins over floating, and a missing mode counts as 0.
    const bool full = number(node, "fullscreen_mode").value_or(0) > 0;
    (full ? found.full_screen : floating ? found.floating : found.tiled).push_back(std::move(w));
  }
  if (const auto nodes = node.find("nodes"); nodes != node.end() && nodes->is_array()) {
    for (const Json& child : *nodes) collect(child, floating, origin, found, depth + 1);
  }
  if (const auto nodes = node.find("floating_nodes"); nodes != node.end() && nodes->is_array()) {
    // Everything below a floating node stays floating, since the plain recursion above passes the
    // flag on.
    for (const Json& child : *nodes) collect(child, true, origin, found, depth + 1);
  }
}

}  // namespace

std::string ipc_message(std::uint32_t type, std::string_view payload) {
  std::string bytes(kMagic);
  // The length leaves out the header: an empty payload gives 14 bytes with length 0.
  const auto length = static_cast<std::uint32_t>(payload.size());
  char word[4];
  std::memcpy(word, &length, 4);
  bytes.append(word, 4);
  std::memcpy(word, &type, 4);
  bytes.append(word, 4);
  bytes.append(payload);
  return bytes;
}

std::optional<IpcHeader> ipc_header(std::string_view bytes) {
  // The size test comes first so that both copies below stay inside the bytes: 6 + 4 + 4 = 14.
  if (bytes.size() < kIpcHeader || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  IpcHeader header;
  std::memcpy(&header.length, bytes.data() + kMagic.size(), 4);
  std::memcpy(&header.type, bytes.data() + kMagic.size() + 4, 4);
  return header;
}

std::optional<SwayWindows> sway_windows(std::string_view json, shell::Point origin) {
  // With false as the last argument, malformed text gives a discarded value instead of an
  // exception.
  const Json tree = Json::parse(json, nullptr, false);
  if (tree.is_discarded() || !tree.is_object()) return std::nullopt;
  Found found;
  collect(tree, false, origin, found, 0);
  SwayWindows out;
  out.windows = std::move(found.full_screen);
  // Floating windows later in the list are drawn over the earlier ones.
  out.windows.insert(out.windows.end(), found.floating.rbegin(), found.floating.rend());
  out.windows.insert(out.windows.end(), found.tiled.begin(), found.tiled.end());
  out.inhibiting = std::move(found.inhibiting);
  return out;
}

}  // namespace wayland_desktop

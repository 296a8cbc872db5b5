/*
 * Turns the X server's answers on monitors, reserved edges, work area, root size and display power
 * into plain values. The functions keep no state between calls, so each call asks the server
 * afresh. What the server does not tell comes back as an empty optional, an empty list or a
 * default value. Memory that Xlib hands out is copied from and freed before the function returns.
 */
#include "linux/linux_screens.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/dpms.h>

#include "linux/linux_xprops.hpp"

namespace linux_desktop {

namespace {

// The length of 256 counts 32-bit units, so at most 1024 bytes are read. Only format 8 is parsed,
// since only then does `count` count bytes.
std::optional<std::string> output_edid_name(Display* display, RROutput output) {
  unsigned char* data = nullptr;
  int format = 0;
  unsigned long count = 0, after = 0;
  Atom type = None;
  if (XRRGetOutputProperty(display, output, atom(display, "EDID"), 0, 256, False, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success) {
    return std::nullopt;
  }
  std::optional<std::string> name;
  if (data && format == 8) name = edid_name({data, count});
  if (data) XFree(data);
  return name;
}

// A zero atom gives an empty string without a request, as the server would answer it with an
// error.
std::string atom_name(Display* display, Atom name) {
  char* text = name ? XGetAtomName(display, name) : nullptr;
  std::string result = text ? text : "";
  if (text) XFree(text);
  return result;
}

}  // namespace

std::optional<std::vector<Monitor>> read_monitors(Display* display, Window root) {
  int event = 0, error = 0, major = 0, minor = 0;
  // Monitors came with RandR 1.5; before it the server's only answer is the root window.
  if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
      major * 100 + minor < 105) {
    // RandR 1.4 gives 104 and ends here; 1.5 gives 105 and goes on.
    return std::nullopt;
  }
  ErrorTrap trap(display);
  int count = 0;
  // True asks for active monitors only. If the count is not positive, the loop is skipped and the
  // result is an empty list, not `nullopt`.
  XRRMonitorInfo* infos = XRRGetMonitors(display, root, True, &count);
  // The "Current" call takes the configuration the server already holds, without the slow hardware
  // probe of the plain one.
  XRRScreenResources* resources = count > 0 ? XRRGetScreenResourcesCurrent(display, root) : nullptr;
  std::vector<Monitor> monitors;
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = infos[i];
    Monitor monitor;
    monitor.frame = {m.x, m.y, m.width, m.height};
    monitor.primary = m.primary != 0;
    // A monitor spanning several outputs takes its number, name and model from the first.
    if (m.noutput > 0) {
      const RROutput output = m.outputs[0];
      monitor.number = static_cast<std::uint32_t>(output);
      XRROutputInfo* info = resources ? XRRGetOutputInfo(display, resources, output) : nullptr;
      if (info) {
        monitor.output = info->name;
        XRRFreeOutputInfo(info);
      }
      monitor.model = output_edid_name(display, output);
    } else {
      // A monitor made up of no output (set by hand) has only its name to go by.
      monitor.number = static_cast<std::uint32_t>(m.name);
    }
    // Also reached when the output's info could not be had.
    if (monitor.output.empty()) monitor.output = atom_name(display, m.name);
    monitors.push_back(std::move(monitor));
  }
  if (resources) XRRFreeScreenResources(resources);
  // Freed only after the loop, because `m` and its `outputs` point into this memory.
  if (infos) XRRFreeMonitors(infos);
  return monitors;
}

std::vector<Strut> read_struts(Display* display, Window root) {
  ErrorTrap trap(display);
  const PixelRect r = read_root(display, root);
  const Atom partial = atom(display, "_NET_WM_STRUT_PARTIAL");
  const Atom plain = atom(display, "_NET_WM_STRUT");
  std::vector<Strut> struts;
  for (const long window : longs(display, root, atom(display, "_NET_CLIENT_LIST"), XA_WINDOW)) {
    const Window w = static_cast<Window>(window);
    std::vector<long> values = longs(display, w, partial, XA_CARDINAL);
    // The older property is read only when the partial one gives no values.
    if (values.empty()) values = longs(display, w, plain, XA_CARDINAL);
    if (auto strut = strut_from(values, r.width, r.height)) struts.push_back(*strut);
  }
  return struts;
}

std::optional<PixelRect> read_work_area(Display* display, Window root) {
  ErrorTrap trap(display);
  const std::vector<long> area = longs(display, root, atom(display, "_NET_WORKAREA"), XA_CARDINAL);
  const long desktop =
      first_long(display, root, atom(display, "_NET_CURRENT_DESKTOP"), XA_CARDINAL).value_or(0);
  // Each desktop has four values: desktop 2 starts at index 8 and needs at least 12 in the list.
  const auto at = static_cast<std::size_t>(desktop) * 4;
  if (desktop < 0 || area.size() < at + 4) return std::nullopt;
  return PixelRect{static_cast<int>(area[at]), static_cast<int>(area[at + 1]),
                   static_cast<int>(area[at + 2]), static_cast<int>(area[at + 3])};
}

PixelRect read_root(Display* display, Window root) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, root, &attributes)) return {};
  return {0, 0, attributes.width, attributes.height};
}

DpmsReading read_dpms(Display* display) {
  DpmsReading dpms;
  int event_base = 0, error_base = 0;
  if (!DPMSQueryExtension(display, &event_base, &error_base)) return dpms;
  dpms.present = true;
  dpms.capable = DPMSCapable(display) != 0;
  if (!dpms.capable) return dpms;
  CARD16 level = 0;
  BOOL enabled = False;
  if (DPMSInfo(display, &level, &enabled)) {
    dpms.enabled = enabled != 0;
    // Any level other than the three named, off included, reads as 3.
    dpms.level = level == DPMSModeOn        ? 0
                 : level == DPMSModeStandby ? 1
                 : level == DPMSModeSuspend ? 2
                                            : 3;
  }
  return dpms;
}

}  // namespace linux_desktop

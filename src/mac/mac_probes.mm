// Raw readings of the Mac's input, windows and power assertions, handed over as they come: the
// shell decides what counts.

#include <IOKit/pwr_mgt/IOPMLib.h>
#include <unistd.h>

#include "mac/mac_platform.h"

namespace mac {

namespace {

CGEventSourceStateID source_state(shell::EventSource source) {
  switch (source) {
    case shell::EventSource::HidSystem:
      return kCGEventSourceStateHIDSystemState;
    case shell::EventSource::CombinedSession:
      return kCGEventSourceStateCombinedSessionState;
  }
  return kCGEventSourceStateCombinedSessionState;
}

id value_for(NSDictionary* dictionary, CFStringRef key) {
  return dictionary[(__bridge NSString*)key];
}

shell::WindowEntry window_entry(NSDictionary* description) {
  shell::WindowEntry entry{
      .layer = number_value(value_for(description, kCGWindowLayer)),
      .owner_pid = number_value(value_for(description, kCGWindowOwnerPID)),
      .alpha = number_value(value_for(description, kCGWindowAlpha)),
      .number = number_value(value_for(description, kCGWindowNumber)),
      .owner = text_value(value_for(description, kCGWindowOwnerName)),
  };
  id bounds = value_for(description, kCGWindowBounds);
  if ([bounds isKindOfClass:[NSDictionary class]]) {
    NSDictionary* box = bounds;
    const auto x = number_value(box[@"X"]), y = number_value(box[@"Y"]);
    const auto width = number_value(box[@"Width"]), height = number_value(box[@"Height"]);
    if (x && y && width && height) {
      entry.x = x;
      entry.y = y;
      entry.width = width;
      entry.height = height;
    }
  }
  return entry;
}

}  // namespace

double MacPlatform::seconds_since(shell::EventSource source, shell::EventType type) {
  return CGEventSourceSecondsSinceLastEventType(source_state(source),
                                                static_cast<CGEventType>(type));
}

std::vector<shell::WindowEntry> MacPlatform::window_list() {
  NSArray* descriptions = CFBridgingRelease(CGWindowListCopyWindowInfo(
      kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements, kCGNullWindowID));
  std::vector<shell::WindowEntry> list;
  for (id description in descriptions) {
    if ([description isKindOfClass:[NSDictionary class]]) list.push_back(window_entry(description));
  }
  return list;
}

std::int32_t MacPlatform::own_pid() { return getpid(); }

std::optional<std::int32_t> MacPlatform::frontmost_pid() {
  NSRunningApplication* app = [[NSWorkspace sharedWorkspace] frontmostApplication];
  if (app == nil) return std::nullopt;
  return [app processIdentifier];
}

std::vector<shell::AssertionEntry> MacPlatform::power_assertions() {
  CFDictionaryRef raw = nullptr;
  const IOReturn result = IOPMCopyAssertionsByProcess(&raw);
  NSDictionary* by_process = raw != nullptr ? CFBridgingRelease(raw) : nil;
  if (result != kIOReturnSuccess || by_process == nil) return {};
  std::vector<shell::AssertionEntry> list;
  for (id pid in [by_process allKeys]) {
    if (![pid isKindOfClass:[NSNumber class]]) continue;
    id assertions = by_process[pid];
    if (![assertions isKindOfClass:[NSArray class]]) continue;
    for (id assertion in (NSArray*)assertions) {
      if (![assertion isKindOfClass:[NSDictionary class]]) continue;
      NSDictionary* description = assertion;
      list.push_back({.pid = [(NSNumber*)pid intValue],
                      .type = text_value(description[@"AssertType"]),
                      .process_name = text_value(description[@"Process Name"])});
    }
  }
  return list;
}

}  // namespace mac

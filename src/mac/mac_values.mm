// Plain conversions between Foundation values and the shell's, and the backend's way to stop.

#include <cstdio>
#include <cstdlib>

#include "mac/mac_values.h"

namespace mac {

void stop(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::fflush(stderr);
  std::abort();
}

NSString* ns_string(std::string_view text) {
  NSString* string = [[NSString alloc] initWithBytes:text.data()
                                              length:text.size()
                                            encoding:NSUTF8StringEncoding];
  return string != nil ? string : @"";
}

std::string utf8(NSString* text) {
  const char* bytes = text != nil ? [text UTF8String] : nullptr;
  return bytes != nullptr ? std::string(bytes) : std::string();
}

std::optional<double> number_value(id value) {
  if (![value isKindOfClass:[NSNumber class]]) return std::nullopt;
  return [(NSNumber*)value doubleValue];
}

std::optional<std::string> text_value(id value) {
  if (![value isKindOfClass:[NSString class]]) return std::nullopt;
  return utf8((NSString*)value);
}

NSRect ns_rect(const shell::Rect& rect) {
  return NSMakeRect(rect.x, rect.y, rect.width, rect.height);
}

shell::Rect shell_rect(NSRect rect) {
  return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

}  // namespace mac

#pragma once
// Small pieces every part of the macOS backend uses: stopping on a broken invariant, owning Core
// Foundation references, and turning Foundation values into the shell's.

#import <CoreGraphics/CoreGraphics.h>
#import <Foundation/Foundation.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/platform.hpp"

namespace mac {

// Prints `what` (a short name of the failed invariant) to standard error and aborts.
[[noreturn]] void stop(const char* what);

// Owns one Core Foundation reference and releases it with `CFRelease`.
template <class Ref>
class CfOwned {
 public:
  CfOwned() = default;
  explicit CfOwned(Ref ref) : ref_(ref) {}
  CfOwned(CfOwned&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
  CfOwned& operator=(CfOwned&& other) noexcept {
    if (this != &other) reset(std::exchange(other.ref_, nullptr));
    return *this;
  }
  CfOwned(const CfOwned&) = delete;
  CfOwned& operator=(const CfOwned&) = delete;
  ~CfOwned() { reset(); }

  Ref get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  void reset(Ref ref = nullptr) {
    if (ref_ != nullptr) CFRelease(ref_);
    ref_ = ref;
  }

 private:
  Ref ref_ = nullptr;
};

// Text from the shell as a string; invalid UTF-8 gives the empty string.
NSString* ns_string(std::string_view text);
// A string's UTF-8 bytes; nil gives the empty text.
std::string utf8(NSString* text);
// The value when it is a number, as a 64-bit float.
std::optional<double> number_value(id value);
// The value when it is a string, as UTF-8.
std::optional<std::string> text_value(id value);

NSRect ns_rect(const shell::Rect& rect);
shell::Rect shell_rect(NSRect rect);

}  // namespace mac

#include "linux/answers.hpp"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>

namespace linux_desktop {

namespace {

// Reads the answer to one request the server has answered, or waits for it; true when it was
// no error.
bool no_error(xcb_connection_t* c, Request request) {
  xcb_generic_error_t* error = xcb_request_check(c, xcb_void_cookie_t{request});
  std::free(error);
  return error == nullptr;
}

}  // namespace

std::optional<bool> answered(XDisplay* display, std::span<const Request> requests) {
  if (requests.empty()) return true;
  xcb_connection_t* c = XGetXCBConnection(display);
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  // Reads what has come without blocking; the answer to the last request means the server has
  // answered every one before it, whose answers are then read without a round trip.
  if (!xcb_poll_for_reply(c, requests.back(), &reply, &error)) return std::nullopt;
  std::free(reply);
  bool ok = error == nullptr;
  std::free(error);
  for (const Request request : requests.first(requests.size() - 1)) {
    ok = no_error(c, request) && ok;
  }
  return ok;
}

bool accepted(XDisplay* display, std::span<const Request> requests) {
  xcb_connection_t* c = XGetXCBConnection(display);
  bool ok = true;
  for (const Request request : requests) ok = no_error(c, request) && ok;
  return ok;
}

void forget(XDisplay* display, std::span<const Request> requests) {
  xcb_connection_t* c = XGetXCBConnection(display);
  for (const Request request : requests) xcb_discard_reply(c, request);
}

}  // namespace linux_desktop

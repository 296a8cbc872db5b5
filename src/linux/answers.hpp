#pragma once
// Whether the X server accepted requests that may be refused, learnt without a round trip. A
// server short of memory refuses a new pixmap or picture; waiting for its answer after each one
// would hold the frame until it has read every upload queued before, so the requests are sent
// checked (their errors come back to the sender, not to the toolkit, which would end the
// program) and their answers read later, once the server has answered something sent after
// them. Until then whatever uses what they made must itself ignore errors.

#include <cstdint>
#include <optional>
#include <span>

#include "linux/linux_xtypes.hpp"

namespace linux_desktop {

// The sequence number of a checked request sent with XCB on an Xlib display.
using Request = std::uint32_t;

// Whether the server accepted all of `requests` (sent in that order): nothing while it has not
// yet answered the last of them, without waiting or asking; once it has, their answers are read
// and let go.
std::optional<bool> answered(XDisplay* display, std::span<const Request> requests);

// The same, waiting for the server's answers (a round trip when they have not come yet).
bool accepted(XDisplay* display, std::span<const Request> requests);

// Lets the answers to `requests` go unread, whenever they come.
void forget(XDisplay* display, std::span<const Request> requests);

}  // namespace linux_desktop

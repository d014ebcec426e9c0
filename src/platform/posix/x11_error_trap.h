// Xlib has one error handler per process, and its default one ends the
// process. TX11ErrorTrap keeps the errors of our own requests (a bogus
// parent, a host that destroyed its window before closing the editor) away
// from it: while a trap is in place, a handler of ours catches the errors on
// the trapped connection and hands every other connection's errors, from any
// thread, to the handler that was there before. The handler is in place only
// while some trap is, so none of ours is left behind after close or unload.
#pragma once

#include <X11/Xlib.h>

namespace korvast::platform {

// Any thread; one trap per connection at a time, on the thread that uses it.
class TX11ErrorTrap {
 public:
  explicit TX11ErrorTrap(Display* display);
  // Sends and waits for our requests, so their errors arrive while the trap
  // is still in place, then takes the handler out when no trap is left.
  ~TX11ErrorTrap();
  TX11ErrorTrap(const TX11ErrorTrap&) = delete;
  TX11ErrorTrap& operator=(const TX11ErrorTrap&) = delete;

  // Sends everything, waits for the answers and tells whether any request on
  // the connection failed since the trap was set.
  bool Failed();

 private:
  Display* FDisplay;
  int FSlot;
};

}  // namespace korvast::platform

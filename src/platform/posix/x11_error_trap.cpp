// The shared X error handler behind TX11ErrorTrap. It runs inside Xlib on
// whatever thread reads an error, with that connection locked, so it takes no
// lock of ours: the trapped connections sit in a fixed table of atomics, and
// only installing and removing the handler is serialised.
#include "platform/posix/x11_error_trap.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace korvast::platform {

namespace {

// More connections than any process traps at one moment.
constexpr int kSlotCount = 64;

struct TTrapSlot {
  std::atomic<Display*> Connection{nullptr};
  std::atomic<bool> Failed{false};
};

TTrapSlot gSlots[kSlotCount];
std::mutex gInstallLock;
int gTrapsInPlace = 0;  // under gInstallLock
std::atomic<XErrorHandler> gPrevious{nullptr};
std::atomic<bool> gInstalling{false};

int TrapHandler(Display* display, XErrorEvent* error) {
  for (TTrapSlot& slot : gSlots) {
    if (slot.Connection.load(std::memory_order_acquire) == display) {
      slot.Failed.store(true, std::memory_order_release);
      return 0;
    }
  }
  // An error of another connection that arrived in the moment between our
  // handler going in and the previous one being known.
  while (gInstalling.load(std::memory_order_acquire)) std::this_thread::yield();
  const XErrorHandler previous = gPrevious.load(std::memory_order_acquire);
  if (previous != nullptr && previous != &TrapHandler) return previous(display, error);
  return 0;
}

void Install() {
  std::lock_guard<std::mutex> lock(gInstallLock);
  if (gTrapsInPlace++ > 0) return;
  gInstalling.store(true, std::memory_order_release);
  gPrevious.store(XSetErrorHandler(&TrapHandler), std::memory_order_release);
  gInstalling.store(false, std::memory_order_release);
}

void Uninstall() {
  std::lock_guard<std::mutex> lock(gInstallLock);
  if (gTrapsInPlace == 0 || --gTrapsInPlace > 0) return;
  const XErrorHandler current = XSetErrorHandler(gPrevious.load(std::memory_order_acquire));
  // The host put a handler of its own in place meanwhile: that one stays.
  if (current != &TrapHandler) XSetErrorHandler(current);
}

int TakeSlot(Display* display) {
  for (int i = 0; i < kSlotCount; ++i) {
    Display* empty = nullptr;
    if (gSlots[i].Connection.compare_exchange_strong(empty, display, std::memory_order_acq_rel)) {
      gSlots[i].Failed.store(false, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

// At unload nothing of ours may stay in Xlib's hands, whatever was left open.
struct TUnloadGuard {
  ~TUnloadGuard() {
    std::lock_guard<std::mutex> lock(gInstallLock);
    if (gTrapsInPlace == 0) return;
    gTrapsInPlace = 0;
    const XErrorHandler current = XSetErrorHandler(gPrevious.load(std::memory_order_acquire));
    if (current != &TrapHandler) XSetErrorHandler(current);
  }
};
const TUnloadGuard gUnloadGuard;

}  // namespace

TX11ErrorTrap::TX11ErrorTrap(Display* display) : FDisplay(display), FSlot(TakeSlot(display)) { Install(); }

TX11ErrorTrap::~TX11ErrorTrap() {
  XSync(FDisplay, False);
  if (FSlot >= 0) gSlots[FSlot].Connection.store(nullptr, std::memory_order_release);
  Uninstall();
}

bool TX11ErrorTrap::Failed() {
  XSync(FDisplay, False);
  return FSlot < 0 || gSlots[FSlot].Failed.load(std::memory_order_acquire);
}

}  // namespace korvast::platform

// The editor window on Linux: an X11 child of the host's window on a Display
// connection of our own, pumped from the host's idle calls on the editor
// thread. The timer is kept from the monotonic clock, so each idle runs the
// ticks that have fallen due whatever rate the host idles at.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/editor_window.h"

namespace korvast::platform {

namespace {

using TClock = std::chrono::steady_clock;

// A host that stalls for long (a modal dialog) must not make the next idle
// replay the whole gap: past this many ticks the count starts afresh. Ticks
// at rest do nothing, so catching up this far costs next to nothing.
constexpr int32_t kMaxCatchUpTicks = 1000;
// Two presses of the left button this close in time and place are a double click.
constexpr Time kDoubleClickMs = 500;
constexpr int32_t kDoubleClickPixels = 4;
constexpr int32_t kWheelNotch = 120;

// Xlib has one error handler per process, and its default one ends the
// process. While our code makes X requests, TErrorTrap puts a handler in
// place that keeps errors on our own connection (a bogus parent, a host that
// destroyed its window before closing the editor) and hands every other
// connection's errors to the handler that was there before.
class TErrorTrap {
 public:
  explicit TErrorTrap(Display* display) : FDisplay(display), FOuter(tActive) {
    tActive = this;
    FPrevious = XSetErrorHandler(&Handler);
  }
  ~TErrorTrap() {
    // Errors of the requests made under the trap must arrive while it is
    // still in place; with none made since the last sync there is nothing
    // to wait for (an idle at rest costs no round trip).
    if (FRequestsMade) XSync(FDisplay, False);
    XSetErrorHandler(FPrevious);
    tActive = FOuter;
  }
  TErrorTrap(const TErrorTrap&) = delete;
  TErrorTrap& operator=(const TErrorTrap&) = delete;

  // Sends everything and tells whether any request of ours failed so far.
  bool Failed() {
    XSync(FDisplay, False);
    FRequestsMade = false;
    return FFailed;
  }
  // Requests that may fail later were made (every trap starts so).
  void RequestsMade() { FRequestsMade = true; }
  void NoRequestsMade() { FRequestsMade = false; }

 private:
  static int Handler(Display* display, XErrorEvent* error) {
    TErrorTrap* trap = tActive;
    if (trap != nullptr && display == trap->FDisplay) {
      trap->FFailed = true;
      return 0;
    }
    if (trap != nullptr && trap->FPrevious != nullptr) return trap->FPrevious(display, error);
    return 0;
  }

  static thread_local TErrorTrap* tActive;
  Display* FDisplay;
  TErrorTrap* FOuter;
  XErrorHandler FPrevious = nullptr;
  bool FFailed = false;
  bool FRequestsMade = true;
};

thread_local TErrorTrap* TErrorTrap::tActive = nullptr;

uint32_t ShiftFromState(unsigned int state) {
  struct TBit {
    unsigned int X;
    uint32_t Ours;
  };
  static constexpr TBit kBits[] = {{ShiftMask, kShiftKey},   {ControlMask, kCtrlKey},      {Mod1Mask, kAltKey},
                                   {Button1Mask, kLeftButton}, {Button3Mask, kRightButton}, {Button2Mask, kMiddleButton}};
  uint32_t shift = 0;
  for (const TBit& bit : kBits) shift |= (state & bit.X) ? bit.Ours : 0;
  return shift;
}

// Where a channel of a visual's pixel lies: the mask's lowest bit and width.
struct TChannelShift {
  int Shift = 0;
  int Bits = 0;
};

TChannelShift ShiftOfMask(unsigned long mask) {
  TChannelShift channel;
  if (mask == 0) return channel;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++channel.Shift;
  }
  while ((mask & 1) != 0) {
    mask >>= 1;
    ++channel.Bits;
  }
  return channel;
}

unsigned long PackChannel(uint32_t value8, const TChannelShift& channel) {
  if (channel.Bits == 0) return 0;
  const unsigned long value = channel.Bits >= 8 ? (value8 << (channel.Bits - 8)) : (value8 >> (8 - channel.Bits));
  return value << channel.Shift;
}

// Our own connection. A server can drop a connection while it sets it up
// when others came and went just before (Xvfb does under quick open/close
// cycles); a few tries a moment apart ride that out.
Display* OpenOwnDisplay() {
  constexpr int kAttempts = 4;
  constexpr auto kPause = std::chrono::milliseconds(5);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr)) return display;
    if (std::getenv("DISPLAY") == nullptr) return nullptr;
    std::this_thread::sleep_for(kPause);
  }
  return nullptr;
}

class TX11EditorWindow final : public TEditorWindow {
 public:
  TX11EditorWindow(TEditorWindowClient& client, int32_t width, int32_t height)
      : FClient(client), FWidth(width), FHeight(height) {}
  ~TX11EditorWindow() override { Close(); }

  bool Open(void* parentWindow, intptr_t) override {
    if (FDisplay != nullptr) return true;
    const Window parent = static_cast<Window>(reinterpret_cast<uintptr_t>(parentWindow));
    if (parent == 0 || FWidth <= 0 || FHeight <= 0) return false;
    FDisplay = OpenOwnDisplay();
    if (FDisplay == nullptr) return false;
    bool ok = false;
    {
      TErrorTrap trap(FDisplay);
      XWindowAttributes parentAttributes{};
      if (XGetWindowAttributes(FDisplay, parent, &parentAttributes) != 0 && !trap.Failed()) {
        const int screen = DefaultScreen(FDisplay);
        FVisual = DefaultVisual(FDisplay, screen);
        FDepth = DefaultDepth(FDisplay, screen);
        XSetWindowAttributes attributes{};
        attributes.colormap = DefaultColormap(FDisplay, screen);
        attributes.border_pixel = 0;
        attributes.background_pixmap = None;  // no server-side clearing: we always draw the whole window
        attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                                PointerMotionMask;
        FWindow = XCreateWindow(FDisplay, parent, 0, 0, unsigned(FWidth), unsigned(FHeight), 0, FDepth,
                                InputOutput, FVisual, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask,
                                &attributes);
        if (FWindow != 0) {
          FGc = XCreateGC(FDisplay, FWindow, 0, nullptr);
          XMapWindow(FDisplay, FWindow);
        }
        ok = FWindow != 0 && FGc != nullptr && !trap.Failed();
      }
    }
    if (!ok) {
      Close();
      return false;
    }
    FImage = XCreateImage(FDisplay, FVisual, unsigned(FDepth), ZPixmap, 0, nullptr, unsigned(FWidth),
                          unsigned(FHeight), 32, 0);
    if (FImage == nullptr) {
      Close();
      return false;
    }
    // Our pixels are 0xAARRGGBB words: in memory blue, green, red, alpha.
    FImage->byte_order = LSBFirst;
    FDirect = FImage->bits_per_pixel == 32 && FVisual->red_mask == 0xFF0000 && FVisual->green_mask == 0xFF00 &&
              FVisual->blue_mask == 0xFF;
    if (!FDirect) {
      FImage->data = static_cast<char*>(std::calloc(size_t(FImage->bytes_per_line), size_t(FHeight)));
      FOwnsImageData = FImage->data != nullptr;
      if (!FOwnsImageData) {
        Close();
        return false;
      }
    }
    FNextTick = TClock::now() + std::chrono::milliseconds(FIntervalMs);
    return true;
  }

  void Invalidate() override { FInvalid = true; }

  void Idle() override {
    if (FDisplay == nullptr) return;
    TErrorTrap trap(FDisplay);
    trap.NoRequestsMade();  // the last idle synced
    FClient.WindowPoll();
    PumpEvents();
    Flush();
    RunDueTicks();
    // Our window can vanish under us when the host destroys its own first;
    // from then on nothing more is drawn.
    if (FRequestsSent) {
      FRequestsSent = false;
      if (trap.Failed()) FBroken = true;
    }
  }

  void SetTimerInterval(int32_t milliseconds) override {
    FIntervalMs = milliseconds > 0 ? milliseconds : 1;
    FNextTick = TClock::now() + std::chrono::milliseconds(FIntervalMs);
  }

  uintptr_t NativeHandle() const override { return FWindow; }

 private:
  void Close() {
    if (FDisplay == nullptr) return;
    {
      TErrorTrap trap(FDisplay);
      if (FImage != nullptr) {
        if (!FOwnsImageData) FImage->data = nullptr;  // our pixels are the editor's, not Xlib's
        XDestroyImage(FImage);
        FImage = nullptr;
      }
      if (FGc != nullptr) XFreeGC(FDisplay, FGc);
      if (FWindow != 0) XDestroyWindow(FDisplay, FWindow);
    }
    FGc = nullptr;
    FWindow = 0;
    XCloseDisplay(FDisplay);
    FDisplay = nullptr;
  }

  void PumpEvents() {
    while (XPending(FDisplay) > 0) {
      XEvent event;
      XNextEvent(FDisplay, &event);
      if (event.xany.window != FWindow) continue;
      switch (event.type) {
        case Expose:
          FExposed = true;
          break;
        case DestroyNotify:
          FBroken = true;
          break;
        case ButtonPress:
          Press(event.xbutton);
          break;
        case ButtonRelease:
          Release(event.xbutton);
          break;
        case MotionNotify:
          FClient.WindowMouseMove(ShiftFromState(event.xmotion.state), event.xmotion.x, event.xmotion.y);
          break;
        default:
          break;
      }
    }
  }

  static bool ButtonOf(unsigned int xButton, TMouseButton& button) {
    switch (xButton) {
      case Button1:
        button = TMouseButton::mbLeft;
        return true;
      case Button2:
        button = TMouseButton::mbMiddle;
        return true;
      case Button3:
        button = TMouseButton::mbRight;
        return true;
      default:
        return false;
    }
  }

  void Press(const XButtonEvent& press) {
    const uint32_t shift = ShiftFromState(press.state);
    if (press.button == Button4 || press.button == Button5) {
      FClient.WindowMouseWheel(press.button == Button4 ? kWheelNotch : -kWheelNotch, shift, press.x, press.y);
      return;
    }
    TMouseButton button;
    if (!ButtonOf(press.button, button)) return;
    FClient.WindowMouseDown(button, shift, press.x, press.y);
    if (button != TMouseButton::mbLeft) return;
    const bool doubleClick = FLastPressTime != 0 && press.time - FLastPressTime <= kDoubleClickMs &&
                             std::abs(press.x - FLastPressX) <= kDoubleClickPixels &&
                             std::abs(press.y - FLastPressY) <= kDoubleClickPixels;
    FLastPressTime = doubleClick ? 0 : press.time;
    FLastPressX = press.x;
    FLastPressY = press.y;
    if (doubleClick) FClient.WindowDoubleClick();
  }

  void Release(const XButtonEvent& release) {
    TMouseButton button;
    if (!ButtonOf(release.button, button)) return;
    FClient.WindowMouseUp(button, ShiftFromState(release.state), release.x, release.y);
  }

  void RunDueTicks() {
    const TClock::time_point now = TClock::now();
    const auto interval = std::chrono::milliseconds(FIntervalMs);
    for (int32_t ticks = 0; now >= FNextTick; ++ticks) {
      if (ticks == kMaxCatchUpTicks) {
        FNextTick = now + interval;
        break;
      }
      // The order of a message loop: requests and their repaint, the tick,
      // the tick's repaint. Every tick that asks for a paint gets its own.
      FClient.WindowPoll();
      Flush();
      FClient.WindowTimer();
      Flush();
      FNextTick += interval;
    }
  }

  // A requested repaint runs the editor's paint; an uncovered window gets
  // the kept picture again.
  void Flush() {
    if (!FInvalid && !FExposed) return;
    FInvalid = false;
    FExposed = false;
    const TPixelView picture = FClient.WindowPixels();
    if (FBroken || picture.Bits == nullptr || picture.Width != FWidth || picture.Height != FHeight) return;
    if (FDirect) {
      FImage->data = reinterpret_cast<char*>(const_cast<uint32_t*>(picture.Bits));
    } else {
      Convert(picture);
    }
    XPutImage(FDisplay, FWindow, FGc, FImage, 0, 0, 0, 0, unsigned(FWidth), unsigned(FHeight));
    FRequestsSent = true;
    if (FDirect) FImage->data = nullptr;
  }

  // A visual other than 8-bit red, green and blue in a 32-bit word.
  void Convert(const TPixelView& picture) {
    const TChannelShift red = ShiftOfMask(FVisual->red_mask);
    const TChannelShift green = ShiftOfMask(FVisual->green_mask);
    const TChannelShift blue = ShiftOfMask(FVisual->blue_mask);
    for (int32_t y = 0; y < FHeight; ++y) {
      const uint32_t* row = picture.Bits + size_t(y) * size_t(FWidth);
      for (int32_t x = 0; x < FWidth; ++x) {
        const uint32_t c = row[x];
        XPutPixel(FImage, x, y,
                  PackChannel((c >> 16) & 0xFF, red) | PackChannel((c >> 8) & 0xFF, green) |
                      PackChannel(c & 0xFF, blue));
      }
    }
  }

  TEditorWindowClient& FClient;
  int32_t FWidth;
  int32_t FHeight;
  int32_t FIntervalMs = 28;
  Display* FDisplay = nullptr;
  Window FWindow = 0;
  Visual* FVisual = nullptr;
  int FDepth = 0;
  GC FGc = nullptr;
  XImage* FImage = nullptr;
  bool FDirect = false;
  bool FOwnsImageData = false;
  bool FInvalid = true;
  bool FExposed = false;
  bool FBroken = false;
  bool FRequestsSent = false;  // by every X request an idle makes; the idle then syncs
  TClock::time_point FNextTick{};
  Time FLastPressTime = 0;
  int FLastPressX = 0;
  int FLastPressY = 0;
};

}  // namespace

std::unique_ptr<TEditorWindow> CreateNativeEditorWindow(TEditorWindowClient& client, int32_t width,
                                                        int32_t height) {
  return std::make_unique<TX11EditorWindow>(client, width, height);
}

bool HeadlessEditorRequested() {
  const char* value = std::getenv("KORVAST_HEADLESS");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace korvast::platform

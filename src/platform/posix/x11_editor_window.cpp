// The editor window on Linux: an X11 child of the host's window on a Display
// connection of our own, pumped from the host's idle calls on the editor
// thread. Each idle runs every queued event in order, then the timer ticks
// that fell due by the monotonic clock, then one repaint, so drags and
// animations come out the same whatever rate the host idles at.
//
// Every request that can fail (the window may vanish under us when the host
// destroys its own first) is made under a TX11ErrorTrap.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/editor_window.h"
#include "platform/posix/x11_error_trap.h"
#include "platform/posix/x11_keys.h"
#include "platform/posix/x11_pixels.h"
#include "platform/posix/x11_popup_menu.h"

namespace korvast::platform {

namespace {

using TClock = std::chrono::steady_clock;

// A host that stalls for long (a modal dialog) must not make the next idle
// replay the whole gap: past this many ticks the count starts afresh. Ticks
// at rest do nothing, so catching up this far costs next to nothing.
constexpr int32_t kMaxCatchUpTicks = 1000;
// Two presses of the left button this close in time and place are a double
// click (the usual desktop settings: 500 ms, a 4 x 4 pixel square).
constexpr Time kDoubleClickMs = 500;
constexpr int32_t kDoubleClickPixels = 2;
constexpr int32_t kWheelNotch = 120;
constexpr unsigned int kWheelUp = Button4;
constexpr unsigned int kWheelDown = Button5;

struct TModifierBit {
  unsigned int X;
  uint32_t Ours;
};
constexpr TModifierBit kModifierBits[] = {{ShiftMask, kShiftKey},     {ControlMask, kCtrlKey},
                                          {Mod1Mask, kAltKey},        {Button1Mask, kLeftButton},
                                          {Button3Mask, kRightButton}, {Button2Mask, kMiddleButton}};

uint32_t ShiftFromState(unsigned int state) {
  uint32_t shift = 0;
  for (const TModifierBit& bit : kModifierBits) shift |= (state & bit.X) ? bit.Ours : 0;
  return shift;
}

// X reports the state from before the event; a class library reports the
// press with its button held and the release without it.
struct TButtonOfX {
  unsigned int X;
  TMouseButton Button;
  uint32_t Held;
};
constexpr TButtonOfX kButtons[] = {{Button1, TMouseButton::mbLeft, kLeftButton},
                                   {Button2, TMouseButton::mbMiddle, kMiddleButton},
                                   {Button3, TMouseButton::mbRight, kRightButton}};

const TButtonOfX* ButtonOf(unsigned int xButton) {
  for (const TButtonOfX& button : kButtons) {
    if (button.X == xButton) return &button;
  }
  return nullptr;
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
      : FClient(client), FWidth(width), FHeight(height), FMenu(client) {}
  ~TX11EditorWindow() override { Close(); }

  bool Open(void* parentWindow, intptr_t) override {
    if (FDisplay != nullptr) return true;
    const Window parent = static_cast<Window>(reinterpret_cast<uintptr_t>(parentWindow));
    if (parent == 0 || FWidth <= 0 || FHeight <= 0) return false;
    FDisplay = OpenOwnDisplay();
    if (FDisplay == nullptr) return false;
    if (!CreateWindowIn(parent) || !FPixels.Prepare(FDisplay, FVisual, FDepth, FWidth, FHeight)) {
      Close();
      return false;
    }
    FNextTick = TClock::now() + std::chrono::milliseconds(FIntervalMs);
    // Hosts that idle late would show an empty rectangle until then.
    Repaint();
    return true;
  }

  void Invalidate() override { FInvalid = true; }

  void Idle() override {
    if (FDisplay == nullptr) return;
    FClient.WindowPoll();
    PumpEvents();
    FMenu.Idle();
    RunDueTicks();
    Repaint();
  }

  void SetTimerInterval(int32_t milliseconds) override {
    FIntervalMs = milliseconds > 0 ? milliseconds : 1;
    FNextTick = TClock::now() + std::chrono::milliseconds(FIntervalMs);
  }

  uintptr_t NativeHandle() const override { return FWindow; }

  void SetPointerHidden(bool hidden) override {
    if (hidden == FPointerHidden) return;
    FPointerHidden = hidden;
    if (!Usable()) return;
    TX11ErrorTrap trap(FDisplay);
    if (hidden) {
      XDefineCursor(FDisplay, FWindow, BlankCursor());
    } else {
      XUndefineCursor(FDisplay, FWindow);
    }
  }

  bool PointerHidden() const override { return FPointerHidden; }

  bool GetCursorPos(TScreenPoint& screen) override {
    if (!Usable()) return false;
    TX11ErrorTrap trap(FDisplay);
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int state = 0;
    // The root coordinates come back even when the pointer is on another screen.
    XQueryPointer(FDisplay, FWindow, &root, &child, &rootX, &rootY, &x, &y, &state);
    if (trap.Failed() || root == 0) return false;
    screen = TScreenPoint{rootX, rootY};
    return true;
  }

  void SetCursorPos(TScreenPoint screen) override {
    if (!Usable()) return;
    TX11ErrorTrap trap(FDisplay);
    XWarpPointer(FDisplay, None, DefaultRootWindow(FDisplay), 0, 0, 0, 0, screen.X, screen.Y);
  }

  TScreenPoint ClientToScreen(TScreenPoint client) override {
    return Translate(FWindow, DefaultRootWindowOrZero(), client);
  }

  TScreenPoint ScreenToClient(TScreenPoint screen) override {
    return Translate(DefaultRootWindowOrZero(), FWindow, screen);
  }

  // The wheel reaches the window under the pointer whatever has the focus,
  // and the host's keyboard shortcuts should keep working after a click on a
  // knob, so a press takes no focus here.
  void TakeFocus() override {}

  // Hosts may keep the focus on their own window (a window manager decides
  // too); then no key reaches us, and the name editor closes at the next press.
  void FocusKeyboard() override {
    if (!Usable()) return;
    TX11ErrorTrap trap(FDisplay);
    XSetInputFocus(FDisplay, FWindow, RevertToParent, CurrentTime);
  }

  void PopupMenu(const TMenuItem& root, TScreenPoint at, TMenuLook& look) override {
    if (!Usable()) {
      FClient.WindowMenuClosed(kNoMenuChoice);
      return;
    }
    FMenu.Show(FDisplay, FWindow, root, at, look);
  }

  bool MenuOpen() const override { return FMenu.IsOpen(); }

 private:
  bool Usable() const { return FDisplay != nullptr && FWindow != 0 && !FBroken; }

  Window DefaultRootWindowOrZero() const { return FDisplay != nullptr ? DefaultRootWindow(FDisplay) : 0; }

  bool CreateWindowIn(Window parent) {
    TX11ErrorTrap trap(FDisplay);
    XWindowAttributes parentAttributes{};
    if (XGetWindowAttributes(FDisplay, parent, &parentAttributes) == 0 || trap.Failed()) return false;
    const int screen = DefaultScreen(FDisplay);
    FVisual = DefaultVisual(FDisplay, screen);
    FDepth = DefaultDepth(FDisplay, screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = DefaultColormap(FDisplay, screen);
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;  // no server-side clearing: we always draw the whole window
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | LeaveWindowMask | KeyPressMask;
    FWindow = XCreateWindow(FDisplay, parent, 0, 0, unsigned(FWidth), unsigned(FHeight), 0, FDepth, InputOutput,
                            FVisual, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
    if (FWindow == 0) return false;
    FGc = XCreateGC(FDisplay, FWindow, 0, nullptr);
    XMapWindow(FDisplay, FWindow);
    return FGc != nullptr && !trap.Failed();
  }

  void Close() {
    if (FDisplay == nullptr) return;
    FMenu.Close();
    {
      TX11ErrorTrap trap(FDisplay);
      FPixels.Release();
      if (FBlankCursor != 0) XFreeCursor(FDisplay, FBlankCursor);
      if (FGc != nullptr) XFreeGC(FDisplay, FGc);
      if (FWindow != 0) XDestroyWindow(FDisplay, FWindow);
    }
    FBlankCursor = 0;
    FGc = nullptr;
    FWindow = 0;
    XCloseDisplay(FDisplay);
    FDisplay = nullptr;
  }

  // An invisible cursor: a 1 x 1 bitmap with nothing set in its mask.
  Cursor BlankCursor() {
    if (FBlankCursor != 0) return FBlankCursor;
    const char empty[1] = {0};
    const Pixmap bitmap = XCreateBitmapFromData(FDisplay, FWindow, empty, 1, 1);
    XColor black{};
    FBlankCursor = XCreatePixmapCursor(FDisplay, bitmap, bitmap, &black, &black, 0, 0);
    XFreePixmap(FDisplay, bitmap);
    return FBlankCursor;
  }

  TScreenPoint Translate(Window from, Window to, TScreenPoint point) {
    if (!Usable() || from == 0 || to == 0) return point;
    TX11ErrorTrap trap(FDisplay);
    int x = point.X;
    int y = point.Y;
    Window child = 0;
    if (XTranslateCoordinates(FDisplay, from, to, point.X, point.Y, &x, &y, &child) == False || trap.Failed()) {
      return point;
    }
    return TScreenPoint{x, y};
  }

  void PumpEvents() {
    while (XPending(FDisplay) > 0) {
      XEvent event;
      XNextEvent(FDisplay, &event);
      if (FMenu.HandleEvent(event) || event.xany.window != FWindow) continue;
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
        case KeyPress:
          Key(event.xkey);
          break;
        case LeaveNotify:
          // Another client grabbed the pointer while a button of ours was down.
          if (event.xcrossing.mode == NotifyGrab && (event.xcrossing.state & (Button1Mask | Button2Mask | Button3Mask))) {
            FClient.WindowCaptureLost();
          }
          break;
        default:
          break;
      }
    }
  }

  void Press(const XButtonEvent& press) {
    const uint32_t shift = ShiftFromState(press.state);
    if (press.button == kWheelUp || press.button == kWheelDown) {
      FClient.WindowMouseWheel(press.button == kWheelUp ? kWheelNotch : -kWheelNotch, shift, press.x_root,
                               press.y_root);
      return;
    }
    const TButtonOfX* button = ButtonOf(press.button);
    if (button == nullptr) return;  // horizontal wheels and extra buttons
    bool doubleClick = false;
    if (button->Button == TMouseButton::mbLeft) {
      doubleClick = FLastPressTime != 0 && press.time - FLastPressTime <= kDoubleClickMs &&
                    std::abs(press.x - FLastPressX) <= kDoubleClickPixels &&
                    std::abs(press.y - FLastPressY) <= kDoubleClickPixels;
      // A third press starts over rather than making a second double click.
      FLastPressTime = doubleClick ? 0 : press.time;
      FLastPressX = press.x;
      FLastPressY = press.y;
    } else {
      FLastPressTime = 0;
    }
    if (doubleClick) FClient.WindowDoubleClick();
    FClient.WindowMouseDown(button->Button, shift | button->Held | (doubleClick ? kDoubleClick : 0), press.x, press.y);
  }

  void Release(const XButtonEvent& release) {
    const TButtonOfX* button = ButtonOf(release.button);
    if (button == nullptr) return;
    FClient.WindowMouseUp(button->Button, ShiftFromState(release.state) & ~button->Held, release.x, release.y);
  }

  void Key(XKeyEvent& press) {
    const TTypedKey typed = TypedKey(press);
    FClient.WindowKeyDown(typed.Key, ShiftFromState(press.state));
    if (typed.Character != '\0') FClient.WindowChar(typed.Character);
  }

  // The ticks that fell due, in order; their repaint comes after them.
  void RunDueTicks() {
    const TClock::time_point now = TClock::now();
    const auto interval = std::chrono::milliseconds(FIntervalMs);
    for (int32_t ticks = 0; now >= FNextTick; ++ticks) {
      if (ticks == kMaxCatchUpTicks) {
        FNextTick = now + interval;
        break;
      }
      FClient.WindowPoll();
      FClient.WindowTimer();
      FNextTick += interval;
    }
  }

  // A requested repaint runs the editor's paint; an uncovered window gets
  // the kept picture again.
  void Repaint() {
    if (!FInvalid && !FExposed) return;
    FInvalid = false;
    FExposed = false;
    const TPixelView picture = FClient.WindowPixels();
    if (!Usable() || picture.Bits == nullptr || picture.Width != FWidth || picture.Height != FHeight) return;
    TX11ErrorTrap trap(FDisplay);
    FPixels.Put(FDisplay, FWindow, FGc, picture);
    if (trap.Failed()) FBroken = true;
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
  TX11Pixels FPixels;
  TX11PopupMenu FMenu;
  Cursor FBlankCursor = 0;
  bool FPointerHidden = false;
  bool FInvalid = true;
  bool FExposed = false;
  bool FBroken = false;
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

// The X11 popup menu's windows, grabs and events. The events only feed the
// navigator (and a choice or a dismissal ends the menu at once, so the next
// queued event already reaches the editor); the windows catch up with it
// once per idle, so a burst of pointer moves costs one repaint.
#include "platform/posix/x11_popup_menu.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <chrono>

#include "platform/posix/x11_error_trap.h"
#include "platform/posix/x11_keys.h"

namespace korvast::platform {

namespace {

constexpr int32_t kNeverPainted = -2;
constexpr unsigned int kGrabbedPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The buttons that act on a menu; wheels and extra buttons do nothing.
bool MenuButton(unsigned int button) { return button == Button1 || button == Button2 || button == Button3; }

}  // namespace

TX11PopupMenu::TX11PopupMenu(TEditorWindowClient& client) : FClient(client) {}

TX11PopupMenu::~TX11PopupMenu() = default;

bool TX11PopupMenu::IsOpen() const { return FOpen; }

void TX11PopupMenu::Show(Display* display, Window owner, const TMenuItem& root, TScreenPoint at, TMenuLook& look) {
  Close();
  if (display == nullptr || root.Items.empty()) {
    FClient.WindowMenuClosed(kNoMenuChoice);
    return;
  }
  FDisplay = display;
  FLook = &look;
  bool ready = false;
  {
    TX11ErrorTrap trap(display);
    XWindowAttributes ownerAttributes{};
    if (XGetWindowAttributes(display, owner, &ownerAttributes) != 0 && !trap.Failed() &&
        ownerAttributes.screen != nullptr) {
      Screen* screen = ownerAttributes.screen;
      FRoot = RootWindowOfScreen(screen);
      FVisual = DefaultVisualOfScreen(screen);
      FDepth = DefaultDepthOfScreen(screen);
      FColormap = DefaultColormapOfScreen(screen);
      FCursor = XCreateFontCursor(display, XC_left_ptr);
      FWindowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
      FPopupType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
      FNavigator.Open(root, at, TMenuRect{0, 0, WidthOfScreen(screen), HeightOfScreen(screen)}, look);
      FOpen = true;
      Sync();
      ready = !FWindows.empty() && Grab();
    }
  }
  if (!ready) {
    // Without the pointer a menu could never close.
    FNavigator.Dismiss();
    FOpen = true;
    FinishIfClosed();
  }
}

// The editor's own grab of the press that opened the menu passes to us.
bool TX11PopupMenu::Grab() {
  const Window grabWindow = FWindows.front().Id;
  FPointerGrabbed = XGrabPointer(FDisplay, grabWindow, False, kGrabbedPointerEvents, GrabModeAsync, GrabModeAsync,
                                 None, FCursor, CurrentTime) == GrabSuccess;
  if (!FPointerGrabbed) return false;
  // Without the keyboard the menu still works with the pointer.
  FKeyboardGrabbed =
      XGrabKeyboard(FDisplay, grabWindow, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  return true;
}

bool TX11PopupMenu::HandleEvent(const XEvent& event) {
  if (!FOpen) return false;
  switch (event.type) {
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
    case KeyPress:
      Input(event);
      return true;
    case KeyRelease:
    case EnterNotify:
    case LeaveNotify:
    case FocusIn:
    case FocusOut:
      // The grab's own crossings, and nothing the editor should act on meanwhile.
      return true;
    case Expose:
      for (TPanelWindow& window : FWindows) {
        if (window.Id == event.xexpose.window) window.Exposed = true;
      }
      return IsPanelWindow(event.xexpose.window);
    default:
      return IsPanelWindow(event.xany.window);
  }
}

void TX11PopupMenu::Input(const XEvent& event) {
  switch (event.type) {
    case MotionNotify:
      FNavigator.PointerMove(TScreenPoint{event.xmotion.x_root, event.xmotion.y_root}, NowMs());
      break;
    case ButtonPress:
      if (MenuButton(event.xbutton.button)) {
        FNavigator.PointerPress(TScreenPoint{event.xbutton.x_root, event.xbutton.y_root});
      }
      break;
    case ButtonRelease:
      if (MenuButton(event.xbutton.button)) {
        FNavigator.PointerRelease(TScreenPoint{event.xbutton.x_root, event.xbutton.y_root});
      }
      break;
    case KeyPress: {
      XKeyEvent key = event.xkey;
      FNavigator.Key(TypedKey(key).Key);
      break;
    }
    default:
      break;
  }
  FinishIfClosed();
}

void TX11PopupMenu::Idle() {
  if (!FOpen) return;
  FNavigator.Tick(NowMs());
  if (!NeedsSync()) return;
  TX11ErrorTrap trap(FDisplay);
  Sync();
}

void TX11PopupMenu::Close() {
  if (!FOpen) return;
  FNavigator.Dismiss();
  FinishIfClosed();
}

void TX11PopupMenu::FinishIfClosed() {
  if (!FOpen || FNavigator.State() == TMenuState::msOpen) return;
  const int32_t tag = FNavigator.ChosenTag();
  TearDown();
  FOpen = false;
  // Last: the editor may open the next menu from here.
  FClient.WindowMenuClosed(tag);
}

void TX11PopupMenu::TearDown() {
  if (FDisplay == nullptr) return;
  {
    TX11ErrorTrap trap(FDisplay);
    if (FKeyboardGrabbed) XUngrabKeyboard(FDisplay, CurrentTime);
    if (FPointerGrabbed) XUngrabPointer(FDisplay, CurrentTime);
    DestroyWindowsFrom(0);
    if (FGc != nullptr) XFreeGC(FDisplay, FGc);
    if (FCursor != 0) XFreeCursor(FDisplay, FCursor);
  }
  FKeyboardGrabbed = false;
  FPointerGrabbed = false;
  FGc = nullptr;
  FCursor = 0;
  FDisplay = nullptr;
  FLook = nullptr;
}

bool TX11PopupMenu::IsPanelWindow(Window window) const {
  for (const TPanelWindow& panel : FWindows) {
    if (panel.Id == window) return true;
  }
  return false;
}

bool TX11PopupMenu::NeedsSync() const {
  const std::vector<TMenuPanel>& panels = FNavigator.Panels();
  if (panels.size() != FWindows.size()) return true;
  for (size_t i = 0; i < panels.size(); ++i) {
    const TPanelWindow& window = FWindows[i];
    if (window.Menu != panels[i].Menu || window.Bounds != panels[i].Bounds || window.Exposed ||
        window.PaintedHighlight != panels[i].Highlighted) {
      return true;
    }
  }
  return false;
}

void TX11PopupMenu::Sync() {
  const std::vector<TMenuPanel>& panels = FNavigator.Panels();
  size_t kept = 0;
  while (kept < FWindows.size() && kept < panels.size() && FWindows[kept].Menu == panels[kept].Menu &&
         FWindows[kept].Bounds == panels[kept].Bounds) {
    ++kept;
  }
  DestroyWindowsFrom(kept);
  for (size_t i = kept; i < panels.size(); ++i) {
    if (!CreatePanelWindow(panels[i])) break;
  }
  for (size_t i = 0; i < FWindows.size(); ++i) {
    if (FWindows[i].Exposed || FWindows[i].PaintedHighlight != panels[i].Highlighted) Paint(FWindows[i], panels[i]);
  }
}

bool TX11PopupMenu::CreatePanelWindow(const TMenuPanel& panel) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.background_pixmap = None;  // each paint covers the whole panel
  attributes.border_pixel = 0;
  attributes.colormap = FColormap;
  attributes.event_mask = ExposureMask;
  TPanelWindow window;
  window.Menu = panel.Menu;
  window.Bounds = panel.Bounds;
  window.PaintedHighlight = kNeverPainted;
  window.Id = XCreateWindow(FDisplay, FRoot, panel.Bounds.Left, panel.Bounds.Top, unsigned(panel.Bounds.Width()),
                            unsigned(panel.Bounds.Height()), 0, FDepth, InputOutput, FVisual,
                            CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask,
                            &attributes);
  if (window.Id == 0) return false;
  // Compositors and screen readers tell a menu by its type.
  XChangeProperty(FDisplay, window.Id, FWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&FPopupType), 1);
  if (FGc == nullptr) FGc = XCreateGC(FDisplay, window.Id, 0, nullptr);
  window.Pixels = std::make_unique<TX11Pixels>();
  if (!window.Pixels->Prepare(FDisplay, FVisual, FDepth, panel.Bounds.Width(), panel.Bounds.Height())) {
    XDestroyWindow(FDisplay, window.Id);
    return false;
  }
  XMapRaised(FDisplay, window.Id);
  FWindows.push_back(std::move(window));
  return true;
}

void TX11PopupMenu::DestroyWindowsFrom(size_t index) {
  while (FWindows.size() > index) {
    TPanelWindow& window = FWindows.back();
    window.Pixels.reset();
    XDestroyWindow(FDisplay, window.Id);
    FWindows.pop_back();
  }
}

void TX11PopupMenu::Paint(TPanelWindow& window, const TMenuPanel& panel) {
  window.Exposed = false;
  window.PaintedHighlight = panel.Highlighted;
  const TPixelView picture = FLook->Paint(*panel.Menu, panel.Layout, panel.Highlighted);
  if (picture.Bits == nullptr || picture.Width != window.Bounds.Width() || picture.Height != window.Bounds.Height()) {
    return;
  }
  window.Pixels->Put(FDisplay, window.Id, FGc, picture);
}

}  // namespace korvast::platform

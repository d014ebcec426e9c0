// A popup menu on X11, which has no menus of its own: override-redirect
// windows on the editor window's connection, one per open level, drawn with
// the editor's menu look, run from the editor window's idle without blocking
// the host, with the pointer and the keyboard grabbed while it is open. What
// the input does to the menu is TMenuNavigator's; this is only its windows.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "platform/editor_window.h"
#include "platform/menu_navigator.h"
#include "platform/posix/x11_pixels.h"

namespace korvast::platform {

// Editor thread only. The owner closes an open menu (Close) before it closes
// the connection.
class TX11PopupMenu {
 public:
  TX11PopupMenu(TEditorWindowClient& client);
  ~TX11PopupMenu();
  TX11PopupMenu(const TX11PopupMenu&) = delete;
  TX11PopupMenu& operator=(const TX11PopupMenu&) = delete;

  // Opens the menu at a screen point on display (our connection); a menu
  // already open closes first without a choice.
  void Show(Display* display, Window owner, const TMenuItem& root, TScreenPoint at, TMenuLook& look);
  bool IsOpen() const;
  // An event read from the connection: true when it belonged to the menu.
  // While the menu is open that is all input, also the owner's.
  bool HandleEvent(const XEvent& event);
  // Once per idle, after the events: whatever runs on time.
  void Idle();
  // Closes an open menu without a choice (the window is closing).
  void Close();

 private:
  struct TPanelWindow {
    Window Id = 0;
    const TMenuItem* Menu = nullptr;
    TMenuRect Bounds;
    // The highlight the window shows; kNeverPainted before the first paint.
    int32_t PaintedHighlight = 0;
    bool Exposed = false;
    std::unique_ptr<TX11Pixels> Pixels;
  };

  bool Grab();
  bool NeedsSync() const;
  // The windows follow the navigator's panels; changed ones are repainted.
  void Sync();
  bool CreatePanelWindow(const TMenuPanel& panel);
  void DestroyWindowsFrom(size_t index);
  void Paint(TPanelWindow& window, const TMenuPanel& panel);
  bool IsPanelWindow(Window window) const;
  void Input(const XEvent& event);
  // Reports the outcome once the navigator has one.
  void FinishIfClosed();
  void TearDown();

  TEditorWindowClient& FClient;
  Display* FDisplay = nullptr;
  TMenuLook* FLook = nullptr;
  Window FRoot = 0;
  Visual* FVisual = nullptr;
  int FDepth = 0;
  Colormap FColormap = 0;
  GC FGc = nullptr;
  Cursor FCursor = 0;
  Atom FPopupType = 0;
  Atom FWindowType = 0;
  TMenuNavigator FNavigator;
  std::vector<TPanelWindow> FWindows;
  bool FOpen = false;
  bool FPointerGrabbed = false;
  bool FKeyboardGrabbed = false;
};

}  // namespace korvast::platform

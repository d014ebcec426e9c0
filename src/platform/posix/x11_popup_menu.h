// A popup menu on X11, which has no menus of its own: override-redirect
// windows on the editor window's connection, one per open level, drawn with
// the editor's menu look, run from the editor window's idle without blocking
// the host, with the pointer and the keyboard grabbed while it is open.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "platform/editor_window.h"

namespace korvast::platform {

// Editor thread only.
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
  bool HandleEvent(const XEvent& event);
  // Once per idle, after the events: whatever runs on time.
  void Idle();
  // Closes an open menu without a choice (the window is closing).
  void Close();

 private:
  TEditorWindowClient& FClient;
  bool FOpen = false;
};

}  // namespace korvast::platform

// The X11 popup menu. For now it closes as it opens, without a choice.
#include "platform/posix/x11_popup_menu.h"

namespace korvast::platform {

TX11PopupMenu::TX11PopupMenu(TEditorWindowClient& client) : FClient(client) {}

TX11PopupMenu::~TX11PopupMenu() = default;

void TX11PopupMenu::Show(Display*, Window, const TMenuItem&, TScreenPoint, TMenuLook&) {
  Close();
  FClient.WindowMenuClosed(kNoMenuChoice);
}

bool TX11PopupMenu::IsOpen() const { return FOpen; }

bool TX11PopupMenu::HandleEvent(const XEvent&) { return false; }

void TX11PopupMenu::Idle() {}

void TX11PopupMenu::Close() {
  if (!FOpen) return;
  FOpen = false;
  FClient.WindowMenuClosed(kNoMenuChoice);
}

}  // namespace korvast::platform

// The headless editor window: repaints copy the editor's picture into a pixel
// array; ticks and input arrive when the caller says so.
#include "platform/headless/headless_editor_window.h"

#include <algorithm>

namespace korvast::platform {

// Stands in for a window system by turning direct calls into the client callbacks a real one would
// deliver. Invalidate only marks the picture stale; Flush later fetches it and copies it into
// FScreen, and Idle and the tick loops are what call Flush. Presses, moves and releases first
// update the shared pointer position and held buttons, then call the client at once, so the
// callback already sees the new state. Negative sizes become zero, which keeps the FScreen
// allocation valid.
THeadlessEditorWindow::THeadlessEditorWindow(TEditorWindowClient& client, int32_t width, int32_t height)
    : FClient(client),
      FWidth(std::max(width, 0)),
      FHeight(std::max(height, 0)),
      FScreen(size_t(FWidth) * size_t(FHeight), 0) {}

bool THeadlessEditorWindow::Open(void*, intptr_t) {
  FOpen = true;
  return true;
}

void THeadlessEditorWindow::SetTimerInterval(int32_t milliseconds) {
  FIntervalMs = milliseconds;
  ++FTimerRestarts;
}

bool THeadlessEditorWindow::Flush() {
  if (!FInvalid) return false;
  // Cleared before the client paints, so an Invalidate made from inside WindowPixels stays pending
  // for the next Flush instead of being lost.
  FInvalid = false;
  const TPixelView picture = FClient.WindowPixels();
  ++FRepaints;
  // A null picture still counts as a repaint, and FScreen keeps what it showed.
  if (picture.Bits == nullptr) return true;
  // Whatever part of the picture fits the window.
  const int32_t width = std::min(picture.Width, FWidth);
  const int32_t height = std::min(picture.Height, FHeight);
  for (int32_t y = 0; y < height; ++y) {
    // Source and target step by their own widths: for a picture 100 wide in a window 80 wide, row
    // 2 is read from pixel 200 and written at pixel 160.
    std::copy_n(picture.Bits + size_t(y) * size_t(picture.Width), width, FScreen.data() + size_t(y) * size_t(FWidth));
  }
  return true;
}

void THeadlessEditorWindow::Idle() {
  FClient.WindowPoll();
  Flush();
}

bool THeadlessEditorWindow::GetCursorPos(TScreenPoint& screen) {
  screen = FPointer;
  return true;
}

void THeadlessEditorWindow::SetCursorPos(TScreenPoint screen) {
  FPointer = screen;
  ++FCursorMoves;
}

TScreenPoint THeadlessEditorWindow::ClientToScreen(TScreenPoint client) {
  return TScreenPoint{client.X + kScreenOrigin.X, client.Y + kScreenOrigin.Y};
}

TScreenPoint THeadlessEditorWindow::ScreenToClient(TScreenPoint screen) {
  return TScreenPoint{screen.X - kScreenOrigin.X, screen.Y - kScreenOrigin.Y};
}

uint32_t THeadlessEditorWindow::HeldBit(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft:
      return kLeftButton;
    case TMouseButton::mbRight:
      return kRightButton;
    case TMouseButton::mbMiddle:
      return kMiddleButton;
  }
  return 0;
}

void THeadlessEditorWindow::Press(TMouseButton button, int32_t x, int32_t y, uint32_t keys) {
  FPointer = ClientToScreen({x, y});
  FButtons |= HeldBit(button);
  FClient.WindowMouseDown(button, keys | FButtons, x, y);
}

void THeadlessEditorWindow::DoublePress(int32_t x, int32_t y, uint32_t keys) {
  FPointer = ClientToScreen({x, y});
  FButtons |= kLeftButton;
  FClient.WindowDoubleClick();
  FClient.WindowMouseDown(TMouseButton::mbLeft, keys | FButtons | kDoubleClick, x, y);
}

void THeadlessEditorWindow::Move(int32_t x, int32_t y, uint32_t keys) {
  FPointer = ClientToScreen({x, y});
  FClient.WindowMouseMove(keys | FButtons, x, y);
}

void THeadlessEditorWindow::Release(TMouseButton button, int32_t x, int32_t y, uint32_t keys) {
  FPointer = ClientToScreen({x, y});
  // The bit goes before the callback, so the reported state no longer holds this button but still
  // holds the others.
  FButtons &= ~HeldBit(button);
  FClient.WindowMouseUp(button, keys | FButtons, x, y);
}

void THeadlessEditorWindow::Wheel(int32_t delta, int32_t x, int32_t y, uint32_t keys) {
  FPointer = ClientToScreen({x, y});
  // The wheel reports screen coordinates, unlike the other pointer events: client (10, 20) arrives
  // as (310, 220).
  FClient.WindowMouseWheel(delta, keys | FButtons, FPointer.X, FPointer.Y);
}

void THeadlessEditorWindow::PopupMenu(const TMenuItem& root, TScreenPoint at, TMenuLook& look) {
  // The earlier menu must report its end before its fields are overwritten and the new one counts
  // as open.
  if (FMenuOpen) ChooseMenuItem(kNoMenuChoice);
  FMenu = root;
  FMenuAt = at;
  FMenuLook = &look;
  FMenuOpen = true;
  ++FMenusShown;
}

void THeadlessEditorWindow::ChooseMenuItem(int32_t tag) {
  if (!FMenuOpen) return;
  // Cleared before the callback, so the client may open another menu from inside it and that one
  // stays open.
  FMenuOpen = false;
  FClient.WindowMenuClosed(tag);
}

void THeadlessEditorWindow::Type(const std::string& text) {
  for (const char character : text) {
    FClient.WindowKeyDown(TKey::kOther, 0);
    FClient.WindowChar(character);
  }
}

void THeadlessEditorWindow::RunTicks(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    FClient.WindowPoll();
    Flush();
    FClient.WindowTimer();
    ++FTicks;
    Flush();
  }
}

int32_t THeadlessEditorWindow::RunUntilIdle(int32_t limit) {
  for (int32_t i = 0; i < limit; ++i) {
    FClient.WindowPoll();
    Flush();
    FClient.WindowTimer();
    ++FTicks;
    // The quiet tick is counted too: if ticks 1 and 2 repaint and tick 3 does not, the answer is
    // 3.
    if (!Flush()) return i + 1;
  }
  return limit;
}

}  // namespace korvast::platform

// THeadlessEditorWindow: an editor window without a window system. Its
// "screen" is a pixel copy that receives the editor's picture at every
// repaint; its timer advances only when told to; pointer input is injected
// and reported to the editor as a window system would (buttons held, the
// double-click order), on a pretend screen where the window's client area
// starts at ScreenOrigin. Used by the editor tests, the benchmark and the
// screenshot hook of korvast-host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/editor_window.h"

namespace korvast::platform {

// Every method: the editor thread (the one thread of a test).
class THeadlessEditorWindow final : public TEditorWindow {
 public:
  static constexpr TScreenPoint kScreenOrigin{300, 200};

  THeadlessEditorWindow(TEditorWindowClient& client, int32_t width, int32_t height);

  // Opens whatever the parent: there is nothing to place it in.
  bool Open(void* parentWindow, intptr_t hostDisplay) override;
  void Invalidate() override { FInvalid = true; }
  // Takes the handed-over requests and carries out a pending repaint; the
  // timer does not move.
  void Idle() override;
  void SetTimerInterval(int32_t milliseconds) override;
  uintptr_t NativeHandle() const override { return 0; }

  void SetPointerHidden(bool hidden) override { FPointerHidden = hidden; }
  bool PointerHidden() const override { return FPointerHidden; }
  bool GetCursorPos(TScreenPoint& screen) override;
  void SetCursorPos(TScreenPoint screen) override;
  TScreenPoint ClientToScreen(TScreenPoint client) override;
  TScreenPoint ScreenToClient(TScreenPoint screen) override;
  void TakeFocus() override {}
  void FocusKeyboard() override { ++FKeyboardFocusTaken; }
  // Keeps the menu for the test to look at and to choose from.
  void PopupMenu(const TMenuItem& root, TScreenPoint at, TMenuLook& look) override;
  bool MenuOpen() const override { return FMenuOpen; }

  // --- Injected input, in client coordinates --------------------------------
  // keys: kShiftKey, kCtrlKey and kAltKey; the buttons held are tracked here.
  void Press(TMouseButton button, int32_t x, int32_t y, uint32_t keys = 0);
  // The second press of a double click: the double-click event, then the
  // press marked kDoubleClick.
  void DoublePress(int32_t x, int32_t y, uint32_t keys = 0);
  void Move(int32_t x, int32_t y, uint32_t keys = 0);
  void Release(TMouseButton button, int32_t x, int32_t y, uint32_t keys = 0);
  // A wheel message with the pointer at (x, y).
  void Wheel(int32_t delta, int32_t x, int32_t y, uint32_t keys = 0);
  void LoseCapture() { FClient.WindowCaptureLost(); }
  // Moves the pointer without telling the editor (as if it had not moved yet).
  void PlacePointer(int32_t x, int32_t y) { FPointer = ClientToScreen({x, y}); }
  TScreenPoint PointerClient() { return ScreenToClient(FPointer); }
  int32_t CursorMoves() const { return FCursorMoves; }
  int32_t KeyboardFocusTaken() const { return FKeyboardFocusTaken; }

  // --- The menu and the keyboard --------------------------------------------------
  // The menu shown last (also after it closed), where, and its look.
  const TMenuItem& ShownMenu() const { return FMenu; }
  TScreenPoint ShownMenuAt() const { return FMenuAt; }
  TMenuLook* ShownMenuLook() const { return FMenuLook; }
  int32_t MenusShown() const { return FMenusShown; }
  // Closes the open menu with the item of that tag chosen, or without a choice.
  void ChooseMenuItem(int32_t tag);
  void DismissMenu() { ChooseMenuItem(kNoMenuChoice); }
  // A key, then the characters of text, each as its key and character.
  void KeyDown(TKey key, uint32_t keys = 0) { FClient.WindowKeyDown(key, keys); }
  void Type(const std::string& text);

  // Runs count timer ticks as a window system would: before each, the
  // handed-over requests and a pending repaint; after each, its repaint.
  void RunTicks(int32_t count);
  // Ticks until a tick repaints nothing, at most limit ticks; answers the
  // ticks run. Leaves the animation at rest.
  int32_t RunUntilIdle(int32_t limit = 10000);

  // What the window shows: the picture of its last repaint (all 0 before any).
  TPixelView Screen() const { return TPixelView{FScreen.data(), FWidth, FHeight}; }
  uint32_t ScreenPixel(int32_t x, int32_t y) const { return FScreen[size_t(y) * size_t(FWidth) + size_t(x)]; }
  // Repaints so far (each one asked the editor for its picture).
  int32_t RepaintCount() const { return FRepaints; }
  int32_t TimerInterval() const { return FIntervalMs; }
  // Timer interval changes so far (each restarts the count).
  int32_t TimerRestarts() const { return FTimerRestarts; }
  int32_t TicksRun() const { return FTicks; }
  bool IsOpen() const { return FOpen; }

 private:
  // The window system's repaint: only when something asked for one.
  bool Flush();
  static uint32_t HeldBit(TMouseButton button);

  TEditorWindowClient& FClient;
  int32_t FWidth;
  int32_t FHeight;
  int32_t FIntervalMs = 0;
  int32_t FTimerRestarts = 0;
  int32_t FRepaints = 0;
  int32_t FTicks = 0;
  bool FInvalid = false;
  bool FOpen = false;
  bool FPointerHidden = false;
  uint32_t FButtons = 0;
  TScreenPoint FPointer{kScreenOrigin.X, kScreenOrigin.Y};
  int32_t FCursorMoves = 0;
  int32_t FKeyboardFocusTaken = 0;
  TMenuItem FMenu;
  TScreenPoint FMenuAt;
  TMenuLook* FMenuLook = nullptr;
  bool FMenuOpen = false;
  int32_t FMenusShown = 0;
  std::vector<uint32_t> FScreen;
};

}  // namespace korvast::platform

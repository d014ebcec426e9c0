// The editor's window: a child of the host's window that shows the editor's
// kept picture, runs its timer and reports pointer input. One backend per OS
// (posix/x11_editor_window.cpp, win32/editor_window_win32.cpp) and a headless
// one (headless/headless_editor_window.h) that renders off-screen, for tests
// and screenshots. The editor sees only this interface.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/editor_window_types.h"
#include "platform/popup_menu.h"

namespace korvast::platform {

// What a window asks of the editor that owns it. Every call arrives on the
// editor thread, from inside the window's Idle or the system's message loop.
class TEditorWindowClient {
 public:
  // The picture to show. Runs the editor's paint first when a repaint was
  // requested since the last call; otherwise answers the kept picture.
  virtual TPixelView WindowPixels() = 0;
  // Take what other threads handed over (repaint and program-name requests).
  // Called on every idle and before every timer tick.
  virtual void WindowPoll() = 0;
  // One tick of the editor's timer.
  virtual void WindowTimer() = 0;
  // Pointer input in client coordinates, with the keys and buttons held as
  // a class library reports them: a press's state holds the button just
  // pressed, a release's no longer holds the button released. Moves arrive
  // one by one, in order, also outside the window while a button is held.
  virtual void WindowMouseDown(TMouseButton, uint32_t /*shift*/, int32_t /*x*/, int32_t /*y*/) {}
  virtual void WindowMouseMove(uint32_t /*shift*/, int32_t /*x*/, int32_t /*y*/) {}
  virtual void WindowMouseUp(TMouseButton, uint32_t /*shift*/, int32_t /*x*/, int32_t /*y*/) {}
  // One wheel message: delta in 120ths of a notch, the pointer in screen
  // coordinates. Vertical wheels only.
  virtual void WindowMouseWheel(int32_t /*delta*/, uint32_t /*shift*/, int32_t /*screenX*/, int32_t /*screenY*/) {}
  // A double click of the left button: comes right before the press that
  // completes it, which carries kDoubleClick.
  virtual void WindowDoubleClick() {}
  // The window lost the pointer it held for a drag (another window took it).
  virtual void WindowCaptureLost() {}
  // A popup menu closed: the chosen item's tag, or kNoMenuChoice.
  virtual void WindowMenuClosed(int32_t /*tag*/) {}
  // Keys while our window has the keyboard focus: a key going down, then the
  // character it types, if any, in the single-byte code page (Windows-1252).
  virtual void WindowKeyDown(TKey /*key*/, uint32_t /*shift*/) {}
  virtual void WindowChar(char /*character*/) {}

 protected:
  ~TEditorWindowClient() = default;
};

// Every method: editor thread only.
class TEditorWindow {
 public:
  virtual ~TEditorWindow() = default;
  // Creates the window inside parentWindow (an HWND, or an X11 Window id;
  // hostDisplay is the host's X11 Display when it passes one, never used for
  // our own drawing) and starts the timer. False when the parent is null or
  // no window can be made there; the object may then only be destroyed.
  virtual bool Open(void* parentWindow, intptr_t hostDisplay) = 0;
  // The picture is out of date: the window asks WindowPixels at its next
  // repaint, once however many requests came in between.
  virtual void Invalidate() = 0;
  // The host's idle call. X11: events, due timer ticks, repaints. Windows:
  // the system delivers those itself on the window's thread; nothing runs here.
  virtual void Idle() = 0;
  // The timer's interval; setting it restarts the count.
  virtual void SetTimerInterval(int32_t milliseconds) = 0;
  // The window's system handle (X11 Window id, HWND), 0 before Open.
  virtual uintptr_t NativeHandle() const = 0;

  // --- The pointer -------------------------------------------------------------
  // Hidden over our window (also while a drag holds the pointer outside it),
  // or the default arrow.
  virtual void SetPointerHidden(bool hidden) = 0;
  virtual bool PointerHidden() const = 0;
  // Where the pointer is now, in screen coordinates; false when unknown.
  virtual bool GetCursorPos(TScreenPoint& screen) = 0;
  // Moves the pointer to a screen position.
  virtual void SetCursorPos(TScreenPoint screen) = 0;
  virtual TScreenPoint ClientToScreen(TScreenPoint client) = 0;
  virtual TScreenPoint ScreenToClient(TScreenPoint screen) = 0;
  // The keyboard focus to our window where the system sends the wheel to
  // the focused window (a press's focus; nothing where the wheel goes to the
  // window under the pointer anyway).
  virtual void TakeFocus() = 0;
  // Asks for the keyboard focus for typing (the program-name editor): also
  // where a press takes none.
  virtual void FocusKeyboard() = 0;

  // --- Popup menu --------------------------------------------------------------
  // Shows a menu with its top-left corner at a screen point, kept on the
  // screen. Windows: a system menu, modal; it has closed when this returns.
  // X11: runs from Idle without blocking the host, with the pointer and the
  // keyboard grabbed, drawn with look. Either way WindowMenuClosed reports
  // the outcome once; a menu still open when another opens or the window
  // closes ends without a choice.
  virtual void PopupMenu(const TMenuItem& root, TScreenPoint at, TMenuLook& look) = 0;
  virtual bool MenuOpen() const = 0;
};

// The window of the OS this binary is built for, width x height pixels.
std::unique_ptr<TEditorWindow> CreateNativeEditorWindow(TEditorWindowClient& client, int32_t width,
                                                        int32_t height);

// True when the environment variable KORVAST_HEADLESS is set to anything but
// "" or "0": then effEditOpen opens a headless editor whatever parent the host
// gives, so a host tool can take screenshots without a display. Any thread.
bool HeadlessEditorRequested();

}  // namespace korvast::platform

// THostWindow: a top-level window in which a host puts a plug-in's editor,
// with the host's event loop and a screenshot of the editor's child window.
// One implementation per OS: host_window_x11.cpp (an X11 window on our own
// Display connection), host_window_win32.cpp (a Win32 window, also under wine).
//
// Threads: the one thread that made the window (the host's GUI thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvast::host {

// A picture as 0x00RRGGBB words, rows without padding.
struct TPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;
};

class THostWindow {
 public:
  // A shown window with a client area of width x height; nullptr (and the
  // reason in error) when there is no display to show it on.
  // Its top-left corner on the screen at (left, top).
  static std::unique_ptr<THostWindow> Create(int32_t width, int32_t height, const std::string& title,
                                             std::string& error, int32_t left = 0, int32_t top = 0);
  virtual ~THostWindow() = default;

  // What effEditOpen gets in ptr: the X11 Window id or the HWND.
  virtual void* ParentHandle() const = 0;
  // Where the client area's top-left corner is on the screen (the editor's
  // child window sits there).
  virtual void ClientOrigin(int32_t& x, int32_t& y) = 0;
  // Handles the pending events; false once the user has closed the window.
  virtual bool PumpEvents() = 0;
  // The child windows the plug-in put into ours (0 after a proper close).
  virtual int32_t ChildCount() = 0;
  // A screenshot of the first child window as it is on screen; false when
  // there is none or it cannot be read.
  virtual bool CaptureChild(TPicture& picture) = 0;
};

// Asks plug-ins that know the variable for headless editors (KORVAST_HEADLESS).
void SetHeadlessEditorRequest(bool on);

// Things a leak would make grow: open file descriptors and heap in use
// (Linux), window-system objects and handles (Windows).
struct TResourceUse {
  int64_t Handles = 0;
  int64_t HeapBytes = 0;
};
TResourceUse MeasureResourceUse();

}  // namespace korvast::host

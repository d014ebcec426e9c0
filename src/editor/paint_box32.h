// TPaintBox32: the editor's drawing surface. It owns the off-screen buffer the
// paint draws into and the handlers the editor binds to its events; a repaint
// request marks the buffer out of date and asks the window for a repaint, and
// the window's repaint runs the paint handler once, however many requests
// came in between. A repaint nobody requested (the window uncovered) shows
// the kept buffer without painting.
//
// Threads: editor thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "gfx/bitmap32.h"
#include "platform/editor_window.h"

namespace korvast {

using TNotifyHandler = std::function<void(void* sender)>;
using TMouseHandler =
    std::function<void(void* sender, platform::TMouseButton button, uint32_t shift, int32_t x, int32_t y)>;
using TMouseMoveHandler = std::function<void(void* sender, uint32_t shift, int32_t x, int32_t y)>;
using TMouseWheelHandler =
    std::function<void(void* sender, uint32_t shift, int32_t wheelDelta, int32_t x, int32_t y, bool& handled)>;

class TPaintBox32 {
 public:
  TPaintBox32(int32_t width, int32_t height) : FBuffer(width, height) {}

  TBitmap32& Buffer() { return FBuffer; }
  const TBitmap32& Buffer() const { return FBuffer; }
  int32_t Width() const { return FBuffer.Width(); }
  int32_t Height() const { return FBuffer.Height(); }

  // The window that shows the buffer; nullptr while there is none.
  void SetWindow(platform::TEditorWindow* window) { FWindow = window; }

  // The repaint request.
  void Invalidate() {
    FStale = true;
    if (FWindow != nullptr) FWindow->Invalidate();
  }
  bool IsStale() const { return FStale; }

  // The window's repaint: paints if a request is pending, then answers the buffer.
  const TBitmap32& Repainted() {
    if (FStale) {
      FStale = false;
      ++FPaintCount;
      if (OnPaintBuffer) OnPaintBuffer(this);
    }
    return FBuffer;
  }
  int32_t PaintCount() const { return FPaintCount; }

  // Bound by the form; the about page swaps some of them while it shows.
  TNotifyHandler OnPaintBuffer;
  TMouseHandler OnMouseDown;
  TMouseMoveHandler OnMouseMove;
  TMouseHandler OnMouseUp;
  TMouseWheelHandler OnMouseWheel;
  TNotifyHandler OnDblClick;

 private:
  TBitmap32 FBuffer;
  platform::TEditorWindow* FWindow = nullptr;
  bool FStale = true;
  int32_t FPaintCount = 0;
};

}  // namespace korvast

// The editor's picture on its way to an X11 window: an XImage over the
// editor's own pixels where the visual is 8-bit red, green and blue in a
// 32-bit word (the usual case), else a converted copy.
#pragma once

#include <X11/Xlib.h>

#include "platform/editor_window.h"

namespace korvast::platform {

class TX11Pixels {
 public:
  TX11Pixels() = default;
  ~TX11Pixels() { Release(); }
  TX11Pixels(const TX11Pixels&) = delete;
  TX11Pixels& operator=(const TX11Pixels&) = delete;

  bool Prepare(Display* display, Visual* visual, int depth, int32_t width, int32_t height);
  // Sends the whole picture (of the prepared size) to the window.
  void Put(Display* display, Window window, GC gc, const TPixelView& picture);
  void Release();

 private:
  void Convert(const TPixelView& picture);

  XImage* FImage = nullptr;
  Visual* FVisual = nullptr;
  bool FDirect = false;
  bool FOwnsData = false;
};

}  // namespace korvast::platform

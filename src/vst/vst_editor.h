// What the framework needs of an editor window: open it inside the host's
// window, let it run on the host's idle calls, report its client size.
#pragma once

#include <cstdint>

namespace korvast {

class TVstEditor {
 public:
  virtual ~TVstEditor() = default;
  // Editor thread. parentWindow is the host's window (HWND, or an X11 Window
  // id); hostDisplay is the host's X11 Display if it passes one, else 0.
  virtual bool Open(void* parentWindow, intptr_t hostDisplay) = 0;
  // Editor thread, on every effEditIdle.
  virtual void Idle() = 0;
  virtual int32_t ClientWidth() const = 0;
  virtual int32_t ClientHeight() const = 0;
  // Editor thread: effVendorSpecific while the editor is open, for protocols
  // of the editor's own with host tools. 0 for anything it does not know.
  virtual intptr_t VendorSpecific(int32_t /*index*/, intptr_t /*value*/, void* /*ptr*/, float /*opt*/) { return 0; }
};

}  // namespace korvast

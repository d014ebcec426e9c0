// A key press on X11 as the editor takes it: the key it acts on, and the
// character typed in the single-byte code page (Windows-1252) of program
// names, '\0' for none or for one that code page cannot hold.
#pragma once

#include <X11/Xlib.h>

#include "platform/editor_window_types.h"

namespace korvast::platform {

struct TTypedKey {
  TKey Key = TKey::kOther;
  char Character = '\0';
};

TTypedKey TypedKey(XKeyEvent& press);

}  // namespace korvast::platform

// The look of the editor's popup menus where the window system draws none
// (X11): panels laid out and painted by the editor.
#pragma once

#include "gfx/bitmap32.h"
#include "platform/popup_menu.h"

namespace korvast {

// Editor thread only.
class TMenuLook final : public platform::TMenuLook {
 public:
  platform::TMenuLayout Layout(const platform::TMenuItem& level) override;
  platform::TPixelView Paint(const platform::TMenuItem& level, const platform::TMenuLayout& layout,
                             int32_t highlighted) override;

 private:
  TBitmap32 FPanel;
};

}  // namespace korvast

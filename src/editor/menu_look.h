// The look of the editor's popup menus where the window system draws none
// (X11): light panels in the skin's steel tones, captions in DejaVu Sans
// (the plug-in's MENUFONT resource, carried by the Linux build only), the
// round radio mark on checked items, an arrow on items with a submenu and
// the highlighted item filled in the skin's blue.
#pragma once

#include <memory>
#include <string>

#include "gfx/bitmap32.h"
#include "platform/popup_menu.h"

namespace korvast {

class TFont32;

// Name of the menu font's resource (type kDisplayFontType) and its family.
extern const char* const kMenuFontResource;
extern const char* const kMenuFaceName;

// Editor thread only.
class TMenuLook final : public platform::TMenuLook {
 public:
  platform::TMenuLayout Layout(const platform::TMenuItem& level) override;
  platform::TPixelView Paint(const platform::TMenuItem& level, const platform::TMenuLayout& layout,
                             int32_t highlighted) override;

 private:
  // Loaded at the first menu; without the resource the captions are
  // measured by an estimate and not drawn.
  void LoadFace();
  int32_t CaptionWidth(const std::string& caption);

  std::shared_ptr<TFont32> FFace;
  bool FFaceLoaded = false;
  TBitmap32 FPanel;
};

}  // namespace korvast

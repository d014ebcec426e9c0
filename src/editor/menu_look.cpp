// Menu panels: for now plain rows of a fixed height on a light panel.
#include "editor/menu_look.h"

namespace korvast {

namespace {
constexpr int32_t kRowHeight = 20;
constexpr int32_t kPanelWidth = 160;
}  // namespace

platform::TMenuLayout TMenuLook::Layout(const platform::TMenuItem& level) {
  platform::TMenuLayout layout;
  layout.Width = kPanelWidth;
  for (size_t i = 0; i < level.Items.size(); ++i) {
    layout.ItemTops.push_back(int32_t(i) * kRowHeight);
    layout.ItemHeights.push_back(kRowHeight);
  }
  layout.Height = int32_t(level.Items.size()) * kRowHeight;
  return layout;
}

platform::TPixelView TMenuLook::Paint(const platform::TMenuItem&, const platform::TMenuLayout& layout,
                                      int32_t) {
  FPanel.SetSize(layout.Width, layout.Height);
  FPanel.Clear(0xFFEEEEEEu);
  return platform::TPixelView{FPanel.Bits(), FPanel.Width(), FPanel.Height()};
}

}  // namespace korvast

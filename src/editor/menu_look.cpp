// Menu panels: a one-pixel steel border round a light panel, rows of equal
// height, the caption after a column for the radio mark and before one for
// the submenu arrow. The marks are filled shapes sampled 4 x 4 per pixel, so
// they come out as smooth as the antialiased text beside them.
#include "editor/menu_look.h"

#include <algorithm>
#include <cmath>

#include "editor/display_face.h"
#include "gfx/font32.h"

namespace korvast {

const char* const kMenuFontResource = "MenuFont";
const char* const kMenuFaceName = "DejaVu Sans";

namespace {

constexpr double kFacePoints = 9.0;
// DejaVu Sans' capitals are this part of its em: centring them in the row
// looks centred, where centring the whole text cell sits low.
constexpr double kCapHeightPerEm = 0.729;
constexpr int32_t kTextAaLevel = 2;
// Without the face (the Windows build carries none): a rough average advance.
constexpr int32_t kEstimatedCharWidth = 7;

constexpr int32_t kBorder = 1;
constexpr int32_t kPadding = 3;  // above the first row and below the last
constexpr int32_t kItemHeight = 22;
constexpr int32_t kMarkColumn = 26;
constexpr int32_t kArrowColumn = 24;
constexpr int32_t kMinWidth = 120;
constexpr int32_t kHighlightInset = 2;  // the highlight leaves this much of the panel beside it
constexpr double kMarkRadius = 3.5;
constexpr double kArrowHalfHeight = 4.0;
constexpr int32_t kArrowRightGap = 10;
constexpr double kTickHalfWidth = 0.9;

constexpr TColor32 kPanelColor = Color32(0xF4, 0xF5, 0xF7);
constexpr TColor32 kBorderColor = Color32(0x6E, 0x78, 0x84);
constexpr TColor32 kTextColor = Color32(0x1F, 0x24, 0x2A);
constexpr TColor32 kHighlightColor = Color32(0x3F, 0x62, 0x8A);
constexpr TColor32 kHighlightTextColor = Color32(0xFF, 0xFF, 0xFF);

// Windows-1252's 0x80 to 0x9F row in Unicode; the five unassigned codes
// keep their own values, as Windows converts them.
constexpr uint16_t kUpperRow[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Captions are program names, in Windows-1252; the face reads UTF-8.
std::string Utf8Caption(const std::string& caption) {
  std::string text;
  for (const char c : caption) {
    const auto byte = static_cast<unsigned char>(c);
    const uint32_t code = byte >= 0x80 && byte < 0xA0 ? kUpperRow[byte - 0x80] : byte;
    if (code < 0x80) {
      text += char(code);
    } else if (code < 0x800) {
      text += char(0xC0 | (code >> 6));
      text += char(0x80 | (code & 0x3F));
    } else {
      text += char(0xE0 | (code >> 12));
      text += char(0x80 | ((code >> 6) & 0x3F));
      text += char(0x80 | (code & 0x3F));
    }
  }
  return text;
}

// Blends color into the pixels of box by the part of each pixel's 4 x 4
// sample points that inside(x, y) accepts.
template <typename TInside>
void FillShape(TBitmap32& bitmap, const TRect& box, TColor32 color, TInside inside) {
  constexpr int32_t kSamples = 4;
  const TRect clipped = IntersectRect(box, bitmap.BoundsRect());
  for (int32_t y = clipped.Top; y < clipped.Bottom; ++y) {
    for (int32_t x = clipped.Left; x < clipped.Right; ++x) {
      int32_t covered = 0;
      for (int32_t sy = 0; sy < kSamples; ++sy) {
        for (int32_t sx = 0; sx < kSamples; ++sx) {
          covered += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
        }
      }
      if (covered == 0) continue;
      const uint32_t weight = uint32_t(covered * 255 / (kSamples * kSamples));
      bitmap.SetPixel(x, y, BlendPixel(color, bitmap.Pixel(x, y), weight));
    }
  }
}

double DistanceToSegment(double x, double y, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

TRect BoxAround(double cx, double cy, double halfSize) {
  return TRect{int32_t(std::floor(cx - halfSize)), int32_t(std::floor(cy - halfSize)),
               int32_t(std::ceil(cx + halfSize)) + 1, int32_t(std::ceil(cy + halfSize)) + 1};
}

// The radio mark of a checked radio item, a tick for any other checked item.
void DrawCheckMark(TBitmap32& panel, bool radio, double cx, double cy, TColor32 color) {
  if (radio) {
    FillShape(panel, BoxAround(cx, cy, kMarkRadius), color, [&](double x, double y) {
      return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= kMarkRadius * kMarkRadius;
    });
    return;
  }
  FillShape(panel, BoxAround(cx, cy, 5.0), color, [&](double x, double y) {
    return DistanceToSegment(x, y, cx - 3.5, cy, cx - 1, cy + 3) <= kTickHalfWidth ||
           DistanceToSegment(x, y, cx - 1, cy + 3, cx + 4, cy - 3.5) <= kTickHalfWidth;
  });
}

// A small triangle pointing right, its tip at (tipX, cy).
void DrawSubmenuArrow(TBitmap32& panel, double tipX, double cy, TColor32 color) {
  const double baseX = tipX - kArrowHalfHeight;
  FillShape(panel, BoxAround(tipX - kArrowHalfHeight / 2, cy, kArrowHalfHeight), color, [&](double x, double y) {
    return x >= baseX && std::abs(y - cy) <= tipX - x;
  });
}

}  // namespace

void TMenuLook::LoadFace() {
  if (FFaceLoaded) return;
  FFaceLoaded = true;
  FFace = LoadFontResource(kMenuFontResource, kMenuFaceName, kFacePoints);
  FPanel.SetFont(FFace);
}

int32_t TMenuLook::CaptionWidth(const std::string& caption) {
  if (!FFace) return kEstimatedCharWidth * int32_t(caption.size());
  return FFace->TextWidth(Utf8Caption(caption));
}

platform::TMenuLayout TMenuLook::Layout(const platform::TMenuItem& level) {
  LoadFace();
  platform::TMenuLayout layout;
  int32_t widest = 0;
  int32_t top = kBorder + kPadding;
  for (const platform::TMenuItem& item : level.Items) {
    widest = std::max(widest, CaptionWidth(item.Caption));
    layout.ItemTops.push_back(top);
    layout.ItemHeights.push_back(kItemHeight);
    top += kItemHeight;
  }
  layout.Width = std::max(kMinWidth, 2 * kBorder + kMarkColumn + widest + kArrowColumn);
  layout.Height = top + kPadding + kBorder;
  return layout;
}

platform::TPixelView TMenuLook::Paint(const platform::TMenuItem& level, const platform::TMenuLayout& layout,
                                      int32_t highlighted) {
  LoadFace();
  const int32_t width = std::max(layout.Width, 0);
  const int32_t height = std::max(layout.Height, 0);
  FPanel.SetSize(width, height);
  FPanel.Clear(kBorderColor);
  FPanel.FillRect(TRect{kBorder, kBorder, width - kBorder, height - kBorder}, kPanelColor);
  const size_t count = std::min({level.Items.size(), layout.ItemTops.size(), layout.ItemHeights.size()});
  const int32_t capHeight = FFace ? int32_t(std::lround(FFace->EmPixels() * kCapHeightPerEm)) : 0;
  const int32_t ascent = FFace ? FFace->Ascent() : 0;
  for (size_t i = 0; i < count; ++i) {
    const platform::TMenuItem& item = level.Items[i];
    const int32_t top = layout.ItemTops[i];
    const int32_t rowHeight = layout.ItemHeights[i];
    const bool lit = int32_t(i) == highlighted;
    if (lit) {
      FPanel.FillRect(TRect{kBorder + kHighlightInset, top, width - kBorder - kHighlightInset, top + rowHeight},
                      kHighlightColor);
    }
    const TColor32 ink = lit ? kHighlightTextColor : kTextColor;
    const double middle = top + rowHeight / 2.0;
    if (item.Checked) DrawCheckMark(FPanel, item.RadioItem, kBorder + kMarkColumn / 2.0, middle, ink);
    if (!item.Items.empty()) DrawSubmenuArrow(FPanel, width - kBorder - kArrowRightGap, middle, ink);
    const int32_t baseline = top + (rowHeight + capHeight + 1) / 2;
    FPanel.RenderText(kBorder + kMarkColumn, baseline - ascent, Utf8Caption(item.Caption), kTextAaLevel, ink);
  }
  return platform::TPixelView{FPanel.Bits(), FPanel.Width(), FPanel.Height()};
}

}  // namespace korvast

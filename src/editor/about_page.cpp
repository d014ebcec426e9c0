// The about page behind the corner screws: a second background over which
// the text image's title and closing bands fade out, the whole text rises
// through the page, and the bands fade in again, on the editor's own timer
// at a slower pace. It swaps three of the paint box's handlers while it shows.
#include "editor/korvast_gui.h"
#include "editor/skin_images.h"

namespace korvast {

namespace {

constexpr int32_t kAboutIntervalMs = 48;
constexpr int32_t kAboutStartCount = 770;
// The bands fade out over the 30 counts after 730, the text rises while the
// count runs from 699 to 37, the bands fade in over the last 36.
constexpr int32_t kBandsFadeOutFrom = 700;
constexpr int32_t kBandsFadeOutCounts = 30;
constexpr int32_t kBandsFadeInCounts = 36;
constexpr int32_t kRisingTextRows = 252;  // the client height less 10
constexpr TPoint kTopBandAt{28, 20};
constexpr TPoint kBottomBandAt{28, 195};
constexpr TPoint kRisingTextAt{28, 4};
constexpr int32_t kTopBandBottom = 160;
constexpr int32_t kBottomBandTop = 365;

void DrawBands(TBitmap32& buffer, TBitmap32& scroll, int32_t masterAlpha) {
  scroll.SetMasterAlpha(uint8_t(masterAlpha));
  scroll.DrawTo(buffer, kTopBandAt.X, kTopBandAt.Y, TRect{0, 0, scroll.Width(), kTopBandBottom});
  scroll.DrawTo(buffer, kBottomBandAt.X, kBottomBandAt.Y, TRect{0, kBottomBandTop, scroll.Width(), scroll.Height()});
}

}  // namespace

void TFmKorvast::OpenAboutPage() {
  if (BmpAbout != nullptr && BmpScroll != nullptr) {
    BmpScroll->SetMasterAlpha(255);
  } else {
    // Loaded by the first opening in any editor; a failure leaves the page
    // without the image, and the next opening tries again.
    try {
      FreeSkinBitmap(BmpAbout);
      LoadSkinImage(BmpAbout, "About", TSkinFill::sfOpaque);
      FreeSkinBitmap(BmpScroll);
      LoadSkinImage(BmpScroll, "Scroll", TSkinFill::sfBlend);
      BmpScroll->SetMasterAlpha(255);
    } catch (...) {
    }
  }
  Background.OnMouseMove = nullptr;
  Background.OnMouseDown = [this](void* sender, platform::TMouseButton button, uint32_t shift, int32_t x,
                                  int32_t y) { AboutMouseDown(sender, button, shift, x, y); };
  Background.OnPaintBuffer = [this](void* sender) { AboutPaintBuffer(sender); };
  SetTimerInterval(kAboutIntervalMs);
  FAnimCount = kAboutStartCount;
}

void TFmKorvast::AboutPaintBuffer(void*) {
  TBitmap32& buffer = Background.Buffer();
  buffer.BeginUpdate();
  // An image that failed to load is left out: the main background stands in
  // for the page's own.
  if (BmpAbout != nullptr) {
    BmpAbout->DrawTo(buffer, 0, 0);
  } else if (BmpBackground != nullptr) {
    BmpBackground->DrawTo(buffer, 0, 0);
  }
  if (BmpScroll != nullptr) {
    TBitmap32& scroll = *BmpScroll;
    const int32_t count = FAnimCount;
    if (count > kBandsFadeOutFrom) {
      const int32_t above = count - kBandsFadeOutFrom;
      DrawBands(buffer, scroll, above > kBandsFadeOutCounts ? 255 : above * 255 / kBandsFadeOutCounts);
    }
    if (count > kBandsFadeInCounts) {
      scroll.SetMasterAlpha(255);
      const int32_t bottom = kBandsFadeOutFrom - count;
      scroll.DrawTo(buffer, kRisingTextAt.X, kRisingTextAt.Y,
                    TRect{0, bottom - kRisingTextRows, scroll.Width(), bottom});
    } else {
      DrawBands(buffer, scroll, (kBandsFadeInCounts - count) * 255 / kBandsFadeInCounts);
    }
  }
  buffer.EndUpdate();
}

void TFmKorvast::AboutMouseDown(void*, platform::TMouseButton, uint32_t, int32_t, int32_t) {
  BindEvents();
  SetTimerInterval(kTimerIntervalMs);
  FAnimCount = 0;
  RequestRedraw();
}

void TFmKorvast::SetTimerInterval(int32_t milliseconds) {
  if (Timer.Interval == milliseconds) return;
  Timer.Interval = milliseconds;
  if (FWindow) FWindow->SetTimerInterval(milliseconds);
}

}  // namespace korvast

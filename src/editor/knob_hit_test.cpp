// The pixel-exact knob hit test and the learn captions.
#include "editor/korvast_gui.h"
#include "editor/pointer_tables.h"
#include "editor/skin_images.h"

namespace korvast {

bool TFmKorvast::HitTestKnob(const TRect& rect, TPoint point, const TBitmap32* strip, int32_t frameTop,
                             int32_t threshold) const {
  if (!rect.Contains(point) || strip == nullptr) return false;
  const int32_t column = point.X - rect.Left;
  const int32_t row = frameTop + point.Y - rect.Top;
  // Rectangles are a frame's size, so this only guards a strip that failed
  // to fill.
  if (column >= strip->Width() || row < 0 || row >= strip->Height()) return false;
  return int32_t(AlphaComponent(strip->Pixel(column, row))) > threshold;
}

bool TFmKorvast::KnobHit(int32_t controlRow, TPoint point) const {
  constexpr int32_t kAlphaThreshold = 127;
  const TControlRow& control = kControlTable[controlRow];
  if (control.Strip == TKnobStrip::ksBig) {
    return HitTestKnob(ControlRect(controlRow), point, BmpBigKnob, 0, kAlphaThreshold);
  }
  const int32_t frameTop = KnobFrameIndex(uint32_t(control.Parameter)) * kSmallKnobSize;
  return HitTestKnob(ControlRect(controlRow), point, BmpSmallKnob, frameTop, kAlphaThreshold);
}

void TFmKorvast::LearnCaption(int32_t index, std::string& caption) const {
  if (index >= 0 && index < kKnobCount) caption = kLearnCaptions[index];
}

}  // namespace korvast

// The pointer-move handler's frame: the end of a drag, the hover readout or
// the learn caption, the pointer shape, the drag rule, and the rule by which
// a new text enters the readout.
#include "editor/korvast_gui.h"
#include "editor/pointer_tables.h"
#include "editor/rounding.h"
#include "module/korvast_data_module.h"
#include "vst/extended_precision.h"
#include "vst/number_format.h"

namespace korvast {

namespace {

bool IsDragCode(uint8_t code) { return code >= kFirstKnobDragCode && code <= kPresetDragCode; }

}  // namespace

std::string TFmKorvast::NumberText(const TNumberRule& rule, float value) const {
  const bool above = rule.Inclusive ? value >= rule.Threshold : value > rule.Threshold;
  const TNumberForm& form = above ? rule.Above : rule.Below;
  long double number = value;
  if (form.RoundToInteger) number = RoundHalfToEven(value);
  if (form.KiloHertz) number *= kKiloHertzPerHertz;
  const std::string digits = form.Fixed ? FormatFixed(number, form.Precision, form.Digits, FDecimalSeparator)
                                        : FormatGeneral(number, form.Precision, form.Digits, FDecimalSeparator);
  return digits + form.Unit;
}

std::string TFmKorvast::HoverText(int32_t x, int32_t y) const {
  const TPoint point{x, y};
  for (const THoverRow& row : kHoverChain) {
    switch (row.Test) {
      case THoverTest::htKnob: {
        if (!KnobHit(row.ControlRow, point)) break;
        const float value = FModule->GetParameter(kControlTable[row.ControlRow].Parameter);
        if (row.ControlRow == kPhaseRow) return value > 0.5f ? kPhaseInvertedText : kPhaseNormalText;
        return row.Label + NumberText(row.Text, value);
      }
      case THoverTest::htLogo:
        if (kLogoRect.Contains(point)) return y >= kLogoMakerTop ? kLogoMakerText : kLogoProductText;
        break;
      case THoverTest::htPreset:
        if (FPresetRect.Contains(point)) return ProgramReadout();
        break;
    }
  }
  return std::string();
}

void TFmKorvast::BackgroundMouseMove(void*, uint32_t shift, int32_t x, int32_t y) {
  if (FModule == nullptr) return;
  const TExtendedPrecision precision;
  // 1. A drag ends with the left button, but the program display's: its
  // right-button press must still reach its rule.
  if ((shift & platform::kLeftButton) == 0 && FDragTarget != kPresetDragCode) FDragTarget = 0;
  // 2, 3. The readout as it is, the default pointer; hover texts while no
  // target waits for a controller, and no pointer while a control is dragged.
  std::string text = FReadout;
  bool hidden = false;
  if (FModule->FLearnParameter.load(std::memory_order_acquire) < 0) {
    if (FDragTarget == 0) {
      text = HoverText(x, y);
    } else if (IsDragCode(FDragTarget)) {
      hidden = true;
    }
  }
  SetPointerHidden(hidden);
  // 4. A pending learn target names itself on every move.
  LearnCaption(FModule->FLearnParameter.load(std::memory_order_acquire), text);
  bool changed = text != FReadout;
  // 6. The dragged control's rule.
  if (IsDragCode(FDragTarget)) RunDragRule(shift, x, y, text, changed);
  // 7. A new text: the fade restarts from an empty readout or from rest, and
  // a fade under way goes on with the new pair of texts.
  if (changed) {
    const bool wasEmpty = FReadout.empty();
    FPrevReadout = FReadout;
    FReadout = text;
    if ((wasEmpty && !Edit.Visible) || FAnimCount == 0) FAnimCount = kAnimSteps;
  }
  FLastPos = TPoint{x, y};
}

void TFmKorvast::SetPointerHidden(bool hidden) {
  if (FWindow) FWindow->SetPointerHidden(hidden);
}

bool TFmKorvast::PointerHidden() const { return FWindow && FWindow->PointerHidden(); }

}  // namespace korvast

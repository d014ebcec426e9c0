// The drag rules: gains and bandwidth follow the pointer, frequency knobs
// step along their grids or glide with Alt, the program display steps
// programs or opens the program menu on the right button.
#include "editor/korvast_gui.h"
#include "editor/pointer_tables.h"
#include "editor/rounding.h"
#include "module/korvast_data_module.h"
#include "vst/extended_precision.h"

namespace korvast {

namespace {

const TDragRow* DragRuleOf(uint8_t code) {
  for (const TDragRow& rule : kDragRules) {
    if (rule.Code == code) return &rule;
  }
  return nullptr;
}

float Clamped(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// The grid value a step leads to, or false where it sets nothing (Low Freq
// at an end of its grid).
bool StepTarget(const TDragRow& rule, float value, bool up, float& target) {
  if (rule.Grid == nullptr) {
    constexpr int32_t kLast = int32_t(sizeof kLowFreqGrid / sizeof kLowFreqGrid[0]) - 1;
    const double r = RoundHalfToEven(value);
    for (int32_t i = 0; i <= kLast; ++i) {
      if (r != kLowFreqGrid[i]) continue;
      if (up ? i == kLast : i == 0) return false;
      target = kLowFreqGrid[up ? i + 1 : i - 1];
      return true;
    }
    target = up ? kLowFreqGrid[0] : kLowFreqGrid[kLast];
    return true;
  }
  const TBoundGrid& grid = *rule.Grid;
  const TBoundStep* steps = up ? grid.Up : grid.Down;
  const int32_t count = up ? grid.UpCount : grid.DownCount;
  for (int32_t i = 0; i < count; ++i) {
    if (value < steps[i].Below) {
      target = steps[i].Value;
      return true;
    }
  }
  target = up ? grid.UpElse : grid.DownElse;
  return true;
}

}  // namespace

void TFmKorvast::RunDragRule(uint32_t shift, int32_t x, int32_t y, std::string& text, bool& changed) {
  // Only the movement since the previous call counts: up and right are positive.
  const int32_t dy = FLastPos.Y - y;
  const int32_t dx = x - FLastPos.X;
  if (FDragTarget == kPresetDragCode) {
    RunPresetDrag(shift, dy, text, changed);
    return;
  }
  if (const TDragRow* rule = DragRuleOf(FDragTarget)) RunKnobDrag(*rule, shift, dx, dy, text, changed);
}

// Runs inside BackgroundMouseMove, whose guard holds the extended precision.
void TFmKorvast::RunKnobDrag(const TDragRow& rule, uint32_t shift, int32_t dx, int32_t dy, std::string& text,
                             bool& changed) {
  const bool ctrl = (shift & platform::kCtrlKey) != 0;
  const int32_t p = rule.Parameter;
  if (rule.Kind == TDragKind::dkGain) {
    const long double current = FModule->GetParameter(p);
    const long double moved =
        ctrl ? current + kFineGainPerPixel * dy : current + kGainPerPixel * dy + kFineGainPerPixel * dx;
    const float value = Clamped(float(moved), rule.Low, rule.High);
    // Sent on every call, so a drag beyond an end sends the end again.
    FModule->SetParameterAutomated(p, value);
    text = rule.Label + NumberText(rule.DragText, value);
    changed = true;
    return;
  }
  if ((shift & platform::kAltKey) != 0) {
    const long double factor = IntPower(ctrl ? kFineFrequencyPerPixel : kFrequencyPerPixel, dy);
    const float value = Clamped(float(FModule->GetParameter(p) * factor), rule.Low, rule.High);
    FModule->SetParameterAutomated(p, value);
    FStepAccu = 0;
    changed = true;
    text = rule.Label + NumberText(rule.DragText, FModule->GetParameter(p));
    return;
  }
  FStepAccu += dy;
  for (const bool up : {true, false}) {
    if (up ? FStepAccu <= rule.StepPixels : FStepAccu >= -rule.StepPixels) continue;
    float target = 0;
    if (StepTarget(rule, FModule->GetParameter(p), up, target)) FModule->SetParameterAutomated(p, target);
    FStepAccu = 0;
    text = rule.Label + NumberText(rule.StepText, FModule->GetParameter(p));
    changed = true;
  }
}

void TFmKorvast::RunPresetDrag(uint32_t shift, int32_t dy, std::string& text, bool& changed) {
  if ((shift & platform::kRightButton) != 0) {
    platform::TScreenPoint pointer{};
    if (FWindow && FWindow->GetCursorPos(pointer)) PopupPresetAt(pointer);
    else FDragTarget = 0;
    return;
  }
  FStepAccu += dy;
  for (const bool up : {true, false}) {
    if (up ? FStepAccu <= kPresetStepPixels : FStepAccu >= -kPresetStepPixels) continue;
    const int32_t current = FModule->CurrentProgram();
    if (up ? current < FModule->numPrograms() - 1 : current > 0) SelectProgram(current + (up ? 1 : -1));
    FStepAccu = 0;
    text = ProgramReadout();
    changed = true;
  }
}

}  // namespace korvast

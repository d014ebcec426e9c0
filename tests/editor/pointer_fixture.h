// Fixture of the pointer tests: one opened module with a headless editor at
// rest, and the moves of a user's hand in client pixels.
#pragma once

#include <string>

#include "editor/korvast_layout.h"
#include "editor_fixture.h"

namespace korvast::testing {

// Control rows of the layout, by name.
enum TRow : int32_t {
  rLowPull = 0,
  rLowFreq,
  rLowPush,
  rHighPush,
  rHighFreq,
  rBandwidth,
  rMidPull,
  rMidFreq,
  rLowMidPush,
  rLowMidFreq,
  rHighMidPush,
  rHighMidFreq,
  rAttnFreq,
  rAttnPull,
  rPhase,
};

class TPointerTest : public TEditorTest {
 protected:
  void SetUp() override;

  platform::THeadlessEditorWindow& Win() { return Window(*FForm); }
  TKorvastDataModule& Mod() { return Module(FEffect); }
  // The centre of a control's square (opaque on every knob).
  static TPoint Centre(int32_t row);
  // Stores a value without automation and lets the knobs come to rest on it.
  void SetValue(int32_t parameter, float value);
  float Value(int32_t parameter) { return Mod().GetParameter(parameter); }
  void Rest() { Win().RunUntilIdle(); }
  // A left press on a control, then moves by (dx, dy) pixels per step.
  void PressOn(int32_t row, uint32_t keys = 0, platform::TMouseButton button = platform::TMouseButton::mbLeft);
  void MoveBy(int32_t dx, int32_t dy, uint32_t keys = 0);
  void ReleaseHere(platform::TMouseButton button = platform::TMouseButton::mbLeft);
  // Moves the pointer to p with no button held.
  std::string HoverAt(TPoint p);

  vst2::TAEffect* FEffect = nullptr;
  TFmKorvast* FForm = nullptr;
  TPoint FPointer;
};

}  // namespace korvast::testing

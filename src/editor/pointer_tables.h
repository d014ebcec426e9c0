// The pointer's tables: the hover chain, the press dispatch, the wheel's
// knob chain, the drag rules with their labels and readout texts, the step
// grids of the frequency knobs, and the learn captions. Each is walked by
// one function of the editor; what a control does is decided here, as data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/korvast_layout.h"

namespace korvast {

// --- Readout numbers ---------------------------------------------------------

// One way of writing a value: in Hz or kHz, the general or fixed format with
// its precision and digits (exponent digits or decimals), a unit after it.
// RoundToInteger writes the value rounded to an integer (halves to even).
struct TNumberForm {
  bool KiloHertz;
  bool Fixed;
  int32_t Precision;
  int32_t Digits;
  const char* Unit;
  bool RoundToInteger = false;
};

// A value below Threshold (not above it, with Inclusive off) takes Below,
// else Above.
struct TNumberRule {
  double Threshold;
  bool Inclusive;
  TNumberForm Below;
  TNumberForm Above;
};

constexpr double kNoThreshold = 1e300;
constexpr TNumberForm kGeneral2Hz{false, false, 2, 2, " Hz"};
constexpr TNumberForm kGeneral3Hz{false, false, 3, 2, " Hz"};
constexpr TNumberForm kGeneral2KHz{true, false, 2, 2, " kHz"};
constexpr TNumberForm kGeneral3KHz{true, false, 3, 2, " kHz"};

constexpr TNumberRule kGainHover{10, false, {false, false, 2, 2, " dB"}, {false, false, 3, 2, " dB"}};
constexpr TNumberRule kGainDrag{kNoThreshold, false, {false, true, 3, 1, " dB"}, {}};
constexpr TNumberRule kBandwidthHover{kNoThreshold, false, {false, false, 2, 2, ""}, {}};
constexpr TNumberRule kBandwidthDrag{kNoThreshold, false, {false, true, 3, 1, ""}, {}};

// --- Hover chain ---------------------------------------------------------------

enum class THoverTest : uint8_t { htKnob, htLogo, htPreset };

struct THoverRow {
  THoverTest Test;
  int32_t ControlRow;  // the row of kControlTable for knobs
  const char* Label;
  TNumberRule Text;    // knobs other than the phase switch
};

constexpr THoverRow kHoverChain[] = {
    {THoverTest::htKnob, 1, "Low Freq: ", {100, true, kGeneral2Hz, kGeneral3Hz}},
    {THoverTest::htKnob, 2, "Low Push: ", kGainHover},
    {THoverTest::htKnob, 0, "Low Pull: ", kGainHover},
    {THoverTest::htKnob, 4, "High Freq: ", {10000, true, kGeneral2KHz, kGeneral3KHz}},
    {THoverTest::htKnob, 3, "High Push: ", kGainHover},
    {THoverTest::htKnob, 5, "Bandwidth: ", kBandwidthHover},
    {THoverTest::htKnob, 12, "Attn Freq: ", {10000, true, kGeneral2KHz, kGeneral3KHz}},
    {THoverTest::htKnob, 13, "Attn Pull: ", kGainHover},
    {THoverTest::htKnob, 9, "LMid Freq: ", {1000, true, kGeneral3Hz, kGeneral3KHz}},
    {THoverTest::htKnob, 8, "LMid Push: ", kGainHover},
    {THoverTest::htKnob, 7, "Mid Freq: ", {1000, true, kGeneral3Hz, kGeneral2KHz}},
    {THoverTest::htKnob, 6, "Mid Pull: ", kGainHover},
    {THoverTest::htKnob, 11, "HMid Freq: ", {kNoThreshold, false, kGeneral3KHz, {}}},
    {THoverTest::htKnob, 10, "HMid Push: ", kGainHover},
    {THoverTest::htLogo, -1, nullptr, {}},
    {THoverTest::htPreset, -1, nullptr, {}},
    {THoverTest::htKnob, 14, nullptr, {}},  // the phase switch names its state
};

// The logo's two lines: the maker below Y 29, the product above.
constexpr int32_t kLogoMakerTop = 29;
constexpr char kLogoProductText[] = "Korvast Q7";
constexpr char kLogoMakerText[] = "Quorren Tamblin";
constexpr char kPhaseNormalText[] = "Phase: normal";
constexpr char kPhaseInvertedText[] = "Phase: inverted";

// --- Press dispatch --------------------------------------------------------------

enum class TPressArea : uint8_t { paKnob, paPreset, paLogo };
enum class TPressAction : uint8_t {
  paNothing,
  paLearn,        // the knob's parameter becomes the MIDI-learn target
  paPhaseToggle,
  paArmDrag,      // the knob's drag code into FDragTarget
  paReset,        // the row's reset value, written at once
  paArmPreset,    // the program display's drag code
  paBankReload,
};

struct TPressRow {
  TPressArea Area;
  int32_t ControlRow;
  TPressAction RightWithShift;
  TPressAction RightPlain;
  TPressAction OtherWithShift;  // left and middle button
  TPressAction OtherPlain;
  float ResetValue;
};

namespace press {
using A = TPressAction;
constexpr TPressRow Phase{TPressArea::paKnob, 14, A::paLearn, A::paLearn, A::paPhaseToggle, A::paPhaseToggle, 0};
constexpr TPressRow Frequency(int32_t row) {
  return {TPressArea::paKnob, row, A::paLearn, A::paLearn, A::paArmDrag, A::paArmDrag, 0};
}
constexpr TPressRow Gain(int32_t row, float reset = 0) {
  return {TPressArea::paKnob, row, A::paLearn, A::paLearn, A::paReset, A::paArmDrag, reset};
}
}  // namespace press

// The phase switch comes first here, unlike the hover chain.
constexpr TPressRow kPressDispatch[] = {
    press::Phase,
    press::Frequency(1),  // Low Freq
    press::Gain(2),       // Low Push
    press::Gain(0),       // Low Pull
    press::Frequency(4),  // High Freq
    press::Gain(3),       // High Push
    press::Gain(5, 5),    // Bandwidth resets to its middle
    press::Frequency(12), // Attn Freq
    press::Gain(13),      // Attn Pull
    press::Frequency(9),  // LMid Freq
    press::Gain(8),       // LMid Push
    press::Frequency(7),  // Mid Freq
    press::Gain(6),       // Mid Pull
    press::Frequency(11), // HMid Freq
    press::Gain(10),      // HMid Push
    {TPressArea::paPreset, -1, TPressAction::paArmPreset, TPressAction::paArmPreset, TPressAction::paArmPreset,
     TPressAction::paArmPreset, 0},
    // On the logo the Shift key alone decides, whatever the button.
    {TPressArea::paLogo, -1, TPressAction::paBankReload, TPressAction::paNothing, TPressAction::paBankReload,
     TPressAction::paNothing, 0},
};

// --- Wheel ---------------------------------------------------------------------

// The knobs the wheel turns, in the order it looks for them (the phase
// switch is set apart from its direction).
constexpr int32_t kWheelChain[] = {1, 0, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr int32_t kPhaseRow = 14;
constexpr int32_t kPhaseParameter = 14;
constexpr int32_t kWheelKnobPixels = 1;
constexpr int32_t kWheelPresetPixels = 10;

// --- Drag rules ----------------------------------------------------------------

enum class TDragKind : uint8_t { dkGain, dkFrequency };

// A frequency grid stepped by bounds: the first bound the value lies below
// decides, the last value applies when none does.
struct TBoundStep {
  float Below;
  float Value;
};
struct TBoundGrid {
  const TBoundStep* Up;
  int32_t UpCount;
  float UpElse;
  const TBoundStep* Down;
  int32_t DownCount;
  float DownElse;
};

namespace grids {
constexpr TBoundStep kHighUp[] = {{2500, 3000}, {3500, 4000}, {4500, 5000}, {7000, 8000}, {9000, 10000}, {11000, 12000}};
constexpr TBoundStep kHighDown[] = {{3500, 2000}, {4500, 3000}, {7000, 4000}, {9000, 5000}, {11000, 8000}, {14000, 10000}};
constexpr TBoundStep kMidUp[] = {{250, 300},   {400, 500},   {600, 700},   {800, 1000},  {1250, 1500},
                                 {1750, 2000}, {2500, 3000}, {3500, 4000}, {4500, 5000}};
constexpr TBoundStep kMidDown[] = {{400, 200},   {600, 300},   {800, 500},   {1250, 700},  {1750, 1000},
                                   {2500, 1500}, {3500, 2000}, {4500, 3000}, {6000, 4000}};
constexpr TBoundStep kLowMidUp[] = {{250, 300}, {400, 500}, {600, 700}};
constexpr TBoundStep kLowMidDown[] = {{400, 200}, {600, 300}, {850, 500}};
constexpr TBoundStep kHighMidUp[] = {{1750, 2000}, {2500, 3000}, {3500, 4000}};
constexpr TBoundStep kHighMidDown[] = {{2500, 1500}, {3500, 2000}, {4500, 3000}};
constexpr TBoundStep kAttnUp[] = {{7500, 10000}};
constexpr TBoundStep kAttnDown[] = {{15000, 5000}};

template <size_t Up, size_t Down>
constexpr TBoundGrid Grid(const TBoundStep (&up)[Up], float upElse, const TBoundStep (&down)[Down], float downElse) {
  return {up, int32_t(Up), upElse, down, int32_t(Down), downElse};
}
constexpr TBoundGrid kHigh = Grid(kHighUp, 16000, kHighDown, 12000);
constexpr TBoundGrid kMid = Grid(kMidUp, 7000, kMidDown, 5000);
constexpr TBoundGrid kLowMid = Grid(kLowMidUp, 1000, kLowMidDown, 700);
constexpr TBoundGrid kHighMid = Grid(kHighMidUp, 5000, kHighMidDown, 4000);
constexpr TBoundGrid kAttn = Grid(kAttnUp, 20000, kAttnDown, 10000);
}  // namespace grids

// Low Freq steps by exact membership of its value, rounded to an integer:
// up from a grid value to the next, down to the one before; off the grid, up
// goes to the first value and down to the last; at an end nothing is set.
constexpr float kLowFreqGrid[] = {20, 30, 60, 100};

struct TDragRow {
  uint8_t Code;
  int32_t Parameter;
  TDragKind Kind;
  const char* Label;
  float Low;
  float High;
  TNumberRule DragText;   // gains; for frequencies the text after an Alt move
  TNumberRule StepText;   // frequencies: the text after a step
  int32_t StepPixels;     // frequencies: the strict threshold of a step
  const TBoundGrid* Grid; // nullptr: Low Freq's membership grid
};

constexpr TNumberRule kNoText{kNoThreshold, false, {}, {}};

namespace drag {
constexpr TDragRow Gain(uint8_t code, int32_t parameter, const char* label) {
  return {code, parameter, TDragKind::dkGain, label, 0, 18, kGainDrag, kNoText, 0, nullptr};
}
}  // namespace drag

// By drag code 2 to 15 (code 16, the program display, has a rule of its own).
constexpr TDragRow kDragRules[] = {
    drag::Gain(2, 2, "Low Pull: "),
    {3, 0, TDragKind::dkFrequency, "Low Freq: ", 20, 100,
     {kNoThreshold, false, {false, false, 3, 2, " Hz", true}, {}}, {kNoThreshold, false, kGeneral3Hz, {}}, 20,
     nullptr},
    drag::Gain(4, 1, "Low Push: "),
    drag::Gain(5, 4, "High Push: "),
    {6, 3, TDragKind::dkFrequency, "High Freq: ", 2000, 16000,
     {kNoThreshold, false, {true, true, 3, 1, " kHz"}, {}}, {kNoThreshold, false, kGeneral2KHz, {}}, 10,
     &grids::kHigh},
    {7, 5, TDragKind::dkGain, "Bandwidth: ", 0, 10, kBandwidthDrag, kNoText, 0, nullptr},
    drag::Gain(8, 11, "Mid. Pull: "),
    {9, 10, TDragKind::dkFrequency, "Mid Freq: ", 200, 7000,
     {1000, true, {false, true, 3, 0, " Hz"}, {true, true, 2, 1, " kHz"}}, {1000, true, kGeneral3Hz, kGeneral3KHz},
     10, &grids::kMid},
    drag::Gain(10, 9, "LMid Push: "),
    {11, 8, TDragKind::dkFrequency, "LMid Freq: ", 200, 1000,
     {1000, true, {false, true, 3, 0, " Hz"}, {true, true, 3, 0, " kHz"}}, {1000, true, kGeneral3Hz, kGeneral3KHz},
     20, &grids::kLowMid},
    drag::Gain(12, 13, "HMid Push: "),
    {13, 12, TDragKind::dkFrequency, "HMid Freq: ", 1500, 5000,
     {kNoThreshold, false, {true, true, 3, 2, " kHz"}, {}}, {kNoThreshold, false, kGeneral3KHz, {}}, 20,
     &grids::kHighMid},
    {14, 6, TDragKind::dkFrequency, "Attn Freq: ", 5000, 20000,
     {kNoThreshold, false, {true, true, 3, 1, " kHz"}, {}}, {kNoThreshold, false, kGeneral3KHz, {}}, 20,
     &grids::kAttn},
    drag::Gain(15, 7, "Attn Pull: "),
};
constexpr uint8_t kFirstKnobDragCode = 2;
constexpr uint8_t kLastKnobDragCode = 15;

// Pixels per step of the program display's drag.
constexpr int32_t kPresetStepPixels = 20;
// Per pixel: gains 0.1 up and down, 0.02 sideways or with Ctrl; frequencies
// with Alt a factor of 1.01, with Ctrl as well 1.002.
constexpr long double kGainPerPixel = 0.1L;
constexpr long double kFineGainPerPixel = 0.02L;
constexpr long double kFrequencyPerPixel = 1.01L;
constexpr long double kFineFrequencyPerPixel = 1.002L;
constexpr long double kKiloHertzPerHertz = 0.001L;

// --- Learn captions --------------------------------------------------------------

constexpr const char* kLearnCaptions[kKnobCount] = {
    "CC Learn: Low Freq",  "CC Learn: Low Push",  "CC Learn: Low Pull",  "CC Learn: High Freq",
    "CC Learn: High Push", "CC Learn: High B/W",  "CC Learn: Attn Freq", "CC Learn: Attn Pull",
    "CC Learn: LMid Freq", "CC Learn: LMid Push", "CC Learn: Mid Freq",  "CC Learn: Mid Pull",
    "CC Learn: HMid Freq", "CC Learn: HMid Push", "CC Learn: Phase",
};

}  // namespace korvast

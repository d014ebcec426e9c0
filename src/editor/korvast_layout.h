// The editor's layout as data: the control table (where each knob sits, which
// parameter it shows, which strip draws it, its drag code), the order the
// knobs are drawn in, the knob frame rules and the other areas. One function
// walks each table; nothing here is decided by branches.
#pragma once

#include <cstdint>

#include "gfx/color32.h"

namespace korvast {

constexpr int32_t kClientWidth = 653;
constexpr int32_t kClientHeight = 262;
constexpr int32_t kBigKnobSize = 93;
constexpr int32_t kSmallKnobSize = 76;
constexpr int32_t kTimerIntervalMs = 28;
constexpr int32_t kKnobCount = 15;
constexpr int32_t kDisplayValueCount = 16;  // parameters 0 to 15; 15 is glided and shown nowhere
constexpr int32_t kLastKnobFrame = 62;

enum class TKnobStrip : uint8_t { ksBig, ksSmall };

struct TControlRow {
  const char* Name;
  int32_t Parameter;
  TKnobStrip Strip;
  int32_t Left;
  int32_t Top;
  int32_t Right;   // Bottom is Top plus the loaded strip's width
  uint8_t DragCode;  // 0: none (the phase switch is toggled by a click)
};

// In the declared order of the form's rectangle fields.
constexpr TControlRow kControlTable[kKnobCount] = {
    {"Low Pull", 2, TKnobStrip::ksBig, 11, 38, 104, 2},
    {"Low Freq", 0, TKnobStrip::ksSmall, 72, 90, 148, 3},
    {"Low Push", 1, TKnobStrip::ksBig, 117, 129, 210, 4},
    {"High Push", 4, TKnobStrip::ksBig, 318, 129, 411, 5},
    {"High Freq", 3, TKnobStrip::ksSmall, 378, 89, 454, 6},
    {"Bandwidth", 5, TKnobStrip::ksBig, 424, 38, 517, 7},
    {"Mid Pull", 11, TKnobStrip::ksBig, 216, 109, 309, 8},
    {"Mid Freq", 10, TKnobStrip::ksSmall, 227, 193, 303, 9},
    {"LMid Push", 9, TKnobStrip::ksBig, 112, 0, 205, 10},
    {"LMid Freq", 8, TKnobStrip::ksSmall, 190, 6, 266, 11},
    {"HMid Push", 13, TKnobStrip::ksBig, 320, 0, 413, 12},
    {"HMid Freq", 12, TKnobStrip::ksSmall, 262, 6, 338, 13},
    {"Attn Freq", 6, TKnobStrip::ksSmall, 508, 90, 584, 14},
    {"Attn Pull", 7, TKnobStrip::ksBig, 450, 129, 543, 15},
    {"Phase", 14, TKnobStrip::ksSmall, 564, 44, 640, 0},
};

// Drawing order by parameter: where two squares overlap, the later knob lies on top.
constexpr int32_t kKnobPaintOrder[kKnobCount] = {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

// How a parameter's display value becomes a frame, before limiting to 0..62:
//   frequency:  rnd(Factor * P(v)) + Offset, P the log position of 20 Hz..20 kHz
//   linear:     rnd(Factor * v) + Offset
//   switch:     SwitchHigh if v > Factor, else Offset
// rnd rounds halves to the even neighbour.
enum class TFrameScale : uint8_t { fsFrequency, fsLinear, fsSwitch };

struct TFrameRule {
  TFrameScale Scale;
  double Factor;
  int32_t Offset;
  int32_t SwitchHigh;
};

// By parameter index 0 to 14.
constexpr TFrameRule kFrameRules[kKnobCount] = {
    {TFrameScale::fsFrequency, 148, 22, 0},   // 0 Low Frequency
    {TFrameScale::fsLinear, 2.81, 6, 0},      // 1 Low Push
    {TFrameScale::fsLinear, 2.81, 6, 0},      // 2 Low Pull
    {TFrameScale::fsFrequency, 120, -75, 0},  // 3 High Frequency
    {TFrameScale::fsLinear, 2.81, 6, 0},      // 4 High Push
    {TFrameScale::fsLinear, 5, 6, 0},         // 5 Bandwidth
    {TFrameScale::fsFrequency, 96, -55, 0},   // 6 Attenuation Frequency
    {TFrameScale::fsLinear, 2.81, 6, 0},      // 7 Attenuation Pull
    {TFrameScale::fsFrequency, 200, -60, 0},  // 8 LowMid Frequency
    {TFrameScale::fsLinear, 2.81, 6, 0},      // 9 LowMid Push
    {TFrameScale::fsFrequency, 100, -28, 0},  // 10 Mid Frequency
    {TFrameScale::fsLinear, 2.81, 6, 0},      // 11 Mid Pull
    {TFrameScale::fsFrequency, 275, -166, 0}, // 12 HighMid Frequency
    {TFrameScale::fsLinear, 2.81, 6, 0},      // 13 HighMid Push
    {TFrameScale::fsSwitch, 0.5, 26, 38},     // 14 Phase Switch
};

// The other areas.
constexpr TRect kPresetRect{195, 88, 335, 109};  // the program-name display, drag code 16
constexpr uint8_t kPresetDragCode = 16;
constexpr TPoint kWindowPos{193, 86};            // top-left of the glass over the readout
constexpr TRect kEditRect{198, 88, 335, 109};    // the name editor's box
constexpr TRect kLogoRect{500, 7, 650, 43};
constexpr int32_t kCornerSize = 16;

// The readout: text colour (red 0x37, green 0x3C, blue 0x3C), font size,
// antialiasing level, the text's top and the centre line of normal text.
constexpr TColor32 kReadoutColor = Color32(0x37, 0x3C, 0x3C);
constexpr double kReadoutFontPoints = 10;
constexpr double kEditFontPoints = 12;
constexpr double kDefaultFontPoints = 8;  // the buffer's font until FormCreate sets its own
constexpr int32_t kReadoutAaLevel = 2;
constexpr int32_t kReadoutTop = 92;
constexpr int32_t kReadoutCentre = 262;
constexpr int32_t kEditTextCentre = 258;
constexpr int32_t kCaretHeight = 12;  // the caret runs from the text top to 12 rows below, 13 pixels
constexpr double kCaretSpacing = 1.05;

// Counts of the animation counter: a readout change sets it to this; the
// paints at counts 10 down to 6 cross-fade the texts.
constexpr int32_t kAnimSteps = 11;
constexpr int32_t kFadeEndCount = 5;

}  // namespace korvast

// What the probe plug-in (a small VST 2 effect built only for the host tests)
// publishes, shared by the probe and the tests that check the host against it.
#pragma once

#include <cstdint>

#include "vst/vst2_abi.h"

namespace korvast::probe {

constexpr vst2::TVstInt32 kUniqueId = vst2::FourCC('K', 'h', 'P', 'r');
constexpr vst2::TVstInt32 kVersion = 0x00010203;
constexpr vst2::TVstInt32 kVendorVersion = 0x00020304;
constexpr vst2::TVstInt32 kNumParams = 3;
constexpr vst2::TVstInt32 kNumPrograms = 4;
constexpr vst2::TVstInt32 kFlags = vst2::kFlagsHasEditor | vst2::kFlagsCanReplacing | vst2::kFlagsCanDoubleReplacing;
constexpr const char* kEffectName = "Korvast Probe";
constexpr const char* kVendor = "Korvast Tests";
constexpr const char* kProduct = "Probe Plug-in";
constexpr vst2::TERect kEditorRect = {0, 0, 120, 300};  // top, left, bottom, right

// Parameters. Gain scales both channels by 2 x its host value; Smoothing is
// the coefficient a of a one-pole low-pass y = a x + (1 - a) y' on channel 1
// only; Overlong is for string tests: its name is written past any 8-byte
// buffer and its label fills 8 bytes without a terminator.
constexpr vst2::TVstInt32 kGainParam = 0;
constexpr vst2::TVstInt32 kSmoothingParam = 1;
constexpr vst2::TVstInt32 kOverlongParam = 2;
constexpr const char* kParamNames[kNumParams] = {"Gain", "Smoothing", "Overlong Parameter Name"};
constexpr const char* kOverlongLabel = "12345678";  // written as 8 bytes, no NUL

constexpr const char* kProgramNames[kNumPrograms] = {"Unity", "Half", "Muted", "Dark"};
// Gain, Smoothing and Overlong host values of each program.
constexpr float kProgramValues[kNumPrograms][kNumParams] = {
    {0.5F, 1.0F, 0.0F}, {0.25F, 1.0F, 0.0F}, {0.0F, 1.0F, 0.0F}, {0.5F, 0.1F, 0.0F}};

// The probe passes MIDI it receives back to the host through
// audioMasterProcessEvents at the start of the next process call, with
// DeltaFrames turned into the absolute frame (frames processed before that
// block + delta), so a test sees where each event landed. A delta outside
// that block comes back as -1 - delta.

}  // namespace korvast::probe

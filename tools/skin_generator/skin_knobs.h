// The knob strips: one knob drawn in 63 positions, frames side by side.
#pragma once

#include <cstdint>
#include <vector>

namespace korvast::skin {

// frameSize square frames, kFrameCount of them left to right; RGBA bytes,
// straight alpha, transparent around the knob.
struct TKnobStrip {
  int32_t FrameSize = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Rgba;
};

// bodyRadius is the radius of the opaque knob in pixels.
TKnobStrip PaintKnobStrip(int32_t frameSize, double bodyRadius);

}  // namespace korvast::skin

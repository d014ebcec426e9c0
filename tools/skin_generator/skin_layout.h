// The panel layout the skin is drawn for: where each knob of the editor's
// control table sits, the frame each value shows, and the marks of its scale.
// The frame formulas are the editor's; the scale marks sit exactly where the
// knob's pointer stands at those values.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace korvast::skin {

// Knob strips: 63 frames turning clockwise in even steps from 150 degrees
// left of straight up to 155 degrees right of it.
constexpr int32_t kFrameCount = 63;
constexpr double kFirstAngle = -150.0;
constexpr double kLastAngle = 155.0;
constexpr double kAngleStep = (kLastAngle - kFirstAngle) / (kFrameCount - 1);
constexpr int32_t kBigKnobSize = 93;
constexpr int32_t kSmallKnobSize = 76;
// Radii of the opaque knob bodies in the frames (and of their wells' insides).
constexpr double kBigKnobBody = 25.5;
constexpr double kSmallKnobBody = 18.0;

inline double FrameAngle(double frame) { return kFirstAngle + frame * kAngleStep; }

// Position of a frequency on the editor's logarithmic knob scale: 0 at
// 20 Hz, just below 1 at 20 kHz.
inline double FreqPosition(double hz) { return std::log(hz * 0.05) * 0.144764826019; }

// What a knob sets, which decides the colour of its scale.
enum class TKnobRole { krPush, krPull, krFreq, krWidth, krPhase };

struct TScaleMark {
  double Frame;       // unrounded frame of the value
  const char* Text;   // printed number, or nullptr for a bare tick
};

struct TKnobPlace {
  const char* Label;
  TKnobRole Role;
  bool Big;
  int32_t Left, Top;  // the control square of the editor
  double LabelDx, LabelDy;  // label centre and top relative to the knob centre
  std::vector<TScaleMark> Marks;

  int32_t Size() const { return Big ? kBigKnobSize : kSmallKnobSize; }
  double CenterX() const { return Left + Size() / 2.0; }
  double CenterY() const { return Top + Size() / 2.0; }
};

// Frames of a gain knob (0 to 18 dB), bandwidth (0 to 10) and the frequency
// knobs, unrounded.
inline double GainFrame(double db) { return 2.81 * db + 6; }
inline double WidthFrame(double v) { return 5 * v + 6; }
inline double FreqFrame(double hz, double factor, double offset) { return factor * FreqPosition(hz) + offset; }

std::vector<TKnobPlace> PanelKnobs();

}  // namespace korvast::skin

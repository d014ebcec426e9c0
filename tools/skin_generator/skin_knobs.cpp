// The knob: a black knurled skirt, a satin face with a spun-metal sheen that
// stays put while the knob turns (it comes from the light, not the knob), a
// chamfer between them, a cream pointer line and a soft drop shadow. Light
// falls from the upper left, as on the panel.
#include "skin_knobs.h"

#include <cmath>
#include <cstring>

#include "skin_canvas.h"
#include "skin_layout.h"

namespace korvast::skin {

namespace {

constexpr int32_t kSupersample = 4;
constexpr int kKnurlRidges = 48;
// Direction the light comes from (towards the upper left), unit length.
constexpr double kLightX = -0.6;
constexpr double kLightY = -0.8;

double Gray(double v) { return Clamp01(v); }

void PaintKnobFrame(TSkinCanvas& canvas, double radius, double angle) {
  const double s = canvas.Width();
  const double cx = s / 2, cy = s / 2;
  const double faceRadius = radius * 0.74;
  const double box[4] = {cx - radius - 8, cy - radius - 8, cx + radius + 8, cy + radius + 8};

  // Drop shadow, soft and a little below right.
  canvas.Paint(box[0], box[1], box[2], box[3],
               [&](double x, double y) { return CircleDistance(x, y, cx + 0.8, cy + 2.0, radius - 1.0); },
               [](double, double) { return Rgb(0, 0, 0, 0.62); }, 3.6);

  // Skirt: knurled black plastic, lit from the upper left.
  canvas.Paint(box[0], box[1], box[2], box[3],
               [&](double x, double y) { return CircleDistance(x, y, cx, cy, radius); },
               [&](double x, double y) {
                 const double dx = x - cx, dy = y - cy;
                 const double r = std::max(std::hypot(dx, dy), 1e-9);
                 const double light = (dx * kLightX + dy * kLightY) / r;
                 const double local = std::atan2(dx, -dy) - angle * kPi / 180;
                 const double ridge = 0.5 + 0.5 * std::cos(local * kKnurlRidges);
                 const double edge = SmoothStep(radius - 1.6, radius, r);
                 // A thin lit rim where the skirt turns towards the light.
                 const double rim = std::exp(-std::pow((r - (radius - 2.0)) / 0.8, 2)) * std::max(0.0, light);
                 double v = 0.085 + 0.05 * light + ridge * (0.045 + 0.035 * light) + 0.10 * rim;
                 v *= 1.0 - 0.45 * edge;
                 return TRgba{Gray(v), Gray(v * 1.02), Gray(v * 1.06), 1.0};
               });

  // Chamfer from the skirt up to the face: bright towards the light.
  canvas.Paint(box[0], box[1], box[2], box[3],
               [&](double x, double y) { return RingDistance(x, y, cx, cy, faceRadius - 0.2, faceRadius + 1.6); },
               [&](double x, double y) {
                 const double dx = x - cx, dy = y - cy;
                 const double r = std::max(std::hypot(dx, dy), 1e-9);
                 const double light = (dx * kLightX + dy * kLightY) / r;
                 const double v = 0.16 + 0.17 * light;
                 return TRgba{Gray(v), Gray(v * 1.02), Gray(v * 1.05), 1.0};
               });

  // Face: dark satin with a spun sheen across the light and fine rings.
  canvas.Paint(box[0], box[1], box[2], box[3],
               [&](double x, double y) { return CircleDistance(x, y, cx, cy, faceRadius); },
               [&](double x, double y) {
                 const double dx = x - cx, dy = y - cy;
                 const double r = std::hypot(dx, dy);
                 const double phi = std::atan2(dy, dx);
                 // The sheen of a spun surface lies across the light direction.
                 const double across = std::cos(2 * (phi - std::atan2(kLightY, kLightX) - kPi / 2));
                 const double sheen = std::pow(0.5 + 0.5 * across, 5);
                 const double tilt = -(dx * kLightX + dy * kLightY) / faceRadius;  // lighter towards the light
                 double v = 0.15 - 0.03 * tilt + 0.11 * sheen + 0.008 * std::sin(r * 7.5);
                 return TRgba{Gray(v), Gray(v * 1.02), Gray(v * 1.05), 1.0};
               });

  // Pointer: a cream line from near the middle to the skirt's edge, with a
  // dark groove under it.
  const double inner = radius * 0.24, outer = radius - 1.4;
  const double width = radius > 24 ? 2.7 : 2.3;
  const double x0 = AngleX(cx, angle, inner), y0 = AngleY(cy, angle, inner);
  const double x1 = AngleX(cx, angle, outer), y1 = AngleY(cy, angle, outer);
  canvas.Paint(box[0], box[1], box[2], box[3],
               [&](double x, double y) { return SegmentDistance(x, y, x0 + 0.4, y0 + 0.7, x1 + 0.4, y1 + 0.7, width + 0.8); },
               [](double, double) { return Rgb(0, 0, 0, 0.7); }, 0.7);
  canvas.Paint(box[0], box[1], box[2], box[3],
               [&](double x, double y) { return SegmentDistance(x, y, x0, y0, x1, y1, width); },
               [](double, double) { return Rgb(246, 242, 230); });

  // Soft outline that sets the knob off the panel.
  canvas.Paint(box[0], box[1], box[2], box[3],
               [&](double x, double y) { return RingDistance(x, y, cx, cy, radius - 0.9, radius + 0.3); },
               [](double, double) { return Rgb(0, 0, 0, 0.55); }, 0.5);
}

}  // namespace

TKnobStrip PaintKnobStrip(int32_t frameSize, double bodyRadius) {
  TKnobStrip strip;
  strip.FrameSize = frameSize;
  strip.Width = frameSize * kFrameCount;
  strip.Height = frameSize;
  strip.Rgba.assign(size_t(strip.Width) * size_t(strip.Height) * 4, 0);
  for (int32_t frame = 0; frame < kFrameCount; ++frame) {
    TSkinCanvas canvas(frameSize, frameSize, kSupersample);
    PaintKnobFrame(canvas, bodyRadius, FrameAngle(frame));
    const std::vector<uint8_t> rgba = canvas.ResolveRgba();
    for (int32_t y = 0; y < frameSize; ++y)
      std::memcpy(&strip.Rgba[(size_t(y) * size_t(strip.Width) + size_t(frame * frameSize)) * 4],
                  &rgba[size_t(y) * size_t(frameSize) * 4], size_t(frameSize) * 4);
  }
  return strip;
}

}  // namespace korvast::skin

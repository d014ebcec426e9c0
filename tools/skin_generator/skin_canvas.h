// TSkinCanvas: the skin generator's drawing surface. It keeps premultiplied
// floating-point pixels at a multiple of the image's size, so every shape and
// every letter is supersampled; Resolve averages the samples down to the
// 8-bit straight-alpha image that goes into the PNG.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/font32.h"

namespace korvast::skin {

constexpr double kPi = 3.14159265358979323846;

// Straight-alpha colour, channels 0 to 1.
struct TRgba {
  double R = 0, G = 0, B = 0, A = 1;
};

constexpr TRgba Rgb(int r, int g, int b, double a = 1.0) { return TRgba{r / 255.0, g / 255.0, b / 255.0, a}; }
inline TRgba Mix(const TRgba& a, const TRgba& b, double t) {
  return TRgba{a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}
inline TRgba Scaled(const TRgba& c, double k) { return TRgba{c.R * k, c.G * k, c.B * k, c.A}; }
inline TRgba WithAlpha(const TRgba& c, double a) { return TRgba{c.R, c.G, c.B, a}; }
inline double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double SmoothStep(double e0, double e1, double x) {
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Deterministic hash noise: the same coordinates and seed give the same value
// on every run and every machine, so the skin's texture is reproducible.
double HashNoise(int64_t x, int64_t y, uint32_t seed);  // 0 to 1
// Smooth value noise on a grid of cell size cellX x cellY.
double ValueNoise(double x, double y, double cellX, double cellY, uint32_t seed);

struct TBox {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Text alignment relative to the given x.
enum class TAlign { aLeft, aCenter, aRight };

class TSkinCanvas {
 public:
  TSkinCanvas(int32_t width, int32_t height, int32_t factor);

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t Factor() const { return FFactor; }

  // Paints over the samples inside the box (image pixels; clipped to the
  // canvas). shape(x, y) is a signed distance in image pixels, negative
  // inside; softness widens the edge into a blur of that many pixels (0 for
  // a crisp, supersampled edge). shade(x, y) gives the colour there.
  template <typename TShape, typename TShade>
  void Paint(double left, double top, double right, double bottom, TShape&& shape, TShade&& shade,
             double softness = 0.0);

  // Composites a coverage mask (at this canvas's factor) at sample
  // coordinates (sx, sy) with the colour shade(x, y).
  template <typename TShade>
  void PaintMask(const TTextMask& mask, int32_t sx, int32_t sy, TShade&& shade);

  // Text with its cell's top at y; size in pixels to the em; tracking adds
  // that many pixels after each letter. Returns the width drawn.
  double Text(TFont32& font, const std::string& text, double x, double y, double sizePx, TAlign align,
              const TRgba& color, double tracking = 0.0);
  static double TextWidth(TFont32& font, const std::string& text, double sizePx, double tracking = 0.0);
  // The box the letters' ink covers, relative to the pen start on the top
  // of the text cell: left, top, right, bottom in pixels.
  static TBox InkBox(TFont32& font, const std::string& text, double sizePx, double tracking = 0.0);
  // Text placed by the centre of its ink; returns the ink box on the canvas.
  TBox TextCentered(TFont32& font, const std::string& text, double cx, double cy, double sizePx, const TRgba& color,
                    double tracking = 0.0);

  // Averages the samples down to RGBA bytes (straight alpha) or RGB bytes.
  std::vector<uint8_t> ResolveRgba() const { return Resolve(true); }
  std::vector<uint8_t> ResolveRgb() const { return Resolve(false); }

 private:
  std::vector<uint8_t> Resolve(bool withAlpha) const;
  void Blend(size_t index, const TRgba& color, double coverage) {
    const double a = color.A * coverage;
    float* p = &FSamples[index * 4];
    const double keep = 1.0 - a;
    p[0] = float(color.R * a + p[0] * keep);
    p[1] = float(color.G * a + p[1] * keep);
    p[2] = float(color.B * a + p[2] * keep);
    p[3] = float(a + p[3] * keep);
  }

  int32_t FWidth;
  int32_t FHeight;
  int32_t FFactor;
  int32_t FSampleWidth;
  int32_t FSampleHeight;
  std::vector<float> FSamples;  // premultiplied R, G, B, A per sample
};

template <typename TShape, typename TShade>
void TSkinCanvas::Paint(double left, double top, double right, double bottom, TShape&& shape,
                        TShade&& shade, double softness) {
  const double f = FFactor;
  const double pad = softness + 1.0;
  const int32_t x0 = std::max(0, int32_t(std::floor((left - pad) * f)));
  const int32_t y0 = std::max(0, int32_t(std::floor((top - pad) * f)));
  const int32_t x1 = std::min(FSampleWidth, int32_t(std::ceil((right + pad) * f)));
  const int32_t y1 = std::min(FSampleHeight, int32_t(std::ceil((bottom + pad) * f)));
  for (int32_t sy = y0; sy < y1; ++sy) {
    const double y = (sy + 0.5) / f;
    for (int32_t sx = x0; sx < x1; ++sx) {
      const double x = (sx + 0.5) / f;
      const double d = shape(x, y);
      // A crisp edge is resolved within one sample; a soft one is a ramp.
      const double coverage = softness > 0 ? 1.0 - SmoothStep(-softness, softness, d) : Clamp01(0.5 - d * f);
      if (coverage <= 0) continue;
      Blend(size_t(sy) * size_t(FSampleWidth) + size_t(sx), shade(x, y), coverage);
    }
  }
}

template <typename TShade>
void TSkinCanvas::PaintMask(const TTextMask& mask, int32_t sx, int32_t sy, TShade&& shade) {
  for (int32_t my = 0; my < mask.Height; ++my) {
    const int32_t py = sy + my;
    if (py < 0 || py >= FSampleHeight) continue;
    for (int32_t mx = 0; mx < mask.Width; ++mx) {
      const int32_t px = sx + mx;
      const uint8_t c = mask.Coverage[size_t(my) * size_t(mask.Width) + size_t(mx)];
      if (c == 0 || px < 0 || px >= FSampleWidth) continue;
      Blend(size_t(py) * size_t(FSampleWidth) + size_t(px), shade((px + 0.5) / FFactor, (py + 0.5) / FFactor),
            c / 255.0);
    }
  }
}

// Signed distances of the shapes the skin is made of, in image pixels.
inline double CircleDistance(double x, double y, double cx, double cy, double r) {
  return std::hypot(x - cx, y - cy) - r;
}
inline double RingDistance(double x, double y, double cx, double cy, double inner, double outer) {
  const double d = std::hypot(x - cx, y - cy);
  return std::max(inner - d, d - outer);
}
inline double RoundRectDistance(double x, double y, double left, double top, double right, double bottom,
                                double radius) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}
// A line of the given width with round ends.
inline double SegmentDistance(double x, double y, double x0, double y0, double x1, double y1, double width) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double t = Clamp01(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy));
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - width / 2;
}

// Knob angles are in degrees clockwise from straight up; this is the point
// at radius r in that direction.
inline double AngleX(double cx, double degrees, double r) { return cx + r * std::sin(degrees * kPi / 180); }
inline double AngleY(double cy, double degrees, double r) { return cy - r * std::cos(degrees * kPi / 180); }

}  // namespace korvast::skin

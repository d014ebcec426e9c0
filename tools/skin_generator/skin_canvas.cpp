// TSkinCanvas: hash noise, text placement and the resolve to 8-bit pixels.
#include "skin_canvas.h"

namespace korvast::skin {

// Places text on the supersampled canvas, turns its premultiplied float samples into pixel bytes,
// and supplies stateless noise. TextCentered measures with InkBox and hands over to Text, which
// rasterizes a coverage mask at the canvas factor and blends it through PaintMask. Resolve
// averages FSamples without changing them, so painting may go on afterwards. Measuring changes the
// caller's font: it is left at sizePx, not at its earlier size.
double HashNoise(int64_t x, int64_t y, uint32_t seed) {
  // A 64-bit mix (splitmix64 finaliser) of the coordinates and the seed.
  uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ (uint64_t(y) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full ^
               (uint64_t(seed) << 32);
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  // The top 53 bits fit a double exactly, so the result runs from 0 up to, but not including, 1.
  return double(h >> 11) / double(1ull << 53);
}

double ValueNoise(double x, double y, double cellX, double cellY, uint32_t seed) {
  const double gx = x / cellX, gy = y / cellY;
  // Floor rather than truncation keeps tx and ty within 0 to 1 at negative coordinates too: x =
  // -0.5 with cellX = 2 gives gx = -0.25, cell -1 and tx = 0.75.
  const double fx = std::floor(gx), fy = std::floor(gy);
  const int64_t ix = int64_t(fx), iy = int64_t(fy);
  const double tx = gx - fx, ty = gy - fy;
  // These weights have zero slope at both ends, so neighbouring cells join without a crease.
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = HashNoise(ix, iy, seed), b = HashNoise(ix + 1, iy, seed);
  const double c = HashNoise(ix, iy + 1, seed), d = HashNoise(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// FSamples is sized from FSampleWidth and FSampleHeight, so it must stay declared after them.
TSkinCanvas::TSkinCanvas(int32_t width, int32_t height, int32_t factor)
    : FWidth(width),
      FHeight(height),
      FFactor(factor),
      FSampleWidth(width * factor),
      FSampleHeight(height * factor),
      FSamples(size_t(FSampleWidth) * size_t(FSampleHeight) * 4, 0.0f) {}

double TSkinCanvas::TextWidth(TFont32& font, const std::string& text, double sizePx, double tracking) {
  // Measured at a large scale so the width keeps its fraction.
  const double kMeasure = 16.0;
  font.SetSize(sizePx * kMeasure * 72.0 / 96.0);
  const double width = font.TextWidth(text) / kMeasure;
  font.SetSize(sizePx * 72.0 / 96.0);
  // Tracking counts only the gaps: three ASCII letters with tracking 2 add 4 pixels.
  return width + tracking * (text.empty() ? 0 : double(text.size()) - 1);
}

TBox TSkinCanvas::InkBox(TFont32& font, const std::string& text, double sizePx, double tracking) {
  const double kMeasure = 16.0;
  font.SetSize(sizePx * kMeasure * 72.0 / 96.0);
  TTextMask mask;
  // Tracking is enlarged along with the font, since the mask is measured in sixteenths of a pixel
  // until the division below.
  font.RasterizeText(text, 1, false, mask, tracking * kMeasure);
  font.SetSize(sizePx * 72.0 / 96.0);
  return TBox{mask.OriginX / kMeasure, mask.OriginY / kMeasure, (mask.OriginX + mask.Width) / kMeasure,
              (mask.OriginY + mask.Height) / kMeasure};
}

TBox TSkinCanvas::TextCentered(TFont32& font, const std::string& text, double cx, double cy, double sizePx,
                               const TRgba& color, double tracking) {
  const TBox ink = InkBox(font, text, sizePx, tracking);
  // Ink spanning 2 to 12, centred on 50, gives x = 43, so the ink lands on 45 to 55.
  const double x = cx - (ink.Left + ink.Right) / 2, y = cy - (ink.Top + ink.Bottom) / 2;
  Text(font, text, x, y, sizePx, TAlign::aLeft, color, tracking);
  return TBox{x + ink.Left, y + ink.Top, x + ink.Right, y + ink.Bottom};
}

double TSkinCanvas::Text(TFont32& font, const std::string& text, double x, double y, double sizePx, TAlign align,
                         const TRgba& color, double tracking) {
  const double width = TextWidth(font, text, sizePx, tracking);
  const double left = align == TAlign::aLeft ? x : (align == TAlign::aCenter ? x - width / 2 : x - width);
  TTextMask mask;
  font.SetSize(sizePx * 72.0 / 96.0);
  font.RasterizeText(text, FFactor, false, mask, tracking);
  // Rounds to a whole sample, not a whole pixel, so at factor 4 text can start on a quarter pixel.
  const int32_t sx = int32_t(std::lround(left * FFactor)) + mask.OriginX;
  const int32_t sy = int32_t(std::lround(y * FFactor)) + mask.OriginY;
  PaintMask(mask, sx, sy, [&](double, double) { return color; });
  return width;
}

namespace {

uint8_t ToByte(double v) { return uint8_t(std::lround(Clamp01(v) * 255.0)); }

}  // namespace

std::vector<uint8_t> TSkinCanvas::Resolve(bool withAlpha) const {
  const size_t channels = withAlpha ? 4 : 3;
  std::vector<uint8_t> out(size_t(FWidth) * size_t(FHeight) * channels);
  const double n = double(FFactor) * FFactor;
  for (int32_t y = 0; y < FHeight; ++y) {
    for (int32_t x = 0; x < FWidth; ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (int32_t sy = 0; sy < FFactor; ++sy) {
        const float* p = &FSamples[(size_t(y * FFactor + sy) * size_t(FSampleWidth) + size_t(x * FFactor)) * 4];
        for (int32_t sx = 0; sx < FFactor; ++sx, p += 4)
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
      }
      // The samples are premultiplied, so straight colour needs a division by a. With factor 2 and
      // one opaque red sample of four, mean red and a are both 0.25: red comes out as 255 and
      // alpha as 64.
      const double a = sum[3] / n;
      uint8_t* o = &out[(size_t(y) * size_t(FWidth) + size_t(x)) * channels];
      if (withAlpha) {
        // Straight alpha: the colour of the covered part alone.
        for (int c = 0; c < 3; ++c) o[c] = a > 0 ? ToByte(sum[c] / n / a) : 0;
        o[3] = ToByte(a);
      } else {
        // No alpha: whatever is uncovered shows black.
        for (int c = 0; c < 3; ++c) o[c] = ToByte(sum[c] / n);
      }
    }
  }
  return out;
}

}  // namespace korvast::skin

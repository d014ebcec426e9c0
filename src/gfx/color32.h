// 32-bit colours with straight alpha and the integer rectangle and point the
// drawing operations take.
#pragma once

#include <cstdint>

namespace korvast {

// One pixel: 0xAARRGGBB in a uint32, so on little-endian machines the bytes
// lie blue, green, red, alpha in memory. Alpha is straight (not premultiplied).
using TColor32 = uint32_t;

constexpr TColor32 Color32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
  return (TColor32(alpha) << 24) | (TColor32(red) << 16) | (TColor32(green) << 8) | TColor32(blue);
}
constexpr uint8_t AlphaComponent(TColor32 color) { return uint8_t(color >> 24); }
constexpr uint8_t RedComponent(TColor32 color) { return uint8_t(color >> 16); }
constexpr uint8_t GreenComponent(TColor32 color) { return uint8_t(color >> 8); }
constexpr uint8_t BlueComponent(TColor32 color) { return uint8_t(color); }
constexpr TColor32 WithAlpha(TColor32 color, uint8_t alpha) {
  return (color & 0x00FFFFFFu) | (TColor32(alpha) << 24);
}

// round(value / 255) for every value 0 to 65535, without a division: the
// blend and text paths need it per channel per pixel.
constexpr uint32_t Div255(uint32_t value) {
  return (value + 128 + ((value + 128) >> 8)) >> 8;
}

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

// Left and Top inside, Right and Bottom outside: a point lies in the
// rectangle when Left <= X < Right and Top <= Y < Bottom.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(int32_t x, int32_t y) const {
    return Left <= x && x < Right && Top <= y && y < Bottom;
  }
  constexpr bool Contains(TPoint point) const { return Contains(point.X, point.Y); }
};

constexpr bool operator==(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// The common part of two rectangles; empty (all zero) when they do not meet.
constexpr TRect IntersectRect(const TRect& a, const TRect& b) {
  TRect r{a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
          a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
  return r.IsEmpty() ? TRect{} : r;
}

}  // namespace korvast

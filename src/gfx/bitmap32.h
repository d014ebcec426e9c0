// TBitmap32: a 32-bit straight-alpha pixel surface with opaque and blended
// drawing, master alpha, clipped copies between surfaces, fills, the caret
// line and antialiased text. No OS code; the editor paints its whole page
// into one of these and the platform layer shows it.
//
// Threads: a bitmap is used by one thread at a time (the editor's). Drawing
// from a bitmap only reads it, so several readers may share one source.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "gfx/color32.h"

namespace korvast {

class TFont32;

// How a bitmap is drawn onto another one: dmOpaque copies its pixels (alpha
// included), dmBlend mixes them in by their alpha scaled by the master alpha.
enum class TDrawMode { dmOpaque, dmBlend };

class TBitmap32 {
 public:
  TBitmap32() = default;
  TBitmap32(int32_t width, int32_t height);

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  TRect BoundsRect() const { return TRect{0, 0, FWidth, FHeight}; }

  // A size change discards the pixels: afterwards every pixel is 0
  // (transparent black). Negative sizes count as 0.
  void SetWidth(int32_t width) { SetSize(width, FHeight); }
  void SetHeight(int32_t height) { SetSize(FWidth, height); }
  void SetSize(int32_t width, int32_t height);

  TDrawMode DrawMode() const { return FDrawMode; }
  void SetDrawMode(TDrawMode mode) { FDrawMode = mode; }
  uint8_t MasterAlpha() const { return FMasterAlpha; }
  void SetMasterAlpha(uint8_t alpha) { FMasterAlpha = alpha; }

  // Rows are Width pixels long and follow each other without padding.
  TColor32* Bits() { return FPixels.data(); }
  const TColor32* Bits() const { return FPixels.data(); }
  TColor32* ScanLine(int32_t y) { return FPixels.data() + size_t(y) * size_t(FWidth); }
  const TColor32* ScanLine(int32_t y) const { return FPixels.data() + size_t(y) * size_t(FWidth); }

  // Unchecked access: the caller keeps (x, y) inside the bitmap.
  TColor32 Pixel(int32_t x, int32_t y) const { return ScanLine(y)[x]; }
  void SetPixel(int32_t x, int32_t y, TColor32 color) { ScanLine(y)[x] = color; }
  // Checked access: outside the bitmap reads 0 and writes nothing.
  TColor32 PixelS(int32_t x, int32_t y) const;
  void SetPixelS(int32_t x, int32_t y, TColor32 color);

  // Sets every pixel to color.
  void Clear(TColor32 color);
  // Writes color into every pixel of rect that lies inside the bitmap.
  void FillRect(const TRect& rect, TColor32 color);
  // Mixes color into rect by its own alpha, as a blended draw would.
  void FillRectBlend(const TRect& rect, TColor32 color);
  // The caret: writes color, without blending, into column x from y1 to y2
  // inclusive (either order); only pixels inside the bitmap are written.
  void VertLineS(int32_t x, int32_t y1, int32_t y2, TColor32 color);

  // Draws this whole bitmap with its top-left corner at (dstX, dstY) of dst,
  // by this bitmap's draw mode and master alpha, clipped to dst.
  void DrawTo(TBitmap32& dst, int32_t dstX, int32_t dstY) const;
  // Draws srcRect of this bitmap at (dstX, dstY): source pixel (x, y) lands
  // on (dstX + x - srcRect.Left, dstY + y - srcRect.Top). The parts of
  // srcRect outside this bitmap and the parts landing outside dst draw
  // nothing; the rest keeps its place.
  void DrawTo(TBitmap32& dst, int32_t dstX, int32_t dstY, const TRect& srcRect) const;
  // Draws srcRect at dstRect's top-left corner, clipped to dstRect as well.
  // No scaling: the rectangles are meant to be the same size.
  void DrawTo(TBitmap32& dst, const TRect& dstRect, const TRect& srcRect) const;

  // The update bracket of a paint: a counter that tells whoever shows the
  // bitmap that a repaint of it is under way.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }
  int32_t UpdateCount() const { return FUpdateCount; }

  // The font of the text operations; shared, since every editor uses the
  // same face. Without a font the text operations measure 0 and draw nothing.
  void SetFont(std::shared_ptr<TFont32> font) { FFont = std::move(font); }
  const std::shared_ptr<TFont32>& Font() const { return FFont; }
  // Advance width of text in pixels (UTF-8; bytes that are no valid UTF-8
  // stand for the Latin-1 character of their value).
  int32_t TextWidth(std::string_view text) const;
  int32_t TextHeight() const;
  // Text with the top of its cell at y and its pen starting at x, in the
  // colour's red, green and blue; the colour's alpha scales the opacity of
  // the whole text. aaLevel 0 draws aliased glyphs; level n renders at
  // 2^n times the size and averages 2^n x 2^n blocks (level 2: 4 x 4).
  void RenderText(int32_t x, int32_t y, std::string_view text, int32_t aaLevel, TColor32 color);

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<TColor32> FPixels;
  TDrawMode FDrawMode = TDrawMode::dmOpaque;
  uint8_t FMasterAlpha = 255;
  int32_t FUpdateCount = 0;
  std::shared_ptr<TFont32> FFont;
};

// The pixel mixing the blended operations use, for one pixel: weight is the
// source's alpha already scaled by any master alpha. Colour channels move
// from dst towards src by weight / 255; alpha composes as "over", so an
// opaque destination stays opaque.
constexpr TColor32 BlendPixel(TColor32 src, TColor32 dst, uint32_t weight) {
  const uint32_t inv = 255 - weight;
  const uint32_t a = weight + Div255(AlphaComponent(dst) * inv);
  const uint32_t r = Div255(RedComponent(src) * weight + RedComponent(dst) * inv);
  const uint32_t g = Div255(GreenComponent(src) * weight + GreenComponent(dst) * inv);
  const uint32_t b = Div255(BlueComponent(src) * weight + BlueComponent(dst) * inv);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Blends count pixels of src over dst, each by its alpha times masterAlpha
// / 255 (rounded). The inner loop of every blended draw.
void BlendRow(const TColor32* src, TColor32* dst, int32_t count, uint8_t masterAlpha);
// Blends count pixels of one colour over dst by weights[i] (0 to 255).
void BlendColorRow(TColor32 color, const uint8_t* weights, TColor32* dst, int32_t count);

}  // namespace korvast

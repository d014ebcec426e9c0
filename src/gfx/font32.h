// TFont32: a TrueType face loaded from bytes in memory at a size in points
// (96 pixels per inch, so 10 points are 13.33 pixels to the em), measuring
// texts and drawing them antialiased into a TBitmap32.
//
// Threads: one thread at a time (the glyph cache and the scratch mask are
// reused between calls to keep the paint free of allocation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gfx/color32.h"

namespace korvast {

class TBitmap32;

// Raised when the bytes are no usable TrueType font.
class TFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text rasterised at Factor times the font's size: Coverage holds Width x
// Height bytes (0 to 255), row after row. The mask's (0, 0) lies at
// (OriginX, OriginY) of the text's own frame at that scale, whose origin is
// the pen start on the top line of the text cell. OriginX and OriginY are
// multiples of Factor, so Factor x Factor blocks of the mask fall on whole
// pixels of the unscaled text.
struct TTextMask {
  int32_t Factor = 1;
  int32_t OriginX = 0;
  int32_t OriginY = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Coverage;
};

class TFont32 {
 public:
  // Copies the bytes; collectionIndex picks a face of a font collection.
  explicit TFont32(std::vector<uint8_t> fontData, int32_t collectionIndex = 0);
  static std::shared_ptr<TFont32> FromMemory(const void* data, size_t size);
  ~TFont32();
  TFont32(const TFont32&) = delete;
  TFont32& operator=(const TFont32&) = delete;

  // Size in points; the em is size * 96 / 72 pixels.
  void SetSize(double points);
  double Size() const { return FSizePoints; }
  double EmPixels() const { return FSizePoints * 96.0 / 72.0; }
  // Horizontal scale of every glyph and advance (1: as designed, below 1
  // condensed), for a face that stands in for a narrower one.
  void SetWidthScale(double factor);
  double WidthScale() const { return FWidthScale; }

  // Advance width in pixels of text (UTF-8; a byte that starts no valid
  // UTF-8 sequence stands for the Latin-1 character of its value), with the
  // face's kerning. Empty text measures 0.
  int32_t TextWidth(std::string_view text) const;
  // Height of the text cell (ascent plus descent) and its ascent, in pixels.
  int32_t TextHeight() const;
  int32_t Ascent() const;

  // Rasterises text at factor times the size. With oneBit each mask byte is
  // 0 or 255 (set where the glyph covers at least half of the pixel),
  // otherwise the glyphs' own coverage. extraSpacing widens every advance by that many
  // unscaled pixels (letter spacing).
  void RasterizeText(std::string_view text, int32_t factor, bool oneBit, TTextMask& mask,
                     double extraSpacing = 0.0) const;

  // Draws text with the top of its cell at y and its pen starting at x.
  // aaLevel 0 draws the glyphs aliased; aaLevel n (1 to 3) rasterises at 2^n
  // times the size and averages blocks of 2^n x 2^n. The colour's alpha
  // scales the opacity of the whole text, blended over dst.
  void RenderText(TBitmap32& dst, int32_t x, int32_t y, std::string_view text, int32_t aaLevel,
                  TColor32 color) const;

 private:
  // One glyph rasterised at one scale: its box relative to the pen on the
  // baseline, in pixels of that scale.
  struct TGlyph {
    int32_t X0 = 0;
    int32_t Y0 = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Coverage;
  };
  struct TFace;
  const TGlyph& Glyph(int32_t glyphIndex, int32_t factor, bool oneBit) const;
  double Scale() const;

  std::vector<uint8_t> FData;
  std::unique_ptr<TFace> FFace;
  double FSizePoints = 10.0;
  double FWidthScale = 1.0;
  int32_t FAscentUnits = 0;
  int32_t FDescentUnits = 0;
  mutable std::unordered_map<uint64_t, TGlyph> FGlyphs;
  mutable TTextMask FScratch;
  mutable std::vector<uint8_t> FRowWeights;
};

// Decodes the next character of UTF-8 text at pos and advances pos past it;
// a byte that starts no valid sequence yields its own value (Latin-1).
uint32_t NextCharacter(std::string_view text, size_t& pos);

}  // namespace korvast

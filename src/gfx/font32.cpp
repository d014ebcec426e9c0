// TFont32: layout, measuring and antialiased drawing of texts with
// stb_truetype. Glyphs are rasterised once per size and scale and kept, so
// a paint that draws the same texts again allocates nothing.
#include "gfx/font32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <stb/stb_truetype.h>

#include "gfx/bitmap32.h"

namespace korvast {

// Turns UTF-8 text into coverage and blends it onto a bitmap. LayoutText decodes the characters
// and hands each glyph with its pen position to a visitor; Glyph rasterises an outline and caches
// it; RasterizeText merges the glyphs into one mask; RenderText averages that mask down to pixel
// weights. Measuring runs the same walk with an empty visitor, so widths and drawing share kerning
// and advances. The cache key holds neither size nor width scale, so a change to either must empty
// the cache.
struct TFont32::TFace {
  stbtt_fontinfo Info{};
};

namespace {

constexpr int32_t kMaxAaLevel = 3;

uint32_t ReadU16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t ReadU32(const uint8_t* p) { return (ReadU16(p) << 16) | ReadU16(p + 2); }

// The text cell is the one Windows gives a face: from the OS/2 table's
// usWinAscent above the baseline to usWinDescent below it. Faces without
// that table fall back to the horizontal header's ascent and descent.
bool ReadWinMetrics(const std::vector<uint8_t>& data, int32_t fontStart, int32_t& ascent,
                    int32_t& descent) {
  // The table directory starts with a 12-byte header holding the table count at byte 4, followed
  // by 16-byte records. A record's offset counts from the start of the data, not from fontStart,
  // so it also holds for faces inside a collection.
  const size_t start = size_t(fontStart);
  if (start + 12 > data.size()) return false;
  const uint32_t tableCount = ReadU16(&data[start + 4]);
  for (uint32_t i = 0; i < tableCount; ++i) {
    const size_t record = start + 12 + size_t(i) * 16;
    if (record + 16 > data.size()) return false;
    if (std::memcmp(&data[record], "OS/2", 4) != 0) continue;
    const size_t offset = ReadU32(&data[record + 8]);
    // 78 is the end of the two-byte field at 76, the last one read here.
    if (offset + 78 > data.size()) return false;
    ascent = int32_t(ReadU16(&data[offset + 74]));
    descent = int32_t(ReadU16(&data[offset + 76]));
    // A cell of zero height counts as no metrics; the caller then overwrites both outputs from the
    // horizontal header.
    return ascent + descent > 0;
  }
  return false;
}

// Walks the glyphs of text: visit(glyphIndex, penX) with the pen in
// unscaled pixels, kerning and letter spacing applied. Returns the advance
// of the whole text in unscaled pixels.
template <typename TVisit>
double LayoutText(const stbtt_fontinfo& info, double scale, std::string_view text,
                  double extraSpacing, TVisit&& visit) {
  // The pen adds up in whole font units and is scaled only when handed out, so no rounding error
  // builds up along the text.
  int32_t penUnits = 0;
  int32_t previous = -1;
  int32_t count = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const int32_t glyph = stbtt_FindGlyphIndex(&info, int32_t(NextCharacter(text, pos)));
    if (previous >= 0) penUnits += stbtt_GetGlyphKernAdvance(&info, previous, glyph);
    // The spacing grows with the glyphs already passed: with 2 pixels extra, three glyphs are
    // shifted by 0, 2 and 4, and the returned advance includes 6.
    visit(glyph, penUnits * scale + count * extraSpacing);
    int32_t advance = 0;
    int32_t leftBearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, &leftBearing);
    penUnits += advance;
    previous = glyph;
    ++count;
  }
  return penUnits * scale + count * extraSpacing;
}

}  // namespace

// pos must be below text.size(), because the lead byte is read unchecked. Each call moves pos on
// by at least one byte, which is what ends the loop in LayoutText.
uint32_t NextCharacter(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return uint32_t(uint8_t(text[i])); };
  const uint32_t lead = byte(pos);
  // Sequence length, lowest code point and lead-byte payload mask, by the
  // lead byte's high bits.
  struct TForm {
    uint32_t Prefix, PrefixMask, Length, Lowest;
  };
  static constexpr TForm kForms[] = {
      {0xC0, 0xE0, 2, 0x80}, {0xE0, 0xF0, 3, 0x800}, {0xF0, 0xF8, 4, 0x10000}};
  for (const TForm& form : kForms) {
    if ((lead & form.PrefixMask) != form.Prefix) continue;
    if (pos + form.Length > text.size()) break;
    // For the bytes C3 A9 the lead leaves 3, and the continuation adds its low six bits: (3 << 6)
    // | 0x29 = 0xE9.
    uint32_t code = lead & ~form.PrefixMask & 0xFF;
    bool valid = true;
    for (uint32_t i = 1; i < form.Length && valid; ++i) {
      valid = (byte(pos + i) & 0xC0) == 0x80;
      code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    // Lowest turns away overlong forms: C0 80 would decode to 0, below 0x80.
    if (!valid || code < form.Lowest || code > 0x10FFFF) break;
    pos += form.Length;
    return code;
  }
  // ASCII matches no form and ends here too. A broken sequence gives up just its first byte, so
  // the bytes after it are decoded afresh.
  ++pos;
  return lead;
}

// stb_truetype keeps a pointer into FData instead of copying the tables, so FData must not be
// changed or reallocated while FFace is in use.
TFont32::TFont32(std::vector<uint8_t> fontData, int32_t collectionIndex)
    : FData(std::move(fontData)), FFace(std::make_unique<TFace>()) {
  if (FData.size() < 12) throw TFontError("font data too short to be a TrueType font");
  const int32_t start = stbtt_GetFontOffsetForIndex(FData.data(), collectionIndex);
  if (start < 0 || size_t(start) + 12 > FData.size())
    throw TFontError("font data is not a TrueType font or has no face " + std::to_string(collectionIndex));
  if (!stbtt_InitFont(&FFace->Info, FData.data(), start))
    throw TFontError("TrueType font tables are missing or damaged");
  if (!ReadWinMetrics(FData, start, FAscentUnits, FDescentUnits)) {
    int32_t lineGap = 0;
    stbtt_GetFontVMetrics(&FFace->Info, &FAscentUnits, &FDescentUnits, &lineGap);
    // stb_truetype gives the descent as negative below the baseline; flipped, it matches
    // usWinDescent and adds to the ascent.
    FDescentUnits = -FDescentUnits;
  }
}

// Defined here because unique_ptr needs the complete TFace to delete it, and the header only
// declares that type.
TFont32::~TFont32() = default;

std::shared_ptr<TFont32> TFont32::FromMemory(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::make_shared<TFont32>(std::vector<uint8_t>(bytes, bytes + size));
}

void TFont32::SetSize(double points) {
  if (points == FSizePoints) return;
  FSizePoints = points;
  FGlyphs.clear();
}

void TFont32::SetWidthScale(double factor) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // factors.
  if (!(factor > 0) || factor == FWidthScale) return;
  FWidthScale = factor;
  FGlyphs.clear();
}

double TFont32::Scale() const {
  return double(stbtt_ScaleForMappingEmToPixels(&FFace->Info, float(EmPixels())));
}

int32_t TFont32::TextWidth(std::string_view text) const {
  return int32_t(std::lround(LayoutText(FFace->Info, Scale() * FWidthScale, text, 0.0, [](int32_t, double) {})));
}

// Rounds the sum once, so the result can differ by a pixel from an ascent and a descent rounded
// separately.
int32_t TFont32::TextHeight() const {
  return int32_t(std::lround((FAscentUnits + FDescentUnits) * Scale()));
}

int32_t TFont32::Ascent() const { return int32_t(std::lround(FAscentUnits * Scale())); }

// The key packs the glyph index from bit 16, the factor from bit 1 and oneBit in bit 0: glyph 36
// at factor 4 with oneBit false gives (36 << 16) | 8. The returned reference survives later
// insertions, since unordered_map does not move its elements, but not a clear of the cache.
const TFont32::TGlyph& TFont32::Glyph(int32_t glyphIndex, int32_t factor, bool oneBit) const {
  const uint64_t key = (uint64_t(uint32_t(glyphIndex)) << 16) | (uint64_t(factor) << 1) | (oneBit ? 1 : 0);
  auto found = FGlyphs.find(key);
  if (found != FGlyphs.end()) return found->second;
  TGlyph glyph;
  const float scale = float(Scale() * factor);
  const float scaleX = float(Scale() * FWidthScale * factor);
  int32_t x1 = 0;
  int32_t y1 = 0;
  stbtt_GetGlyphBitmapBox(&FFace->Info, glyphIndex, scaleX, scale, &glyph.X0, &glyph.Y0, &x1, &y1);
  glyph.Width = std::max(x1 - glyph.X0, 0);
  glyph.Height = std::max(y1 - glyph.Y0, 0);
  glyph.Coverage.assign(size_t(glyph.Width) * size_t(glyph.Height), 0);
  // Glyphs without ink, such as a space, are cached with an empty box and skip the rasteriser.
  if (!glyph.Coverage.empty()) {
    stbtt_MakeGlyphBitmap(&FFace->Info, glyph.Coverage.data(), glyph.Width, glyph.Height, glyph.Width,
                          scaleX, scale, glyphIndex);
    if (oneBit)
      for (uint8_t& c : glyph.Coverage) c = c >= 128 ? 255 : 0;
  }
  return FGlyphs.emplace(key, std::move(glyph)).first->second;
}

void TFont32::RasterizeText(std::string_view text, int32_t factor, bool oneBit, TTextMask& mask,
                            double extraSpacing) const {
  factor = std::max(factor, 1);
  const double scale = Scale();
  const int32_t baseline = int32_t(std::lround(FAscentUnits * scale * factor));
  // Integer division truncates towards zero, so negative values are shifted first: at factor 4, -5
  // goes to -8 and 5 to 4, while ceilTo takes 5 to 8.
  const auto floorTo = [factor](int32_t v) { return (v >= 0 ? v : v - factor + 1) / factor * factor; };
  const auto ceilTo = [&](int32_t v) { return floorTo(v + factor - 1); };

  // First the ink box, aligned to whole unscaled pixels.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  const double advanceScale = scale * FWidthScale;
  LayoutText(FFace->Info, advanceScale, text, extraSpacing, [&](int32_t glyphIndex, double pen) {
    const TGlyph& g = Glyph(glyphIndex, factor, oneBit);
    if (g.Width == 0 || g.Height == 0) return;
    const int32_t gx = int32_t(std::lround(pen * factor)) + g.X0;
    const int32_t gy = baseline + g.Y0;
    left = any ? std::min(left, gx) : gx;
    top = any ? std::min(top, gy) : gy;
    right = any ? std::max(right, gx + g.Width) : gx + g.Width;
    bottom = any ? std::max(bottom, gy + g.Height) : gy + g.Height;
    any = true;
  });
  mask.Factor = factor;
  mask.OriginX = any ? floorTo(left) : 0;
  mask.OriginY = any ? floorTo(top) : 0;
  mask.Width = any ? ceilTo(right) - mask.OriginX : 0;
  mask.Height = any ? ceilTo(bottom) - mask.OriginY : 0;
  mask.Coverage.resize(size_t(mask.Width) * size_t(mask.Height));
  // resize zeroes only the bytes it adds, so what an earlier text left in a reused mask must be
  // cleared here.
  std::fill(mask.Coverage.begin(), mask.Coverage.end(), uint8_t(0));
  if (!any) return;

  // Then the glyphs into it; where two overlap the stronger coverage wins.
  LayoutText(FFace->Info, advanceScale, text, extraSpacing, [&](int32_t glyphIndex, double pen) {
    const TGlyph& g = Glyph(glyphIndex, factor, oneBit);
    const int32_t gx = int32_t(std::lround(pen * factor)) + g.X0 - mask.OriginX;
    const int32_t gy = baseline + g.Y0 - mask.OriginY;
    for (int32_t row = 0; row < g.Height; ++row) {
      const uint8_t* from = g.Coverage.data() + size_t(row) * size_t(g.Width);
      uint8_t* to = mask.Coverage.data() + size_t(gy + row) * size_t(mask.Width) + size_t(gx);
      for (int32_t col = 0; col < g.Width; ++col) to[col] = std::max(to[col], from[col]);
    }
  });
}

void TFont32::RenderText(TBitmap32& dst, int32_t x, int32_t y, std::string_view text, int32_t aaLevel,
                         TColor32 color) const {
  const uint32_t colorAlpha = AlphaComponent(color);
  if (text.empty() || colorAlpha == 0 || dst.Empty()) return;
  const int32_t level = std::clamp(aaLevel, 0, kMaxAaLevel);
  const int32_t factor = 1 << level;
  RasterizeText(text, factor, factor == 1, FScratch);
  const TTextMask& mask = FScratch;
  // These divisions are exact, also for negative origins, because RasterizeText aligns the box to
  // multiples of factor.
  const int32_t outWidth = mask.Width / factor;
  const int32_t outHeight = mask.Height / factor;
  const int32_t left = x + mask.OriginX / factor;
  const int32_t top = y + mask.OriginY / factor;
  const TRect visible = IntersectRect(TRect{left, top, left + outWidth, top + outHeight}, dst.BoundsRect());
  if (visible.IsEmpty()) return;

  // Each output pixel takes the mean of its block, then the colour's alpha.
  const uint32_t areaShift = uint32_t(2 * level);
  // Half the block size makes the shift round to nearest: at level 2, a sum of 2040 gives (2040 +
  // 8) >> 4 = 128. At level 0 it is 0 and the single sample passes unchanged.
  const uint32_t halfArea = (1u << areaShift) >> 1;
  FRowWeights.resize(size_t(visible.Width()));
  for (int32_t py = visible.Top; py < visible.Bottom; ++py) {
    const int32_t blockRow = (py - top) * factor;
    for (int32_t px = visible.Left; px < visible.Right; ++px) {
      const int32_t blockCol = (px - left) * factor;
      const uint8_t* block = mask.Coverage.data() + size_t(blockRow) * size_t(mask.Width) + size_t(blockCol);
      uint32_t sum = 0;
      if (factor == 4) {
        // Level 2, the editor's: four bytes of a row at once, two per lane.
        for (int32_t sy = 0; sy < 4; ++sy) {
          uint32_t four;
          std::memcpy(&four, block + size_t(sy) * size_t(mask.Width), 4);
          // Each 16-bit lane holds at most 510, so nothing carries into its neighbour. Byte order
          // does not matter, as all four bytes end up in one sum.
          const uint32_t pairs = (four & 0x00FF00FFu) + ((four >> 8) & 0x00FF00FFu);
          sum += (pairs & 0xFFFFu) + (pairs >> 16);
        }
      } else {
        for (int32_t sy = 0; sy < factor; ++sy)
          for (int32_t sx = 0; sx < factor; ++sx) sum += block[size_t(sy) * size_t(mask.Width) + size_t(sx)];
      }
      const uint32_t coverage = (sum + halfArea) >> areaShift;
      // Weights are indexed from visible.Left, matching the shifted scan line passed to
      // BlendColorRow.
      FRowWeights[size_t(px - visible.Left)] = uint8_t(Div255(coverage * colorAlpha));
    }
    BlendColorRow(color, FRowWeights.data(), dst.ScanLine(py) + visible.Left, visible.Width());
  }
}

}  // namespace korvast

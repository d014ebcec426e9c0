// TBitmap32: storage, fills, the caret line and the clipped draws. The blend
// loop has an SSE2 form (both targets have SSE2) and a plain one for others.
#include "gfx/bitmap32.h"

#include <algorithm>
#include <cstring>

#include "gfx/font32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvast {

TBitmap32::TBitmap32(int32_t width, int32_t height) { SetSize(width, height); }

// The assign zeroes the whole buffer even when the size stays the same, so a call also wipes the
// bitmap. Draw mode, master alpha and font are kept. Pointers from Bits or ScanLine must be
// fetched again afterwards.
void TBitmap32::SetSize(int32_t width, int32_t height) {
  FWidth = std::max<int32_t>(width, 0);
  FHeight = std::max<int32_t>(height, 0);
  FPixels.assign(size_t(FWidth) * size_t(FHeight), 0);
}

TColor32 TBitmap32::PixelS(int32_t x, int32_t y) const {
  return BoundsRect().Contains(x, y) ? Pixel(x, y) : 0;
}

void TBitmap32::SetPixelS(int32_t x, int32_t y, TColor32 color) {
  if (BoundsRect().Contains(x, y)) SetPixel(x, y, color);
}

void TBitmap32::Clear(TColor32 color) { std::fill(FPixels.begin(), FPixels.end(), color); }

void TBitmap32::FillRect(const TRect& rect, TColor32 color) {
  const TRect r = IntersectRect(rect, BoundsRect());
  for (int32_t y = r.Top; y < r.Bottom; ++y) std::fill_n(ScanLine(y) + r.Left, r.Width(), color);
}

// Only the colour's alpha sets the strength here. This bitmap's own draw mode and master alpha
// play no part, since they apply when it is the source of a DrawTo.
void TBitmap32::FillRectBlend(const TRect& rect, TColor32 color) {
  const TRect r = IntersectRect(rect, BoundsRect());
  const uint32_t weight = AlphaComponent(color);
  if (r.IsEmpty() || weight == 0) return;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    TColor32* row = ScanLine(y) + r.Left;
    for (int32_t x = 0; x < r.Width(); ++x) row[x] = BlendPixel(color, row[x], weight);
  }
}

void TBitmap32::VertLineS(int32_t x, int32_t y1, int32_t y2, TColor32 color) {
  // SetPixel is unchecked, and rows follow each other without padding, so x equal to FWidth would
  // write into the next row.
  if (x < 0 || x >= FWidth) return;
  // With a height of 10, y1 = 12 and y2 = -3 become rows 0 to 9. A height of 0 gives bottom = -1
  // and the loop does not run.
  const int32_t top = std::max<int32_t>(std::min(y1, y2), 0);
  const int32_t bottom = std::min<int32_t>(std::max(y1, y2), FHeight - 1);
  for (int32_t y = top; y <= bottom; ++y) SetPixel(x, y, color);
}

void TBitmap32::DrawTo(TBitmap32& dst, int32_t dstX, int32_t dstY) const {
  DrawTo(dst, dstX, dstY, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& dst, const TRect& dstRect, const TRect& srcRect) const {
  // Limit the source so that nothing lands outside dstRect, then draw at
  // its corner; the placement rule of the point form stays the same.
  TRect src = srcRect;
  // Only the right and bottom edges move. Changing Left or Top would shift the image, because the
  // point form measures each pixel's place from srcRect's corner.
  src.Right = std::min(src.Right, src.Left + dstRect.Width());
  src.Bottom = std::min(src.Bottom, src.Top + dstRect.Height());
  DrawTo(dst, dstRect.Left, dstRect.Top, src);
}

void TBitmap32::DrawTo(TBitmap32& dst, int32_t dstX, int32_t dstY, const TRect& srcRect) const {
  if (FDrawMode == TDrawMode::dmBlend && FMasterAlpha == 0) return;
  // Clip to the source, keeping each pixel's place.
  TRect src = IntersectRect(srcRect, BoundsRect());
  if (src.IsEmpty()) return;
  // The corner moves by as much as the source clip cut off: srcRect.Left = -5 with dstX = 20
  // starts at source column 0 and x0 = 25.
  int32_t x0 = dstX + src.Left - srcRect.Left;
  int32_t y0 = dstY + src.Top - srcRect.Top;
  // Then to the destination.
  if (x0 < 0) { src.Left -= x0; x0 = 0; }
  if (y0 < 0) { src.Top -= y0; y0 = 0; }
  // This needs the left and top already clipped, as it counts from the adjusted src.Left and x0. A
  // start beyond the destination, say x0 = 120 in a width of 100, puts Right 20 below Left, and
  // the empty check then ends the draw.
  src.Right = std::min(src.Right, src.Left + (dst.FWidth - x0));
  src.Bottom = std::min(src.Bottom, src.Top + (dst.FHeight - y0));
  if (src.IsEmpty()) return;

  const int32_t count = src.Width();
  for (int32_t y = src.Top; y < src.Bottom; ++y) {
    const TColor32* from = ScanLine(y) + src.Left;
    TColor32* to = dst.ScanLine(y0 + y - src.Top) + x0;
    if (FDrawMode == TDrawMode::dmOpaque) {
      // memmove allows the two ranges of a row to overlap, as they can when a bitmap is drawn onto
      // itself.
      std::memmove(to, from, size_t(count) * sizeof(TColor32));
    } else {
      BlendRow(from, to, count, FMasterAlpha);
    }
  }
}

int32_t TBitmap32::TextWidth(std::string_view text) const {
  return FFont ? FFont->TextWidth(text) : 0;
}

int32_t TBitmap32::TextHeight() const { return FFont ? FFont->TextHeight() : 0; }

void TBitmap32::RenderText(int32_t x, int32_t y, std::string_view text, int32_t aaLevel,
                           TColor32 color) {
  if (FFont) FFont->RenderText(*this, x, y, text, aaLevel, color);
}

namespace {

void BlendRowPlain(const TColor32* src, TColor32* dst, int32_t count, uint32_t master) {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t weight = AlphaComponent(src[i]);
    // Alpha 128 under master 128 gives 16384 / 255, rounded to a weight of 64.
    if (master != 255) weight = Div255(weight * master);
    if (weight == 255) {
      dst[i] = src[i] | 0xFF000000u;
    } else if (weight != 0) {
      dst[i] = BlendPixel(src[i], dst[i], weight);
    }
  }
}

}  // namespace

#if defined(__SSE2__)

// Handles four pixels per step and must give the same bytes as BlendRowPlain, which finishes the
// row; a difference would show in its last columns.
void BlendRow(const TColor32* src, TColor32* dst, int32_t count, uint8_t masterAlpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i c128 = _mm_set1_epi16(128);
  const __m128i master = _mm_set1_epi32(masterAlpha);
  // round(x / 255) in 16-bit lanes, exact for x up to 65025.
  auto div255 = [c128](__m128i x) {
    // The largest input stays inside an unsigned 16-bit lane: 65025 + 128 = 65153, plus 254 is
    // 65407, and the shift by 8 leaves 255.
    x = _mm_add_epi16(x, c128);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i weight = _mm_srli_epi32(s, 24);
    if (masterAlpha != 255) weight = div255(_mm_mullo_epi16(weight, master));
    // Whole groups of transparent or opaque pixels are common (knob corners
    // and bodies): skip or copy them.
    const int allZero = _mm_movemask_epi8(_mm_cmpeq_epi32(weight, zero));
    if (allZero == 0xFFFF) continue;
    // With source alpha forced to 255, the alpha byte can go through the colour formula: 255 *
    // weight + dstAlpha * (255 - weight), divided by 255, is the "over" alpha of BlendPixel.
    const __m128i opaqueSrc = _mm_or_si128(s, alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(weight, _mm_set1_epi32(255))) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), opaqueSrc);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // The weight into all four bytes of its pixel.
    weight = _mm_or_si128(weight, _mm_slli_epi32(weight, 8));
    weight = _mm_or_si128(weight, _mm_slli_epi32(weight, 16));
    const __m128i wLo = _mm_unpacklo_epi8(weight, zero);
    const __m128i wHi = _mm_unpackhi_epi8(weight, zero);
    // The two products share 255 as the sum of their weights, so a lane never exceeds 65025, the
    // limit of div255.
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(opaqueSrc, zero), wLo),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c255, wLo)));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(opaqueSrc, zero), wHi),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c255, wHi)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(div255(lo), div255(hi)));
  }
  // The zero to three pixels left over: for a count of 10, i is 8 and two remain.
  BlendRowPlain(src + i, dst + i, count - i, masterAlpha);
}

#else

void BlendRow(const TColor32* src, TColor32* dst, int32_t count, uint8_t masterAlpha) {
  BlendRowPlain(src, dst, count, masterAlpha);
}

#endif

void BlendColorRow(TColor32 color, const uint8_t* weights, TColor32* dst, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t weight = weights[i];
    if (weight == 255) {
      // The colour's own alpha is ignored in both branches, so any opacity it should add has to be
      // in the weights already.
      dst[i] = color | 0xFF000000u;
    } else if (weight != 0) {
      dst[i] = BlendPixel(color, dst[i], weight);
    }
  }
}

}  // namespace korvast

// TBitmap32: blend arithmetic, master alpha, opaque copies, clipping in both
// bitmaps with the source-rectangle placement, fills and the caret line.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/bitmap32.h"

namespace korvast {
namespace {

// A source whose every pixel says where it came from: red x, green y.
TBitmap32 CoordinateBitmap(int32_t width, int32_t height, uint8_t alpha) {
  // The coordinates are narrowed to uint8_t, so a pixel names its origin uniquely only while width
  // and height stay at 256 or less; the tests here use 10 x 8.
  TBitmap32 bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) bitmap.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), 0x5A, alpha));
  return bitmap;
}

// Marks pixels that a draw must leave alone. Its blue is 0x30 while CoordinateBitmap writes 0x5A,
// so an untouched pixel can't be mistaken for a copied one. It is opaque, so blending onto it
// keeps the alpha at 255.
constexpr TColor32 kSentinel = 0xFF102030u;

TEST(Bitmap32, NewAndResizedBitmapsAreTransparentBlack) {
  TBitmap32 bitmap(3, 2);
  // Filled with white first, so the zeros checked below can only come from the resize: changing
  // one dimension drops the old pixels and keeps the other dimension. The 8 pixels are 4 x 2.
  bitmap.Clear(0xFFFFFFFFu);
  bitmap.SetWidth(4);
  ASSERT_EQ(bitmap.Width(), 4);
  ASSERT_EQ(bitmap.Height(), 2);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(bitmap.Bits()[i], 0u);
  // A negative size must leave an empty bitmap instead of failing, with the draw mode and master
  // alpha still at their defaults.
  bitmap.SetHeight(-5);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.DrawMode(), TDrawMode::dmOpaque);
  EXPECT_EQ(bitmap.MasterAlpha(), 255);
}

TEST(Bitmap32, PixelLayoutIsBlueGreenRedAlphaInMemory) {
  TBitmap32 bitmap(1, 1);
  // Color32 takes red, green, blue, alpha and packs them as 0xAARRGGBB, here 0x44112233, so red
  // 0x11 is found at byte 2.
  bitmap.SetPixel(0, 0, Color32(0x11, 0x22, 0x33, 0x44));
  const auto* bytes = reinterpret_cast<const uint8_t*>(bitmap.Bits());
  // The targets are little-endian: blue first.
  EXPECT_EQ(bytes[0], 0x33);
  EXPECT_EQ(bytes[1], 0x22);
  EXPECT_EQ(bytes[2], 0x11);
  EXPECT_EQ(bytes[3], 0x44);
}

TEST(Bitmap32, CheckedPixelAccessIgnoresOutsidePoints) {
  TBitmap32 bitmap(2, 2);
  bitmap.Clear(kSentinel);
  // The S accessors check bounds: writes outside are dropped and reads outside give 0. On this 2 x
  // 2 bitmap x = 2 and y = 2 are the first coordinates outside.
  bitmap.SetPixelS(-1, 0, 0);
  bitmap.SetPixelS(2, 1, 0);
  bitmap.SetPixelS(1, 1, 0xFF000001u);
  EXPECT_EQ(bitmap.PixelS(1, 1), 0xFF000001u);
  EXPECT_EQ(bitmap.PixelS(0, 2), 0u);
  EXPECT_EQ(bitmap.PixelS(-1, -1), 0u);
  EXPECT_EQ(bitmap.Pixel(0, 0), kSentinel);
}

// One source pixel drawn over one target pixel. In the alpha channel the formula below takes s as
// 255, not as the source's alpha: 0x80FFFFFF over 0x80000000 has w = 128, so alpha = round((255 *
// 128 + 128 * 127) / 255) = 192 = 0xC0. The colour channels are not divided by the resulting
// alpha, which is why white at half weight over nothing gives 0x80 in all four channels.
struct TBlendCase {
  TColor32 Src;
  uint8_t Master;
  TColor32 Dst;
  TColor32 Expected;
};

// weight = round(alpha * master / 255); channel = round((s * w + d * (255 - w)) / 255).
const TBlendCase kBlendCases[] = {
    {0x80FF0000u, 255, 0xFF0000FFu, 0xFF80007Fu},  // w 128
    {0x80FF0000u, 128, 0xFF0000FFu, 0xFF4000BFu},  // w round(64.25) = 64
    {0xFF123456u, 255, 0xFFABCDEFu, 0xFF123456u},  // opaque source replaces
    {0xFF123456u, 0, 0xFFABCDEFu, 0xFFABCDEFu},    // master 0 draws nothing
    {0x00FFFFFFu, 255, 0xFF404040u, 0xFF404040u},  // transparent source
    {0x01FFFFFFu, 255, 0xFF000000u, 0xFF010101u},  // the smallest weight
    {0xFE000000u, 255, 0xFFFFFFFFu, 0xFF010101u},  // the largest weight below 255
    {0x80C8643Cu, 200, 0xFF204060u, 0xFF624E52u},  // w round(100.39) = 100
    {0x80FFFFFFu, 255, 0x00000000u, 0x80808080u},  // alpha composes "over" a transparent target
    {0x80FFFFFFu, 255, 0x80000000u, 0xC0808080u},
};

TEST(Bitmap32, BlendedDrawMixesByAlphaTimesMasterAlpha) {
  for (const TBlendCase& c : kBlendCases) {
    TBitmap32 src(1, 1);
    src.SetPixel(0, 0, c.Src);
    // Draw mode and master alpha belong to the source bitmap; the target's own settings stay at
    // their defaults and play no part.
    src.SetDrawMode(TDrawMode::dmBlend);
    src.SetMasterAlpha(c.Master);
    TBitmap32 dst(1, 1);
    dst.SetPixel(0, 0, c.Dst);
    src.DrawTo(dst, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0), c.Expected) << std::hex << "src " << c.Src << " master " << std::dec << int(c.Master)
                                           << std::hex << " dst " << c.Dst;
  }
}

// The row blend has a vector path for groups of four and a plain one for the
// rest; every pixel of every group must match the one-pixel formula.
TEST(Bitmap32, BlendRowMatchesThePixelFormulaForEveryLength) {
  // A fixed seed makes each run test the same pixels, so a failure can be repeated. The unsigned
  // arithmetic wraps modulo 2^32, which is well defined.
  uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state;
  };
  // 1 and 3 stay below one group of four, 4, 8 and 64 are whole groups, and 5, 13 and 67 leave a
  // remainder for the plain path.
  for (int32_t count : {1, 3, 4, 5, 8, 13, 64, 67}) {
    for (uint32_t master : {255u, 254u, 128u, 1u}) {
      std::vector<TColor32> src(static_cast<size_t>(count)), dst(static_cast<size_t>(count));
      // For counts above 8 the groups repeat every 16 pixels: 0-3 transparent, 4-7 random, 8-11
      // opaque, 12-15 random. The opaque groups are also run with master 254, where the weight is
      // 254 and a plain copy would be wrong.
      for (int32_t i = 0; i < count; ++i) {
        src[size_t(i)] = next();
        dst[size_t(i)] = next();
        // Whole groups of transparent and opaque pixels take shortcuts.
        if (i % 8 < 4 && count > 8) src[size_t(i)] = (i % 16 < 4) ? src[size_t(i)] & 0x00FFFFFFu : src[size_t(i)] | 0xFF000000u;
      }
      // BlendRow works in place, so dst keeps the original target pixels for the expected values
      // below.
      std::vector<TColor32> out = dst;
      BlendRow(src.data(), out.data(), count, uint8_t(master));
      for (int32_t i = 0; i < count; ++i) {
        // The weight is rounded once, before the channels are mixed. Small products vanish: alpha
        // 100 with master 1 gives Div255(100) = 0, and the target must stay as it was.
        const uint32_t weight = Div255(AlphaComponent(src[size_t(i)]) * master);
        EXPECT_EQ(out[size_t(i)], BlendPixel(src[size_t(i)], dst[size_t(i)], weight))
            << "count " << count << " master " << master << " pixel " << i;
      }
    }
  }
}

// The source keeps the default dmOpaque mode, so master alpha 10 must have no effect, and even the
// fully transparent pixel overwrites the sentinel.
TEST(Bitmap32, OpaqueDrawCopiesAllFourChannelsAndIgnoresMasterAlpha) {
  TBitmap32 src(2, 1);
  src.SetPixel(0, 0, 0x40FF8000u);
  src.SetPixel(1, 0, 0x00000000u);
  src.SetMasterAlpha(10);
  TBitmap32 dst(2, 1);
  dst.Clear(kSentinel);
  src.DrawTo(dst, 0, 0);
  EXPECT_EQ(dst.Pixel(0, 0), 0x40FF8000u);
  EXPECT_EQ(dst.Pixel(1, 0), 0x00000000u);
}

TEST(Bitmap32, BlendedDrawKeepsAnOpaqueTargetOpaque) {
  TBitmap32 src(1, 1);
  src.SetPixel(0, 0, 0x40FF8000u);
  src.SetDrawMode(TDrawMode::dmBlend);
  TBitmap32 dst(1, 1);
  dst.SetPixel(0, 0, 0xFF000000u);
  src.DrawTo(dst, 0, 0);
  EXPECT_EQ(AlphaComponent(dst.Pixel(0, 0)), 255);
  // The weight is 0x40 = 64, so red is round((255 * 64 + 0 * 191) / 255) = 64.
  EXPECT_EQ(RedComponent(dst.Pixel(0, 0)), 64);
}

struct TPlacementCase {
  const char* Name;
  int32_t DstX, DstY;
  TRect Src;
};

// Source 10 x 8, destination 12 x 9.
const TPlacementCase kPlacementCases[] = {
    {"inside both", 1, 2, {2, 1, 6, 5}},
    {"whole source at a point", 0, 0, {0, 0, 10, 8}},
    {"source rect left of and above the source", 3, 3, {-2, -3, 4, 2}},
    {"source rect past the source's right and bottom", 4, 1, {7, 5, 14, 12}},
    {"destination left and above", -3, -2, {0, 0, 10, 8}},
    {"destination right and below", 8, 6, {0, 0, 10, 8}},
    {"both clipped at once", -1, 7, {-2, 3, 12, 9}},
    {"frame of a strip", 2, 0, {0, 4, 10, 8}},
    {"entirely outside the destination", 20, 0, {0, 0, 10, 8}},
    {"entirely outside the source", 0, 0, {10, 0, 14, 4}},
    {"empty rect", 0, 0, {5, 5, 5, 7}},
    {"inverted rect", 0, 0, {6, 6, 2, 2}},
};

TEST(Bitmap32, SourceRectangleLandsByTheFormulaAndClipsToBothBitmaps) {
  const TBitmap32 src = CoordinateBitmap(10, 8, 255);
  for (const TPlacementCase& c : kPlacementCases) {
    TBitmap32 dst(12, 9);
    dst.Clear(kSentinel);
    src.DrawTo(dst, c.DstX, c.DstY, c.Src);
    for (int32_t y = 0; y < dst.Height(); ++y) {
      for (int32_t x = 0; x < dst.Width(); ++x) {
        // Source pixel (sx, sy) lands at (DstX + sx - Src.Left, DstY + sy - Src.Top).
        const int32_t sx = x - c.DstX + c.Src.Left, sy = y - c.DstY + c.Src.Top;
        // Contains is false everywhere for an empty or inverted rectangle, so those cases expect
        // no change at all. The bounds test also keeps src.Pixel from being called with
        // coordinates outside the source.
        const bool drawn = c.Src.Contains(sx, sy) && src.BoundsRect().Contains(sx, sy);
        const TColor32 expected = drawn ? src.Pixel(sx, sy) : kSentinel;
        ASSERT_EQ(dst.Pixel(x, y), expected) << c.Name << " at " << x << ", " << y;
      }
    }
  }
}

// With source alpha and master alpha both 255 the weight is 255 and blending equals copying, so
// any difference between the two results comes from the clipping.
TEST(Bitmap32, BlendedDrawClipsLikeTheOpaqueOne) {
  TBitmap32 src = CoordinateBitmap(10, 8, 255);
  src.SetDrawMode(TDrawMode::dmBlend);
  for (const TPlacementCase& c : kPlacementCases) {
    TBitmap32 blended(12, 9), copied(12, 9);
    blended.Clear(kSentinel);
    copied.Clear(kSentinel);
    src.DrawTo(blended, c.DstX, c.DstY, c.Src);
    src.SetDrawMode(TDrawMode::dmOpaque);
    src.DrawTo(copied, c.DstX, c.DstY, c.Src);
    // Back to blending for the next case; otherwise later cases would compare two opaque draws.
    src.SetDrawMode(TDrawMode::dmBlend);
    for (int32_t i = 0; i < 12 * 9; ++i) ASSERT_EQ(blended.Bits()[i], copied.Bits()[i]) << c.Name << " pixel " << i;
  }
}

TEST(Bitmap32, DestinationRectangleLimitsTheDraw) {
  const TBitmap32 src = CoordinateBitmap(10, 8, 255);
  TBitmap32 dst(12, 9);
  dst.Clear(kSentinel);
  // Nothing is scaled. The source rectangle is 8 x 6, but the destination rectangle lets only 3
  // columns and 2 rows through, starting with source pixel (1, 1) at (2, 3).
  src.DrawTo(dst, TRect{2, 3, 5, 5}, TRect{1, 1, 9, 7});
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const bool inside = TRect{2, 3, 5, 5}.Contains(x, y);
      EXPECT_EQ(dst.Pixel(x, y), inside ? src.Pixel(x - 2 + 1, y - 3 + 1) : kSentinel) << x << ", " << y;
    }
}

TEST(Bitmap32, FillRectWritesWithoutBlendingAndClips) {
  TBitmap32 bitmap(4, 3);
  bitmap.Clear(kSentinel);
  // Clipped to the 4 x 3 bitmap this leaves columns 0-1 and rows 1-2. The translucent colour must
  // be stored with its alpha 0x20 unchanged.
  bitmap.FillRect(TRect{-2, 1, 2, 9}, 0x20ABCDEFu);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(bitmap.Pixel(x, y), (x < 2 && y >= 1) ? 0x20ABCDEFu : kSentinel) << x << ", " << y;
}

TEST(Bitmap32, FillRectBlendMixesByTheColoursAlpha) {
  TBitmap32 bitmap(2, 1);
  bitmap.Clear(0xFF0000FFu);
  // The colour's own alpha is the weight: 128 gives red 0x80 and blue 0x7F, as in the first blend
  // case. Right is exclusive, so pixel 1 stays.
  bitmap.FillRectBlend(TRect{0, 0, 1, 1}, 0x80FF0000u);
  EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF80007Fu);
  EXPECT_EQ(bitmap.Pixel(1, 0), 0xFF0000FFu);
}

// Unlike the rectangles, a line includes both of its ends, so Y1 = Y2 = 3 writes one pixel. Cases
// that draw nothing use the rows 1 to 0, a range that no y can satisfy.
struct TLineCase {
  const char* Name;
  int32_t X, Y1, Y2;
  int32_t FirstRow, LastRow;  // rows written, inclusive; FirstRow > LastRow: none
};

// Bitmap 5 x 6.
const TLineCase kLineCases[] = {
    {"inside, ends inclusive", 2, 1, 4, 1, 4},
    {"ends given bottom first", 2, 4, 1, 1, 4},
    {"one pixel", 0, 3, 3, 3, 3},
    {"clipped at the top and bottom", 4, -3, 9, 0, 5},
    {"left of the bitmap", -1, 0, 5, 1, 0},
    {"right of the bitmap", 5, 0, 5, 1, 0},
    {"below the bitmap", 1, 6, 8, 1, 0},
};

TEST(Bitmap32, VerticalLineWritesItsColourUnblendedInsideTheBitmap) {
  // A translucent colour shows that nothing is mixed.
  const TColor32 caret = 0x40373C3Cu;
  for (const TLineCase& c : kLineCases) {
    TBitmap32 bitmap(5, 6);
    bitmap.Clear(kSentinel);
    bitmap.VertLineS(c.X, c.Y1, c.Y2, caret);
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 5; ++x) {
        const bool written = x == c.X && y >= c.FirstRow && y <= c.LastRow;
        ASSERT_EQ(bitmap.Pixel(x, y), written ? caret : kSentinel) << c.Name << " at " << x << ", " << y;
      }
  }
}

TEST(Bitmap32, DrawingAnEmptyBitmapChangesNothing) {
  TBitmap32 empty;
  empty.SetDrawMode(TDrawMode::dmBlend);
  TBitmap32 dst(2, 2);
  dst.Clear(kSentinel);
  empty.DrawTo(dst, 0, 0);
  // Asks for a 2 x 2 area that the empty source doesn't have; it must be clipped away before any
  // source pixel is read.
  empty.DrawTo(dst, 0, 0, TRect{0, 0, 2, 2});
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(dst.Bits()[i], kSentinel);
}

TEST(Bitmap32, UpdateBracketCounts) {
  TBitmap32 bitmap;
  bitmap.BeginUpdate();
  bitmap.BeginUpdate();
  EXPECT_EQ(bitmap.UpdateCount(), 2);
  bitmap.EndUpdate();
  bitmap.EndUpdate();
  // One EndUpdate more than there were BeginUpdates: the count stops at 0 and does not go
  // negative.
  bitmap.EndUpdate();
  EXPECT_EQ(bitmap.UpdateCount(), 0);
}

TEST(Color32, Div255RoundsToNearestOverTheWholeRange) {
  // (2v + 255) / 510 is v / 255 + 1/2 rounded down: 127 gives 509 / 510 = 0 and 128 gives 511 /
  // 510 = 1. As 255 is odd there are no ties. The range covers the largest product of two bytes,
  // 255 * 255 = 65025.
  for (uint32_t v = 0; v <= 65535; ++v) ASSERT_EQ(Div255(v), (2 * v + 255) / 510) << v;
}

}  // namespace
}  // namespace korvast

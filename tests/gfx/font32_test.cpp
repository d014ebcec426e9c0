// TFont32 with the display face: sizes, widths, the level-2 antialiasing,
// the colour's alpha, placement, clipping and the text decoding.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/font32.h"

namespace korvast {
namespace {

// Reads raw bytes without skipping whitespace. A file that can't be opened gives an empty vector,
// not an exception; DisplayFont reports that case.
std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each call builds a new font, so a size or width scale set in one test can't reach another. The
// file's bytes are destroyed on return while the font stays in use, so the tests rely on the font
// not needing that buffer any more. The check is an EXPECT because ASSERT macros can't be used in
// a function that returns a value.
std::shared_ptr<TFont32> DisplayFont(double points = 10) {
  const std::vector<uint8_t> bytes = ReadFile(KORVAST_TEST_FONT_FILE);
  EXPECT_FALSE(bytes.empty()) << "cannot read " << KORVAST_TEST_FONT_FILE;
  auto font = TFont32::FromMemory(bytes.data(), bytes.size());
  font->SetSize(points);
  return font;
}

// Draws text onto a transparent black bitmap, where a pixel's alpha is
// exactly the weight the text was blended with.
TBitmap32 Render(const std::shared_ptr<TFont32>& font, const std::string& text, int32_t aaLevel, TColor32 color,
                 int32_t x = 4, int32_t y = 3) {
  // Texts must fit into 160 x 24 pixels from the given position, unless a test wants them clipped.
  TBitmap32 bitmap(160, 24);
  bitmap.SetFont(font);
  bitmap.RenderText(x, y, text, aaLevel, color);
  return bitmap;
}

// Collects the distinct alpha values; how often each one occurs is lost.
std::set<uint8_t> Alphas(const TBitmap32& bitmap) {
  std::set<uint8_t> alphas;
  for (int32_t i = 0; i < bitmap.Width() * bitmap.Height(); ++i) alphas.insert(AlphaComponent(bitmap.Bits()[i]));
  return alphas;
}

TEST(Font32, SizeIsInPointsAtNinetySixDotsPerInch) {
  auto font = DisplayFont(10);
  // 10 points * 96 / 72 = 13.3333 pixels. TextHeight is in whole pixels, hence the tolerance of 1
  // when the size is doubled below.
  EXPECT_NEAR(font->EmPixels(), 13.3333, 1e-3);
  const int32_t height10 = font->TextHeight();
  font->SetSize(20);
  EXPECT_NEAR(font->TextHeight(), 2 * height10, 1);
  EXPECT_GE(height10, 12);
  EXPECT_LE(height10, 20);
}

TEST(Font32, WidthGrowsWithTheText) {
  auto font = DisplayFont();
  EXPECT_EQ(font->TextWidth(""), 0);
  // Each text extends or outgrows the one before. As previous starts at 0, the first must already
  // have a positive width.
  const char* const texts[] = {"8", "88", "888", "LOW FREQ: 60 HZ", "LOW FREQ: 60 HZ 8"};
  int32_t previous = 0;
  for (const char* text : texts) {
    const int32_t width = font->TextWidth(text);
    EXPECT_GT(width, previous) << text;
    previous = width;
  }
}

TEST(Font32, WidthScalesWithTheSize) {
  auto font = DisplayFont(10);
  const int32_t w10 = font->TextWidth("KORVAST 1234");
  font->SetSize(20);
  // The whole-pixel rounding in w10 is doubled along with the width, so the tolerance is 2 rather
  // than 1.
  EXPECT_NEAR(font->TextWidth("KORVAST 1234"), 2 * w10, 2);
}

// A condensed face: advances and ink narrower by the factor, heights kept.
TEST(Font32, WidthScaleCondensesTheGlyphsOnly) {
  auto font = DisplayFont(10);
  const std::string text = "MIX: 8888";
  const int32_t full = font->TextWidth(text);
  const TBitmap32 wide = Render(font, text, 2, Color32(255, 255, 255));
  font->SetWidthScale(0.5);
  EXPECT_NEAR(font->TextWidth(text), full / 2, 1);
  const TBitmap32 narrow = Render(font, text, 2, Color32(255, 255, 255));
  // Smallest rectangle around all pixels with any alpha, Right and Bottom exclusive. It starts
  // inverted, so the first inked pixel sets all four edges: (5, 7) alone gives {5, 7, 6, 8}.
  // Without any ink it stays inverted and its width is negative.
  const auto inkBox = [](const TBitmap32& bitmap) {
    TRect box{bitmap.Width(), bitmap.Height(), 0, 0};
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
      for (int32_t x = 0; x < bitmap.Width(); ++x) {
        if (AlphaComponent(bitmap.Pixel(x, y)) == 0) continue;
        box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
      }
    }
    return box;
  };
  EXPECT_NEAR(inkBox(narrow).Width(), inkBox(wide).Width() / 2, 2);
  EXPECT_EQ(inkBox(narrow).Top, inkBox(wide).Top);
  EXPECT_EQ(inkBox(narrow).Bottom, inkBox(wide).Bottom);
  font->SetWidthScale(0);  // nonsense is ignored
  // The rejected 0 must leave the earlier factor in place. 0.5 is exact in binary, so comparing
  // for equality is sound.
  EXPECT_EQ(font->WidthScale(), 0.5);
}

// No SetFont call here: measuring must give 0 and drawing must return without touching a pixel.
TEST(Font32, BitmapWithoutFontMeasuresNothingAndDrawsNothing) {
  TBitmap32 bitmap(10, 10);
  EXPECT_EQ(bitmap.TextWidth("ABC"), 0);
  bitmap.RenderText(0, 0, "ABC", 2, 0xFFFFFFFFu);
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(bitmap.Bits()[i], 0u);
}

TEST(Font32, LevelTwoAntialiasingGivesIntermediateAlphas) {
  auto font = DisplayFont();
  const std::set<uint8_t> smooth = Alphas(Render(font, "KORVAST 27", 2, 0xFF373C3Cu));
  int32_t between = 0;
  // Counts different partial alphas, not pixels, so many edge pixels of equal coverage add only
  // one.
  for (uint8_t a : smooth) between += (a > 0 && a < 255) ? 1 : 0;
  EXPECT_GE(between, 8) << "level 2 averages 4 x 4 blocks: many partial coverages";
  EXPECT_TRUE(smooth.count(255)) << "the inside of a stroke is fully covered";

  // Level 0 must give hard edges. The comparison is with the whole set, so both blank and fully
  // covered pixels have to occur.
  const std::set<uint8_t> aliased = Alphas(Render(font, "KORVAST 27", 0, 0xFF373C3Cu));
  EXPECT_EQ(aliased, (std::set<uint8_t>{0, 255}));
}

TEST(Font32, TextIsDrawnInTheColoursRedGreenAndBlue) {
  auto font = DisplayFont();
  const TColor32 color = 0xFF373C3Cu;
  TBitmap32 bitmap(160, 24);
  bitmap.Clear(0xFFFFFFFFu);
  bitmap.SetFont(font);
  bitmap.RenderText(4, 3, "KORVAST 27", 2, color);
  for (int32_t i = 0; i < bitmap.Width() * bitmap.Height(); ++i) {
    const TColor32 p = bitmap.Bits()[i];
    ASSERT_EQ(AlphaComponent(p), 255);
    // White moves towards the colour by the coverage: never past it.
    ASSERT_GE(RedComponent(p), 0x37);
    ASSERT_GE(BlueComponent(p), 0x3C);
  }
  // At least one pixel must reach the exact colour, which takes full coverage. The lambda is
  // called on the spot to leave both loops at the first match.
  EXPECT_TRUE([&] {
    for (int32_t i = 0; i < bitmap.Width() * bitmap.Height(); ++i)
      if (bitmap.Bits()[i] == color) return true;
    return false;
  }());
}

TEST(Font32, ColourAlphaScalesTheWholeText) {
  auto font = DisplayFont();
  // Rendered with an opaque colour, the alpha of each pixel is the glyph coverage itself, the
  // reference for all fades below.
  const TBitmap32 full = Render(font, "MID FREQ: 1.5 KHZ", 2, 0xFF373C3Cu);
  for (uint32_t alpha : {0u, 1u, 51u, 128u, 204u}) {
    const TBitmap32 faded = Render(font, "MID FREQ: 1.5 KHZ", 2, WithAlpha(0xFF373C3Cu, uint8_t(alpha)));
    for (int32_t i = 0; i < full.Width() * full.Height(); ++i) {
      const uint32_t coverage = AlphaComponent(full.Bits()[i]);
      // Coverage and colour alpha are multiplied and rounded just once: coverage 128 at alpha 51
      // gives 6528 / 255 = 25.6, so 26. Rounding at another step could be off by one. Alpha 0 must
      // leave the bitmap blank.
      ASSERT_EQ(AlphaComponent(faded.Bits()[i]), Div255(coverage * alpha)) << "alpha " << alpha << " pixel " << i;
    }
  }
}

TEST(Font32, TextTopIsTheTopOfTheCell) {
  // The display face's digits fill its whole cell, from the top line down
  // to the baseline.
  auto font = DisplayFont();
  const int32_t y0 = 5;
  const TBitmap32 bitmap = Render(font, "8", 2, 0xFFFFFFFFu, 10, y0);
  // Start values outside the bitmap, so a glyph without strong ink fails both checks at the end.
  int32_t top = bitmap.Height(), bottom = -1;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const uint8_t alpha = AlphaComponent(bitmap.Pixel(x, y));
      // Outside the cell at most a faint fringe of a quarter-pixel rounding.
      if (y < y0 || y >= y0 + font->TextHeight()) {
        ASSERT_LT(alpha, 96) << x << ", " << y;
      }
      // Only clearly inked pixels set the extent, so the faint fringe allowed above can't shift
      // it. The cell's last row is y0 + TextHeight() - 1.
      if (alpha > 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  EXPECT_EQ(top, y0);
  EXPECT_EQ(bottom, y0 + font->TextHeight() - 1);
}

TEST(Font32, MovingTheTextMovesEveryPixel) {
  auto font = DisplayFont();
  // The positions differ by (7, 2), whole pixels, so the antialiasing must come out identical. The
  // loop bounds keep x + 7 and y + 2 inside the second bitmap.
  const TBitmap32 a = Render(font, "HMID 4", 2, 0xFFFFFFFFu, 10, 3);
  const TBitmap32 b = Render(font, "HMID 4", 2, 0xFFFFFFFFu, 17, 5);
  for (int32_t y = 0; y + 2 < a.Height(); ++y)
    for (int32_t x = 0; x + 7 < a.Width(); ++x) ASSERT_EQ(a.Pixel(x, y), b.Pixel(x + 7, y + 2)) << x << ", " << y;
}

TEST(Font32, TextOutsideTheBitmapIsClipped) {
  auto font = DisplayFont();
  const TBitmap32 whole = Render(font, "PHASE 180", 2, 0xFFFFFFFFu, 40, 3);
  // Moved by (-60, -7) against the first drawing, so its start is cut off on the left and at the
  // top. What remains must match whole at x + 60, y + 7, and the loops stop where those would
  // leave the bitmap.
  const TBitmap32 cut = Render(font, "PHASE 180", 2, 0xFFFFFFFFu, -20, -4);
  for (int32_t y = 0; y < cut.Height() - 7; ++y)
    for (int32_t x = 0; x < cut.Width() - 60; ++x) ASSERT_EQ(cut.Pixel(x, y), whole.Pixel(x + 60, y + 7)) << x << ", " << y;
  // Far outside: nothing at all.
  const TBitmap32 gone = Render(font, "PHASE 180", 2, 0xFFFFFFFFu, 500, 3);
  EXPECT_EQ(Alphas(gone), (std::set<uint8_t>{0}));
}

// The mask has 4 x 4 samples per pixel. With origin and size both multiples of 4, each block of
// samples belongs to exactly one bitmap pixel, which is what lets text move by whole pixels
// unchanged.
TEST(Font32, RasterizedMaskIsAlignedToWholePixels) {
  auto font = DisplayFont();
  TTextMask mask;
  font->RasterizeText("LMID 0.7", 4, false, mask);
  EXPECT_EQ(mask.Factor, 4);
  EXPECT_EQ(mask.OriginX % 4, 0);
  EXPECT_EQ(mask.OriginY % 4, 0);
  EXPECT_EQ(mask.Width % 4, 0);
  EXPECT_EQ(mask.Height % 4, 0);
  EXPECT_EQ(mask.Coverage.size(), size_t(mask.Width) * size_t(mask.Height));
  // The same mask is reused on purpose: an empty text must reset the width left by the previous
  // call.
  font->RasterizeText("", 4, false, mask);
  EXPECT_EQ(mask.Width, 0);
}

TEST(Font32, BytesThatAreNoFontRaise) {
  const std::vector<std::vector<uint8_t>> bad = {{}, {1, 2, 3}, std::vector<uint8_t>(64, 0x5A)};
  for (const auto& bytes : bad) EXPECT_THROW(TFont32{bytes}, TFontError) << bytes.size() << " bytes";
}

// Characters holds the expected code points, one for each NextCharacter call.
struct TDecodeCase {
  const char* Text;
  std::vector<uint32_t> Characters;
};

// A valid sequence is combined: C3 A9 gives (3 << 6) | 0x29 = 0xE9. Where a sequence is cut off,
// overlong or broken, only its first byte is taken, as a character of that value, and decoding
// resumes at the next byte. So E2 28 A1 yields three characters and the '(' is not swallowed.
TEST(Font32, TextIsUtf8WithLatinOneForStrayBytes) {
  const TDecodeCase cases[] = {
      {"Az", {'A', 'z'}},
      {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
      {"\xE2\x80\x93", {0x2013}},
      {"\xF0\x9F\x8E\xB5", {0x1F3B5}},
      {"caf\xE9", {'c', 'a', 'f', 0xE9}},          // a Latin-1 byte alone
      {"\xC3", {0xC3}},                            // cut-off sequence
      {"\xC0\xAF", {0xC0, 0xAF}},                  // overlong form
      {"\xE2\x28\xA1", {0xE2, '(', 0xA1}},         // broken continuation
  };
  for (const TDecodeCase& c : cases) {
    std::vector<uint32_t> decoded;
    const std::string text = c.Text;
    // NextCharacter moves pos forward itself. It has to consume at least one byte per call, or
    // this loop would not end.
    for (size_t pos = 0; pos < text.size();) decoded.push_back(NextCharacter(text, pos));
    EXPECT_EQ(decoded, c.Characters) << c.Text;
  }
}

}  // namespace
}  // namespace korvast

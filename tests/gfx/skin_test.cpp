// The generated skin images against what the editor relies on: sizes and
// pixel formats, knob frame geometry, the alpha contracts of the knobs and
// the glass, the pointer's direction in the frames, and the text image.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/png_image.h"

namespace korvast {
namespace {

constexpr int32_t kFrames = 63;
constexpr double kPi = 3.14159265358979323846;

std::vector<uint8_t> ReadSkinFile(const std::string& name) {
  const std::string path = std::string(KORVAST_SKIN_DIR) + "/" + name + ".png";
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TBitmap32 LoadSkin(const std::string& name) {
  const std::vector<uint8_t> png = ReadSkinFile(name);
  return DecodePng(png.data(), png.size());
}

struct TImageCase {
  const char* Name;
  int32_t Width, Height;
  int ColorType;  // PNG colour type in the header: 2 RGB, 6 RGBA
};

const TImageCase kImages[] = {
    {"BACKGROUND", 653, 262, 2}, {"BIGKNOB", 5859, 93, 6}, {"SMALLKNOB", 4788, 76, 6},
    {"WINDOW", 156, 33, 6},      {"ABOUT", 653, 262, 2},   {"SCROLL", 272, 410, 6},
};

TEST(Skin, ImagesHaveTheirSizesAndPixelFormats) {
  for (const TImageCase& c : kImages) {
    const std::vector<uint8_t> png = ReadSkinFile(c.Name);
    ASSERT_GT(png.size(), 33u) << c.Name;
    // IHDR: width, height, bit depth, colour type right after the signature.
    EXPECT_EQ(png[24], 8) << c.Name << " bit depth";
    EXPECT_EQ(png[25], c.ColorType) << c.Name << " colour type";
    const TBitmap32 bitmap = DecodePng(png.data(), png.size());
    EXPECT_EQ(bitmap.Width(), c.Width) << c.Name;
    EXPECT_EQ(bitmap.Height(), c.Height) << c.Name;
  }
}

struct TStripCase {
  const char* Name;
  int32_t FrameSize;
  double BodyRadius;  // the disc that must be opaque enough to hit
};

const TStripCase kStrips[] = {{"BIGKNOB", 93, 24.5}, {"SMALLKNOB", 76, 17.0}};

// The 63 frames side by side: the strip is exactly 63 frames wide.
TEST(Skin, KnobStripsHoldSixtyThreeSquareFrames) {
  for (const TStripCase& c : kStrips) {
    const TBitmap32 strip = LoadSkin(c.Name);
    EXPECT_EQ(strip.Width(), kFrames * c.FrameSize) << c.Name;
    EXPECT_EQ(strip.Height(), c.FrameSize) << c.Name;
    EXPECT_EQ(strip.Width() / kFrames, c.FrameSize) << c.Name << ": frame size as the editor derives it";
  }
}

TEST(Skin, OnlyTheKnobIsOpaqueInEveryFrame) {
  for (const TStripCase& c : kStrips) {
    const TBitmap32 strip = LoadSkin(c.Name);
    const double centre = (c.FrameSize - 1) / 2.0;
    for (int32_t f = 0; f < kFrames; ++f) {
      for (int32_t y = 0; y < c.FrameSize; ++y) {
        for (int32_t x = 0; x < c.FrameSize; ++x) {
          const double r = std::hypot(x - centre, y - centre);
          const uint8_t alpha = AlphaComponent(strip.Pixel(f * c.FrameSize + x, y));
          // Outside the inscribed circle (the corners of the square): nothing.
          if (r >= c.FrameSize / 2.0) {
            ASSERT_EQ(alpha, 0) << c.Name << " frame " << f << " at " << x << ", " << y;
          }
          // The body: what the editor's hit test (alpha > 127) finds.
          if (r <= c.BodyRadius) {
            ASSERT_GE(alpha, 128) << c.Name << " frame " << f << " at " << x << ", " << y;
          }
        }
      }
      // Just outside the body only the soft shadow remains: no hit there.
      for (int32_t a = 0; a < 360; a += 15) {
        const double r = c.BodyRadius + 4.0;
        const int32_t x = int32_t(std::lround(centre + r * std::cos(a * kPi / 180)));
        const int32_t y = int32_t(std::lround(centre + r * std::sin(a * kPi / 180)));
        ASSERT_LE(AlphaComponent(strip.Pixel(f * c.FrameSize + x, y)), 127) << c.Name << " frame " << f << " angle " << a;
      }
    }
  }
}

// Angle of the pointer line in degrees clockwise from straight up: the
// centroid of its cream pixels seen from the frame's centre.
double PointerAngle(const TBitmap32& strip, int32_t frameSize, int32_t frame) {
  const double centre = (frameSize - 1) / 2.0;
  double sx = 0, sy = 0;
  int32_t count = 0;
  for (int32_t y = 0; y < frameSize; ++y) {
    for (int32_t x = 0; x < frameSize; ++x) {
      const TColor32 p = strip.Pixel(frame * frameSize + x, y);
      const int lightest = std::min({RedComponent(p), GreenComponent(p), BlueComponent(p)});
      const double r = std::hypot(x - centre, y - centre);
      if (AlphaComponent(p) == 255 && lightest >= 200 && r > frameSize * 0.08) {
        sx += x - centre;
        sy += y - centre;
        ++count;
      }
    }
  }
  EXPECT_GT(count, frameSize / 8) << "frame " << frame << ": no pointer found";
  return std::atan2(sx, -sy) * 180 / kPi;
}

TEST(Skin, PointerTurnsClockwiseFromLowerLeftThroughUpToLowerRight) {
  struct TAngleCase {
    int32_t Frame;
    double Degrees;
  };
  // About 150 degrees left of up, about straight up, about 155 right of up.
  const TAngleCase kEnds[] = {{0, -150}, {31, 0}, {62, 155}};
  for (const TStripCase& c : kStrips) {
    const TBitmap32 strip = LoadSkin(c.Name);
    for (const TAngleCase& e : kEnds)
      EXPECT_NEAR(PointerAngle(strip, c.FrameSize, e.Frame), e.Degrees, 4.0) << c.Name << " frame " << e.Frame;
    // Even steps in between: about 305 / 62 degrees per frame.
    for (int32_t f = 0; f < kFrames; ++f)
      EXPECT_NEAR(PointerAngle(strip, c.FrameSize, f), -150.0 + f * 305.0 / 62.0, 1.5) << c.Name << " frame " << f;
  }
}

TEST(Skin, GlassIsDarkAndTranslucent) {
  const TBitmap32 glass = LoadSkin("WINDOW");
  for (int32_t y = 0; y < glass.Height(); ++y)
    for (int32_t x = 0; x < glass.Width(); ++x) {
      const TColor32 p = glass.Pixel(x, y);
      ASSERT_LE(AlphaComponent(p), 107) << x << ", " << y;
      // Over the middle the readout must show through.
      if (x >= 12 && x < glass.Width() - 12 && y >= 8 && y < glass.Height() - 8) {
        ASSERT_GE(AlphaComponent(p), 51) << x << ", " << y;
        ASSERT_LE(AlphaComponent(p), 89) << x << ", " << y;
        ASSERT_LT(RedComponent(p) + GreenComponent(p) + BlueComponent(p), 3 * 128) << "dark at " << x << ", " << y;
      }
    }
}

// Rows with any text at all in a range of rows of the text image.
int32_t RowsWithText(const TBitmap32& image, int32_t top, int32_t bottom) {
  int32_t rows = 0;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      if (AlphaComponent(image.Pixel(x, y)) > 128) {
        ++rows;
        break;
      }
  return rows;
}

TEST(Skin, TextImageIsLightTextOnNothingWithItsTwoBands) {
  const TBitmap32 scroll = LoadSkin("SCROLL");
  int32_t clear = 0, solid = 0;
  for (int32_t y = 0; y < scroll.Height(); ++y)
    for (int32_t x = 0; x < scroll.Width(); ++x) {
      const TColor32 p = scroll.Pixel(x, y);
      if (AlphaComponent(p) == 0) ++clear;
      if (AlphaComponent(p) > 128) ++solid;
      // Where the letters are solid they are light (their soft shadow only
      // darkens their edges).
      if (AlphaComponent(p) >= 240) {
        ASSERT_GT(RedComponent(p) + GreenComponent(p) + BlueComponent(p), 3 * 150) << "light text at " << x << ", " << y;
      }
    }
  EXPECT_GT(clear, scroll.Width() * scroll.Height() * 3 / 4) << "mostly transparent";
  EXPECT_GT(solid, 1000);
  for (int32_t x = 0; x < scroll.Width(); ++x) {
    EXPECT_EQ(AlphaComponent(scroll.Pixel(x, 0)), 0) << "top row clear at " << x;
    EXPECT_EQ(AlphaComponent(scroll.Pixel(x, scroll.Height() - 1)), 0) << "bottom row clear at " << x;
  }
  // The title block (rows 0 to 159) and the closing block (365 to 409)
  // carry text, and nothing runs across their edges.
  EXPECT_GT(RowsWithText(scroll, 0, 160), 40);
  EXPECT_GT(RowsWithText(scroll, 365, 410), 10);
  EXPECT_EQ(RowsWithText(scroll, 158, 162), 0);
  EXPECT_EQ(RowsWithText(scroll, 362, 367), 0);
}

TEST(Skin, PanelsAreOpaqueAndNotBlank) {
  for (const char* name : {"BACKGROUND", "ABOUT"}) {
    const TBitmap32 panel = LoadSkin(name);
    uint32_t lightest = 0, darkest = 255 * 3;
    for (int32_t i = 0; i < panel.Width() * panel.Height(); ++i) {
      const TColor32 p = panel.Bits()[i];
      ASSERT_EQ(AlphaComponent(p), 255) << name;
      const uint32_t sum = uint32_t(RedComponent(p)) + GreenComponent(p) + BlueComponent(p);
      lightest = std::max(lightest, sum);
      darkest = std::min(darkest, sum);
    }
    EXPECT_GT(lightest - darkest, 300u) << name << " has contrast";
  }
}

}  // namespace
}  // namespace korvast

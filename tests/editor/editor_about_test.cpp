// The about page: opened from the corner squares, its timeline probed in
// pixels (the bands' master alphas, the rising text's rows), left by any
// press with one paint of the main page at rest.
#include <cstdlib>
#include <cstring>

#include "editor/skin_images.h"
#include "pointer_fixture.h"

namespace korvast::testing {
namespace {

using platform::TMouseButton;


class TAboutTest : public TPointerTest {
 protected:
  void SetUp() override {
    FreeSkinBitmaps();  // the about images as a fresh process has them: none
    gImageLookups = 0;
    gMissingImage = nullptr;
    SetEditorResourceLookup(&CountingImageLookup);
    TPointerTest::SetUp();
  }
  void TearDown() override {
    TPointerTest::TearDown();
    SetEditorResourceLookup(nullptr);
    FreeSkinBitmaps();
  }
  void PressAt(int32_t x, int32_t y, TMouseButton button = TMouseButton::mbLeft) {
    Win().Move(x, y);
    Win().Press(button, x, y);
    Win().Release(button, x, y);
  }
  bool AboutShows() const { return FForm->Timer.Interval == 48; }
  // The page as painted by the tick that brings the counter to count.
  TBitmap32 PageAt(int32_t count) {
    FForm->FAnimCount = count + 1;
    Win().RunTicks(1);
    return Screen(*FForm);
  }
};

// The most opaque pixel of the text image in a range of its rows.
struct TProbe {
  int32_t X = -1;
  int32_t Row = -1;
};
TProbe OpaqueScrollPixel(int32_t fromRow, int32_t toRow) {
  TProbe best;
  int32_t bestAlpha = 0;
  for (int32_t row = fromRow; row < toRow; ++row) {
    for (int32_t x = 0; x < BmpScroll->Width(); ++x) {
      const int32_t alpha = AlphaComponent(BmpScroll->Pixel(x, row));
      if (alpha > bestAlpha) {
        bestAlpha = alpha;
        best = TProbe{x, row};
      }
    }
  }
  return best;
}

uint32_t Rgb(TColor32 color) { return color & 0xFFFFFFu; }

// The text pixel blended over the about image by its alpha scaled by the
// master alpha (to within rounding).
bool BlendedNear(TColor32 shown, TColor32 under, TColor32 over, int32_t master) {
  const int32_t weight = master * int32_t(AlphaComponent(over)) / 255;
  const auto channel = [&](int shift) {
    const int32_t expected =
        (int32_t(over >> shift & 0xFF) * weight + int32_t(under >> shift & 0xFF) * (255 - weight)) / 255;
    return std::abs(int32_t(shown >> shift & 0xFF) - expected) <= 2;
  };
  return channel(0) && channel(8) && channel(16);
}

TEST_F(TAboutTest, CornerSquaresOpenIt) {
  for (const TPoint corner : {TPoint{0, 0}, TPoint{15, 15}, TPoint{637, 0}, TPoint{652, 15}, TPoint{637, 246},
                              TPoint{652, 261}, TPoint{0, 246}, TPoint{15, 261}}) {
    PressAt(corner.X, corner.Y);
    EXPECT_TRUE(AboutShows()) << corner.X << "," << corner.Y;
    EXPECT_EQ(FForm->FAnimCount, 770);
    EXPECT_EQ(Win().TimerInterval(), 48);
    PressAt(300, 130);  // leaves
    EXPECT_FALSE(AboutShows());
    EXPECT_EQ(Win().TimerInterval(), 28);
  }
  for (const TPoint beside : {TPoint{16, 0}, TPoint{0, 16}, TPoint{636, 0}, TPoint{652, 245}}) {
    PressAt(beside.X, beside.Y);
    EXPECT_FALSE(AboutShows()) << beside.X << "," << beside.Y;
  }
}

TEST_F(TAboutTest, TimelineInPixels) {
  PressAt(0, 0);
  ASSERT_NE(BmpAbout, nullptr);
  ASSERT_NE(BmpScroll, nullptr);
  const TProbe title = OpaqueScrollPixel(0, 160);
  const TProbe closing = OpaqueScrollPixel(365, 410);
  const TProbe middle = OpaqueScrollPixel(200, 300);
  ASSERT_GE(title.X, 0);
  ASSERT_GE(closing.X, 0);
  ASSERT_GE(middle.X, 0);
  const auto at = [](const TBitmap32& page, int32_t x, int32_t y) { return page.Pixel(x, y); };
  const auto about = [](int32_t x, int32_t y) { return BmpAbout->Pixel(x, y); };
  const auto scroll = [](TProbe p) { return BmpScroll->Pixel(p.X, p.Row); };
  // The first tick paints: both bands at full strength.
  const TBitmap32 first = PageAt(769);
  EXPECT_TRUE(BlendedNear(at(first, 28 + title.X, 20 + title.Row), about(28 + title.X, 20 + title.Row),
                          scroll(title), 255));
  const TPoint closingAt{28 + closing.X, 195 + closing.Row - 365};
  EXPECT_TRUE(BlendedNear(at(first, closingAt.X, closingAt.Y), about(closingAt.X, closingAt.Y), scroll(closing), 255));
  EXPECT_NE(Rgb(at(first, closingAt.X, closingAt.Y)), Rgb(about(closingAt.X, closingAt.Y)));
  // 720: the bands at master alpha 170, nothing else of the text.
  const TBitmap32 fading = PageAt(720);
  EXPECT_TRUE(BlendedNear(at(fading, 28 + title.X, 20 + title.Row), about(28 + title.X, 20 + title.Row),
                          scroll(title), 170));
  EXPECT_EQ(Rgb(at(fading, 200, 240)), Rgb(about(200, 240)));
  // 400: text rows 48 to 299 at buffer rows 4 to 255, no bands.
  const TBitmap32 rising = PageAt(400);
  const TPoint middleAt{28 + middle.X, 4 + middle.Row - 48};
  EXPECT_TRUE(BlendedNear(at(rising, middleAt.X, middleAt.Y), about(middleAt.X, middleAt.Y), scroll(middle), 255));
  int32_t differs = 0;
  for (int32_t y = 0; y < 262; ++y) {
    for (int32_t x = 0; x < 653; ++x) {
      const bool inText = x >= 28 && x < 300 && y >= 4 && y < 256;
      if (!inText) differs += Rgb(at(rising, x, y)) != Rgb(about(x, y));
    }
  }
  EXPECT_EQ(differs, 0) << "the text stays in its columns and rows";
  // 36: the about image alone; 18: the bands at 127; 0: at full strength.
  const TBitmap32 alone = PageAt(36);
  EXPECT_EQ(Rgb(at(alone, 28 + title.X, 20 + title.Row)), Rgb(about(28 + title.X, 20 + title.Row)));
  const TBitmap32 half = PageAt(18);
  EXPECT_TRUE(BlendedNear(at(half, 28 + title.X, 20 + title.Row), about(28 + title.X, 20 + title.Row),
                          scroll(title), 127));
  const TBitmap32 last = PageAt(0);
  EXPECT_TRUE(BlendedNear(at(last, 28 + title.X, 20 + title.Row), about(28 + title.X, 20 + title.Row),
                          scroll(title), 255));
}

TEST_F(TAboutTest, AnyPressLeavesWithOnePaintAtRest) {
  for (const TMouseButton button : {TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle}) {
    PressAt(0, 0);
    Win().RunTicks(270);
    ASSERT_EQ(FForm->FAnimCount, 500);
    const int32_t learn = Mod().FLearnParameter.load();
    const uint8_t dragTarget = FForm->FDragTarget;
    const std::string readout = FForm->FReadout;
    PressAt(Centre(rLowPush).X, Centre(rLowPush).Y, button);  // on a knob: reaches nothing
    EXPECT_FALSE(AboutShows());
    EXPECT_EQ(FForm->FAnimCount, 1);
    EXPECT_EQ(Mod().FLearnParameter.load(), learn);
    EXPECT_EQ(FForm->FDragTarget, dragTarget);
    const int32_t paints = FForm->Background.PaintCount();
    Win().RunTicks(20);
    EXPECT_EQ(FForm->Background.PaintCount(), paints + 1);
    EXPECT_EQ(FForm->FAnimCount, 0);
    EXPECT_EQ(FForm->FReadout, readout);
  }
}

TEST_F(TAboutTest, ProgramChangeJumpsToTheFinalFadeIn) {
  PressAt(0, 0);
  Win().RunTicks(100);
  Dispatch(FEffect, vst2::effSetProgram, 0, 12);
  Win().RunTicks(1);
  EXPECT_EQ(FForm->FAnimCount, 10);
  EXPECT_TRUE(AboutShows());
}

TEST_F(TAboutTest, ImagesLoadOnceAndMissingOnesAreLeftOut) {
  const int32_t mainImages = gImageLookups;
  PressAt(0, 0);
  EXPECT_EQ(gImageLookups, mainImages + 2);
  PressAt(300, 130);
  PressAt(652, 261);
  EXPECT_EQ(gImageLookups, mainImages + 2) << "a second opening loads nothing";
  PressAt(300, 130);
  // Without the about image: the main background stands in, the text
  // image is not even tried, and a later opening tries again.
  FreeSkinBitmap(BmpAbout);
  FreeSkinBitmap(BmpScroll);
  gMissingImage = "About";
  PressAt(0, 0);
  EXPECT_EQ(BmpAbout, nullptr);
  EXPECT_EQ(BmpScroll, nullptr);
  EXPECT_EQ(gImageLookups, mainImages + 3);
  const TBitmap32 page = PageAt(400);
  EXPECT_EQ(Rgb(page.Pixel(5, 130)), Rgb(BmpBackground->Pixel(5, 130)));
  PressAt(300, 130);
  gMissingImage = nullptr;
  PressAt(0, 0);
  EXPECT_NE(BmpAbout, nullptr);
  EXPECT_NE(BmpScroll, nullptr);
}

}  // namespace
}  // namespace korvast::testing

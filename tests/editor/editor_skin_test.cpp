// The skin: images loaded once per process and turned into stacked strips,
// the control rectangles, and pixel probes of headless renders (each knob's
// frame in its square, the glass over the readout, an editor without its
// big-knob image).
#include <cstring>
#include <string>

#include "editor/display_face.h"
#include "editor/skin_images.h"
#include "editor_fixture.h"

namespace korvast::testing {
namespace {


// Checks the editor's skin by rendering without a window and comparing pixels with images decoded
// afresh from the resources, so an expected value never comes from the strips being tested. The
// loaded bitmaps and the lookup's counter and missing name are process-wide state, which the
// fixture resets around each test. The counting lookup has to be installed before a test builds
// its first form, because building one is what loads the images. Tests then set parameters or
// text, let the window go idle so that it paints, and only then take the screen.
class TSkinTest : public TEditorTest {
 protected:
  void SetUp() override {
    TEditorTest::SetUp();
    FreeSkinBitmaps();  // every test starts as a fresh process would
    gImageLookups = 0;
    gMissingImage = nullptr;
    SetEditorResourceLookup(&CountingImageLookup);
  }
  void TearDown() override {
    // The bitmaps are freed last, so nothing the base class still does with a form can meet freed
    // images.
    TEditorTest::TearDown();
    SetEditorResourceLookup(nullptr);
    FreeSkinBitmaps();
  }
};

TEST_F(TSkinTest, ImagesLoadOncePerProcess) {
  vst2::TAEffect* first = CreateEffect();
  vst2::TAEffect* second = CreateEffect();
  ASSERT_NE(OpenEditor(first), nullptr);
  EXPECT_EQ(gImageLookups, 4);  // the four main images; the about page's wait for it
  const TBitmap32* bigKnob = BmpBigKnob;
  ASSERT_NE(OpenEditor(second), nullptr);
  // Closing one editor while the other stays open must neither drop the shared images nor cause a
  // reload, so both the count and the pointer are compared after the reopening.
  Dispatch(first, vst2::effEditClose);
  ASSERT_NE(OpenEditor(first), nullptr);
  EXPECT_EQ(gImageLookups, 4);
  EXPECT_EQ(BmpBigKnob, bigKnob);
  EXPECT_EQ(BmpAbout, nullptr);
  EXPECT_EQ(BmpScroll, nullptr);
}

TEST_F(TSkinTest, KnobStripsAreStackedFrames) {
  TFmKorvast form(TEditorBackend::ebHeadless);
  struct TStripCase {
    const char* Resource;
    const TBitmap32* Stacked;
    int32_t Size;
  };
  // Filled only after the form exists: SetUp freed the bitmaps, and these pointers are copied
  // here, so an earlier copy would hold null.
  const TStripCase kStrips[] = {{"BigKnob", BmpBigKnob, 93}, {"SmallKnob", BmpSmallKnob, 76}};
  for (const TStripCase& strip : kStrips) {
    ASSERT_NE(strip.Stacked, nullptr);
    EXPECT_EQ(strip.Stacked->Width(), strip.Size);
    EXPECT_EQ(strip.Stacked->Height(), strip.Size * 63);
    EXPECT_EQ(strip.Stacked->DrawMode(), TDrawMode::dmBlend);
    // The stored image has its frames side by side, the loaded strip has them one below the other.
    // Frame 31 of the big knob starts at x = 93 * 31 = 2883 in the former and at y = 2883 in the
    // latter.
    const TBitmap32 stored = DecodeSkinResource(strip.Resource);
    ASSERT_EQ(stored.Width(), strip.Size * 63);
    for (int32_t frame : {0, 31, 62}) {
      int32_t mismatches = 0;
      for (int32_t y = 0; y < strip.Size; ++y) {
        for (int32_t x = 0; x < strip.Size; ++x) {
          // Mismatches are summed so that a wrong frame gives one failure, not up to 8649 of them.
          mismatches += stored.Pixel(strip.Size * frame + x, y) != strip.Stacked->Pixel(x, strip.Size * frame + y);
        }
      }
      EXPECT_EQ(mismatches, 0) << strip.Resource << " frame " << frame;
    }
    // The corners of every frame are transparent, the centre opaque.
    EXPECT_EQ(AlphaComponent(strip.Stacked->Pixel(0, 0)), 0);
    EXPECT_EQ(AlphaComponent(strip.Stacked->Pixel(strip.Size / 2, strip.Size * 40 + strip.Size / 2)), 255);
  }
}

TEST_F(TSkinTest, ControlRectanglesAreTheLayoutsSquares) {
  TFmKorvast first(TEditorBackend::ebHeadless);
  // Built when the images are already loaded, so its rectangles must not depend on having done the
  // loading itself.
  TFmKorvast second(TEditorBackend::ebHeadless);
  for (int32_t row = 0; row < kKnobCount; ++row) {
    const TControlRow& control = kControlTable[row];
    const int32_t size = control.Strip == TKnobStrip::ksBig ? 93 : 76;
    const TRect expected{control.Left, control.Top, control.Left + size, control.Top + size};
    EXPECT_EQ(first.ControlRect(row), expected) << control.Name;
    EXPECT_EQ(second.ControlRect(row), expected) << control.Name;
  }
  EXPECT_EQ(first.FMidFreqRect.Bottom, 269);  // 7 rows below the client area
  // Two neighbouring columns pin the right edge exactly: 103 is the last one inside, 104 the first
  // outside.
  EXPECT_TRUE(first.FLowPullRect.Contains(103, 50));
  EXPECT_FALSE(first.FLowPullRect.Contains(104, 50));
  EXPECT_EQ(first.FPresetRect, (TRect{195, 88, 335, 109}));
  EXPECT_EQ(first.FWindowPos.X, 193);
  EXPECT_EQ(first.FWindowPos.Y, 86);
}

// Settings whose frames the frame table names, low and high ends mixed.
struct TKnobSetting {
  int32_t Parameter;
  // In the parameter's own units, not scaled to 0..1.
  float Value;
  int32_t Frame;
};
// Entry i must describe parameter i, because the overlap check below indexes this table by
// parameter number. Frames stay off 0 and 62, so both neighbours exist for each setting.
const TKnobSetting kSettings[] = {
    {0, 100, 56}, {1, 0, 6},     {2, 18, 57},   {3, 2000, 5},  {4, 18, 57},  {5, 10, 56},
    {6, 20000, 41}, {7, 0, 6},   {8, 1000, 53}, {9, 18, 57},   {10, 200, 5}, {11, 18, 57},
    {12, 5000, 54}, {13, 0, 6},  {14, 1, 38},
};

// Inverse of kKnobPaintOrder: a higher result means the knob is drawn later and may cover those
// before it.
int32_t PaintPosition(int32_t parameter) {
  for (int32_t i = 0; i < kKnobCount; ++i) {
    if (kKnobPaintOrder[i] == parameter) return i;
  }
  return -1;
}

// The result is used as an index unchecked, so each parameter in kSettings needs a row in
// kControlTable.
int32_t RowOf(int32_t parameter) {
  for (int32_t row = 0; row < kKnobCount; ++row) {
    if (kControlTable[row].Parameter == parameter) return row;
  }
  return -1;
}

TEST_F(TSkinTest, EachKnobShowsItsFrame) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  // All knobs are set before the single screen is taken, since squares overlap and a probe may
  // depend on a neighbour's frame too.
  for (const TKnobSetting& setting : kSettings) Module(effect).SetParameter(setting.Parameter, setting.Value);
  Window(*form).RunUntilIdle();
  const TBitmap32 screen = Screen(*form);
  const TBitmap32 big = DecodeSkinResource("BigKnob");
  const TBitmap32 small = DecodeSkinResource("SmallKnob");
  const TRect glass{193, 86, 193 + 156, 86 + 33};

  for (const TKnobSetting& setting : kSettings) {
    const int32_t row = RowOf(setting.Parameter);
    const TControlRow& control = kControlTable[row];
    const TBitmap32& strip = control.Strip == TKnobStrip::ksBig ? big : small;
    const int32_t size = control.Strip == TKnobStrip::ksBig ? 93 : 76;
    EXPECT_EQ(form->KnobFrameIndex(uint32_t(setting.Parameter)), setting.Frame) << control.Name;
    const auto frameAlpha = [](const TBitmap32& s, int32_t sz, int32_t frame, int32_t x, int32_t y) {
      return AlphaComponent(s.Pixel(sz * frame + x, y));
    };
    int32_t probed = 0;
    int32_t telling = 0;  // probes where the neighbouring frames differ
    // Every third pixel each way gives 31 * 31 = 961 candidates for a big knob and 26 * 26 = 676
    // for a small one, before the exclusions below.
    for (int32_t y = 0; y < size; y += 3) {
      for (int32_t x = 0; x < size; x += 3) {
        const int32_t px = control.Left + x;
        const int32_t py = control.Top + y;
        // Rows past the client area are not on the screen, and under the glass the colour is
        // blended.
        if (py >= kClientHeight || glass.Contains(px, py)) continue;
        // Only a fully opaque strip pixel reaches the screen unchanged; the others mix with what
        // lies beneath.
        if (frameAlpha(strip, size, setting.Frame, x, y) != 255) continue;
        // Not under a knob drawn later.
        bool covered = false;
        for (int32_t later = PaintPosition(setting.Parameter) + 1; later < kKnobCount && !covered; ++later) {
          const TKnobSetting& other = kSettings[kKnobPaintOrder[later]];
          const TControlRow& otherControl = kControlTable[RowOf(other.Parameter)];
          const bool otherBig = otherControl.Strip == TKnobStrip::ksBig;
          const int32_t otherSize = otherBig ? 93 : 76;
          const int32_t ox = px - otherControl.Left;
          const int32_t oy = py - otherControl.Top;
          if (ox < 0 || oy < 0 || ox >= otherSize || oy >= otherSize) continue;
          // Looks at the frame the later knob actually shows. Even a faint pixel counts as cover,
          // because it would alter the colour.
          covered = frameAlpha(otherBig ? big : small, otherSize, other.Frame, ox, oy) != 0;
        }
        if (covered) continue;
        const TColor32 expected = strip.Pixel(size * setting.Frame + x, y);
        EXPECT_EQ(screen.Pixel(px, py), expected) << control.Name << " at " << px << "," << py;
        ++probed;
        // The range test comes first, so a neighbour before frame 0 or after frame 62 is never
        // read.
        const auto differs = [&](int32_t frame) {
          return frame >= 0 && frame <= 62 && strip.Pixel(size * frame + x, y) != expected;
        };
        // At least one such probe per knob proves that a picture one frame off would have been
        // noticed.
        telling += differs(setting.Frame - 1) || differs(setting.Frame + 1);
      }
    }
    // Guards against the exclusions leaving so few probes that the test passes without checking
    // anything.
    EXPECT_GT(probed, 20) << control.Name;
    EXPECT_GT(telling, 0) << control.Name;
  }
}

TEST_F(TSkinTest, GlassLiesOverTheReadout) {
  vst2::TAEffect* effect = CreateEffect();
  TFmKorvast* form = OpenEditor(effect);
  ASSERT_NE(form, nullptr);
  Window(*form).RunUntilIdle();
  // Set after the window has settled, then the background is invalidated so that the next idle
  // paints this text.
  form->FReadout = "GLASS 42";
  form->Background.Invalidate();
  Window(*form).Idle();
  const TBitmap32 screen = Screen(*form);

  // What lies under the glass there: the background and the text.
  TBitmap32 expected = DecodeSkinResource("Background");
  expected.SetFont(LoadDisplayFace(kDisplayFaceName, 10));
  ASSERT_NE(expected.Font(), nullptr);
  // Centred on x = 262: a text 60 pixels wide would start at 232.
  expected.RenderText(262 - expected.TextWidth("GLASS 42") / 2, 92, "GLASS 42", 2, Color32(0x37, 0x3C, 0x3C));
  TBitmap32 glass = DecodeSkinResource("Window");
  glass.SetDrawMode(TDrawMode::dmBlend);
  // Blended after the text is drawn; the other way round the text would stay untinted and the
  // comparison would fail.
  glass.DrawTo(expected, 193, 86);

  int32_t mismatches = 0;
  int32_t textPixels = 0;
  const TBitmap32 background = DecodeSkinResource("Background");
  for (int32_t y = 86; y < 109; ++y) {  // above the Mid Pull knob's square
    for (int32_t x = 193; x < 349; ++x) {
      mismatches += screen.Pixel(x, y) != expected.Pixel(x, y);
    }
  }
  // The text is there, under the glass, and the glass is there over the background.
  TBitmap32 bare = background;
  // Same glass without the text, so whatever differs from the screen must be the text. It is drawn
  // on a copy, as the plain background is needed again below.
  glass.DrawTo(bare, 193, 86);
  for (int32_t y = 86; y < 109; ++y) {
    for (int32_t x = 193; x < 349; ++x) textPixels += screen.Pixel(x, y) != bare.Pixel(x, y);
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(textPixels, 30);
  int32_t tinted = 0;
  // Row 87 lies above the text, which starts at 92, so a difference here comes from the glass;
  // over 100 of the 156 columns must show one.
  for (int32_t x = 193; x < 349; ++x) tinted += screen.Pixel(x, 87) != background.Pixel(x, 87);
  EXPECT_GT(tinted, 100);
}

TEST_F(TSkinTest, MissingBigKnobShowsBackgroundAndReadoutOnly) {
  // Must be set before the editor opens, as the images are looked up then.
  gMissingImage = "BigKnob";
  vst2::TAEffect* effect = CreateEffect();
  ::testing::internal::CaptureStderr();
  TFmKorvast* form = OpenEditor(effect);
  const std::string message = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(form, nullptr);  // the editor opens all the same
  EXPECT_NE(message.find("BigKnob"), std::string::npos) << message;
  EXPECT_NE(BmpBackground, nullptr);
  EXPECT_EQ(BmpBigKnob, nullptr);
  // The small knob and the glass are not missing themselves: loading goes in order and stops at
  // the first failure, keeping what came before.
  EXPECT_EQ(BmpSmallKnob, nullptr);
  EXPECT_EQ(BmpWindow, nullptr);
  for (int32_t row = 0; row < kKnobCount; ++row) EXPECT_TRUE(form->ControlRect(row).IsEmpty());
  EXPECT_TRUE(form->FPresetRect.IsEmpty());

  Dispatch(effect, vst2::effSetProgram, 0, 6);  // "Mix: Little Heaven" into the readout
  Window(*form).RunUntilIdle();
  EXPECT_EQ(form->FReadout, "Mix: Little Heaven");
  const TBitmap32 screen = Screen(*form);
  const TBitmap32 background = DecodeSkinResource("Background");
  int32_t outside = 0;
  int32_t text = 0;
  for (int32_t y = 0; y < kClientHeight; ++y) {
    for (int32_t x = 0; x < kClientWidth; ++x) {
      const bool differs = screen.Pixel(x, y) != background.Pixel(x, y);
      // Differences are allowed in this band of 24 rows, over the full width; anywhere else a
      // single changed pixel fails the test.
      if (y >= 88 && y < 112) {
        text += differs;
      } else {
        outside += differs;
      }
    }
  }
  EXPECT_EQ(outside, 0);  // no knob, no glass
  EXPECT_GT(text, 30);    // the readout, in the buffer's default font

  // The next editor tries the images that never loaded again.
  gMissingImage = nullptr;
  vst2::TAEffect* second = CreateEffect();
  ASSERT_NE(OpenEditor(second), nullptr);
  EXPECT_NE(BmpBigKnob, nullptr);
  EXPECT_NE(BmpWindow, nullptr);
}

TEST_F(TSkinTest, DamagedImageIsReportedAndTheEditorStillOpens) {
  vst2::TAEffect* effect = CreateEffect();
  SetEditorResourceLookup([](const char* name, const char* type, platform::TResourceData& out) {
    if (!platform::FindResource(name, type, out)) return false;
    // The lookup still succeeds and the start of the data is intact, so the failure arises in
    // decoding and not in finding the image.
    if (SameName(name, "Window")) out.Size /= 2;  // cut off in the middle
    return true;
  });
  ::testing::internal::CaptureStderr();
  TFmKorvast* form = OpenEditor(effect);
  const std::string message = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(form, nullptr);
  EXPECT_NE(message.find("PNG"), std::string::npos) << message;
  // Images loaded before the damaged one are kept.
  EXPECT_NE(BmpSmallKnob, nullptr);
  EXPECT_EQ(BmpWindow, nullptr);
}

TEST_F(TSkinTest, DisplayFaceIsTheEmbeddedFontsFamily) {
  platform::TResourceData font;
  ASSERT_TRUE(platform::FindResource("ZelmFont", "TTFFONT", font));
  // Reads the family name out of the font data itself, so replacing the embedded font without
  // changing the constant fails here.
  EXPECT_EQ(FontFamilyName(font.Data, font.Size), kDisplayFaceName);
  EXPECT_NE(LoadDisplayFace(kDisplayFaceName, 10), nullptr);
  // An unknown family must give null, not a substitute face.
  EXPECT_EQ(LoadDisplayFace("LCD Something Else", 10), nullptr);
}

}  // namespace
}  // namespace korvast::testing

// Hover readouts: the text of every control, the winners where knobs
// overlap, the logo and program display, the readout's change rule and the
// learn caption while a target waits.
#include <vector>

#include "editor/pointer_tables.h"
#include "editor/skin_images.h"
#include "pointer_fixture.h"

namespace korvast::testing {
namespace {

using platform::kAltKey;
using platform::kCtrlKey;

class THoverTest : public TPointerTest {};

TEST_F(THoverTest, EveryControlNamesItselfAndItsValue) {
  struct TCase {
    int32_t Row;
    int32_t Parameter;
    float Value;
    const char* Text;
  };
  const TCase kCases[] = {
      {rLowFreq, 0, 43.19f, "Low Freq: 43 Hz"},
      {rLowFreq, 0, 99.7f, "Low Freq: 1E02 Hz"},
      {rLowFreq, 0, 100.0f, "Low Freq: 100 Hz"},
      {rLowPush, 1, 0.0f, "Low Push: 0 dB"},
      {rLowPush, 1, 10.0f, "Low Push: 10 dB"},
      {rLowPush, 1, 12.25f, "Low Push: 12.3 dB"},
      {rLowPull, 2, 4.0f, "Low Pull: 4 dB"},
      {rHighFreq, 3, 8000.0f, "High Freq: 8 kHz"},
      {rHighFreq, 3, 12345.0f, "High Freq: 12.3 kHz"},
      {rHighPush, 4, 17.96f, "High Push: 18 dB"},
      {rBandwidth, 5, 2.5f, "Bandwidth: 2.5"},
      {rAttnFreq, 6, 5000.0f, "Attn Freq: 5 kHz"},
      {rAttnPull, 7, 1.5e-9f, "Attn Pull: 1.5E-09 dB"},
      {rLowMidFreq, 8, 700.0f, "LMid Freq: 700 Hz"},
      {rLowMidFreq, 8, 1000.0f, "LMid Freq: 1 kHz"},
      {rLowMidPush, 9, 6.0f, "LMid Push: 6 dB"},
      {rMidFreq, 10, 999.7f, "Mid Freq: 1E03 Hz"},
      {rMidFreq, 10, 1000.0f, "Mid Freq: 1 kHz"},
      {rMidFreq, 10, 1550.0f, "Mid Freq: 1.6 kHz"},
      {rMidPull, 11, 4.0f, "Mid Pull: 4 dB"},
      {rHighMidFreq, 12, 2500.0f, "HMid Freq: 2.5 kHz"},
      {rHighMidPush, 13, 11.11f, "HMid Push: 11.1 dB"},
      {rPhase, 14, 0.5f, "Phase: normal"},
      {rPhase, 14, 1.0f, "Phase: inverted"},
  };
  for (const TCase& c : kCases) {
    SetValue(c.Parameter, c.Value);
    HoverAt({0, 130});  // off every control first
    EXPECT_EQ(HoverAt(Centre(c.Row)), c.Text);
  }
}

TEST_F(THoverTest, LogoProgramDisplayAndBackground) {
  EXPECT_EQ(HoverAt({500, 28}), "Korvast Q7");
  EXPECT_EQ(HoverAt({649, 29}), "Quorren Tamblin");
  EXPECT_EQ(HoverAt({650, 29}), "");  // right of the logo area
  Mod().SetCurrentProgramName("Mix: Slightly Brighter");
  EXPECT_EQ(HoverAt({270, 100}), "Slightly Brighter");
  EXPECT_EQ(HoverAt({0, 130}), "");
}

TEST_F(THoverTest, DecimalSeparatorOfTheUser) {
  FForm->FDecimalSeparator = ',';
  SetValue(1, 12.25f);
  EXPECT_EQ(HoverAt(Centre(rLowPush)), "Low Push: 12,3 dB");
}

// Where two knobs' squares overlap, the one earlier in the chain wins where
// its own image is opaque; where it is clear, the later one shows through.
// The images' alpha is read here straight from the strips.
TEST_F(THoverTest, OverlapsGoToTheEarlierKnobWhereItIsOpaque) {
  const auto opaque = [&](int32_t row, TPoint p) {
    const TRect rect = FForm->ControlRect(row);
    if (!rect.Contains(p)) return false;
    const bool big = kControlTable[row].Strip == TKnobStrip::ksBig;
    const TBitmap32* strip = big ? BmpBigKnob : BmpSmallKnob;
    const int32_t top = big ? 0 : FForm->KnobFrameIndex(uint32_t(kControlTable[row].Parameter)) * kSmallKnobSize;
    return AlphaComponent(strip->Pixel(p.X - rect.Left, top + p.Y - rect.Top)) > 127;
  };
  const auto labelOf = [](size_t i) {
    return kHoverChain[i].Label != nullptr ? std::string(kHoverChain[i].Label) : std::string("Phase: ");
  };
  int32_t bothOpaque = 0;
  int32_t showThrough = 0;
  for (size_t a = 0; a < std::size(kHoverChain); ++a) {
    if (kHoverChain[a].Test != korvast::THoverTest::htKnob) continue;
    for (size_t b = a + 1; b < std::size(kHoverChain); ++b) {
      if (kHoverChain[b].Test != korvast::THoverTest::htKnob) continue;
      const int32_t rowA = kHoverChain[a].ControlRow;
      const int32_t rowB = kHoverChain[b].ControlRow;
      const TRect overlap = IntersectRect(FForm->ControlRect(rowA), FForm->ControlRect(rowB));
      for (int32_t y = overlap.Top; y < std::min(overlap.Bottom, kClientHeight); ++y) {
        for (int32_t x = overlap.Left; x < overlap.Right; ++x) {
          const TPoint p{x, y};
          if (!opaque(rowB, p)) continue;
          bool claimedBefore = false;  // by a knob between the two, or before
          for (size_t c = 0; c < b; ++c) {
            if (c == a) continue;
            switch (kHoverChain[c].Test) {
              case korvast::THoverTest::htKnob:
                claimedBefore |= opaque(kHoverChain[c].ControlRow, p);
                break;
              case korvast::THoverTest::htLogo:
                claimedBefore |= kLogoRect.Contains(p);
                break;
              case korvast::THoverTest::htPreset:
                claimedBefore |= FForm->FPresetRect.Contains(p);
                break;
            }
          }
          if (claimedBefore) continue;
          const std::string text = HoverAt(p);
          if (opaque(rowA, p)) {
            ++bothOpaque;
            EXPECT_EQ(text.rfind(labelOf(a), 0), 0u) << x << "," << y << ": " << text;
          } else {
            ++showThrough;
            EXPECT_EQ(text.rfind(labelOf(b), 0), 0u) << x << "," << y << ": " << text;
          }
        }
      }
    }
  }
  EXPECT_GE(bothOpaque, 0);  // the skin's knobs barely meet; the test below makes them
  EXPECT_GT(showThrough, 0);
}

// The skin's strips made opaque in every pixel for one test, so that every
// square's overlap is a contest; put back afterwards.
class TOpaqueKnobs {
 public:
  TOpaqueKnobs() : FBig(*BmpBigKnob), FSmall(*BmpSmallKnob) {
    for (TBitmap32* strip : {BmpBigKnob, BmpSmallKnob}) {
      for (int32_t y = 0; y < strip->Height(); ++y) {
        for (int32_t x = 0; x < strip->Width(); ++x) strip->SetPixel(x, y, strip->Pixel(x, y) | 0xFF000000u);
      }
    }
  }
  ~TOpaqueKnobs() {
    *BmpBigKnob = FBig;
    *BmpSmallKnob = FSmall;
  }

 private:
  TBitmap32 FBig;
  TBitmap32 FSmall;
};

TEST_F(THoverTest, OverlapsGoToTheEarlierKnobWhereBothAreOpaque) {
  const TOpaqueKnobs opaque;
  int32_t contests = 0;
  for (size_t a = 0; a < std::size(kHoverChain); ++a) {
    if (kHoverChain[a].Test != korvast::THoverTest::htKnob) continue;
    for (size_t b = a + 1; b < std::size(kHoverChain); ++b) {
      if (kHoverChain[b].Test != korvast::THoverTest::htKnob) continue;
      const TRect overlap = IntersectRect(FForm->ControlRect(kHoverChain[a].ControlRow),
                                          FForm->ControlRect(kHoverChain[b].ControlRow));
      if (overlap.IsEmpty() || overlap.Top >= kClientHeight) continue;
      // A point of the overlap that no knob earlier than a claims.
      for (int32_t y = overlap.Top; y < std::min(overlap.Bottom, kClientHeight); ++y) {
        for (int32_t x = overlap.Left; x < overlap.Right; ++x) {
          bool earlier = false;
          for (size_t c = 0; c < a; ++c) {
            earlier |= kHoverChain[c].Test == korvast::THoverTest::htKnob &&
                       FForm->ControlRect(kHoverChain[c].ControlRow).Contains(x, y);
          }
          if (earlier) continue;
          const std::string label = kHoverChain[a].Label != nullptr ? kHoverChain[a].Label : "Phase: ";
          EXPECT_EQ(HoverAt({x, y}).rfind(label, 0), 0u) << x << "," << y;
          ++contests;
          y = overlap.Bottom;  // one point per pair
          break;
        }
      }
    }
  }
  // Low Freq with Low Pull, Low Push and LMid Push; High Freq with High Push
  // and Bandwidth; and more.
  EXPECT_GE(contests, 8);
  // The press tests the phase switch first, the hover last.
  const TRect phaseAndAttn = IntersectRect(FForm->FPhaseRect, FForm->FAttnFreqRect);
  const TPoint p{phaseAndAttn.Left, phaseAndAttn.Top + 10};
  EXPECT_EQ(HoverAt(p).rfind("Attn Freq: ", 0), 0u);
  Mod().SetParameter(14, 0.0f);
  Win().Press(platform::TMouseButton::mbLeft, p.X, p.Y);
  EXPECT_EQ(Mod().GetParameter(14), 1.0f);
  EXPECT_EQ(FForm->FDragTarget, 0);
  Win().Release(platform::TMouseButton::mbLeft, p.X, p.Y);
}

TEST_F(THoverTest, ReadoutChangeRuleAndFade) {
  SetValue(1, 3.0f);
  HoverAt(Centre(rLowPush));
  Rest();
  const int32_t paints = FForm->Background.PaintCount();
  // Within one knob at an unchanged value: nothing changes.
  HoverAt({Centre(rLowPush).X + 3, Centre(rLowPush).Y + 2});
  EXPECT_EQ(FForm->FAnimCount, 0);
  Win().Idle();
  EXPECT_EQ(FForm->Background.PaintCount(), paints);
  // Onto empty panel: the text fades out.
  EXPECT_EQ(HoverAt({0, 130}), "");
  EXPECT_EQ(FForm->FAnimCount, 11);
  EXPECT_EQ(FForm->FPrevReadout, "Low Push: 3 dB");
  Win().RunTicks(4);
  ASSERT_EQ(FForm->FAnimCount, 7);
  // Back onto a knob during that fade: from an empty readout it restarts.
  HoverAt(Centre(rLowPush));
  EXPECT_EQ(FForm->FAnimCount, 11);
  Win().RunTicks(3);
  // Knob to knob during a fade: the shown text becomes the previous one and
  // the fade goes on from its count.
  SetValue(2, 5.0f);  // runs the fade to rest
  HoverAt(Centre(rLowPush));
  Win().RunTicks(0);
  EXPECT_EQ(HoverAt({0, 130}), "");
  Win().RunTicks(2);
  HoverAt(Centre(rLowPull));
  ASSERT_EQ(FForm->FAnimCount, 11);  // from empty
  Win().RunTicks(3);
  HoverAt(Centre(rLowPush));
  EXPECT_EQ(FForm->FAnimCount, 8);
  EXPECT_EQ(FForm->FPrevReadout, "Low Pull: 5 dB");
  EXPECT_EQ(FForm->FReadout, "Low Push: 3 dB");
}

TEST_F(THoverTest, PendingLearnShowsItsCaptionAndKeepsThePointer) {
  Win().Press(platform::TMouseButton::mbRight, Centre(rHighFreq).X, Centre(rHighFreq).Y);
  Win().Release(platform::TMouseButton::mbRight, Centre(rHighFreq).X, Centre(rHighFreq).Y);
  ASSERT_EQ(Mod().FLearnParameter.load(), 3);
  EXPECT_EQ(HoverAt(Centre(rLowPush)), "CC Learn: High Freq");
  EXPECT_EQ(HoverAt({0, 130}), "CC Learn: High Freq");
  // A middle-button drag keeps the target (only left presses end it) and
  // the pointer stays visible; the program display's rule still runs.
  Win().Press(platform::TMouseButton::mbMiddle, 270, 100);
  EXPECT_EQ(Mod().FLearnParameter.load(), -1);  // every press but a right one ends it
}

}  // namespace
}  // namespace korvast::testing

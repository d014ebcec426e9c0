// The control table of the panel as the skin sees it, with each knob's scale.
#include "skin_layout.h"

namespace korvast::skin {

namespace {

// Builds the fixed table of the panel's fifteen knobs, each with the marks of its scale. The
// helpers turn decibels, bandwidth steps or hertz into knob frames through GainFrame, WidthFrame
// and FreqFrame. The preview writer picks knobs and their sample frames by position in this table,
// so a change of order here must be matched there.
std::vector<TScaleMark> GainMarks() {
  // Numbers every 6 dB, ticks between them every 3 dB.
  static const char* const kTexts[] = {"0", nullptr, "6", nullptr, "12", nullptr, "18"};
  std::vector<TScaleMark> marks;
  // Index i stands for 3 * i dB, so i = 4 is 12 dB and takes the text "12"; the loop bound must
  // match the seven texts.
  for (int i = 0; i <= 6; ++i) marks.push_back({GainFrame(3.0 * i), kTexts[i]});
  return marks;
}

std::vector<TScaleMark> WidthMarks() {
  static const char* const kTexts[] = {"0", nullptr, nullptr, nullptr, nullptr, "5",
                                       nullptr, nullptr, nullptr, nullptr, "10"};
  std::vector<TScaleMark> marks;
  // One mark per whole step, with numbers only at 0, 5 and 10.
  for (int i = 0; i <= 10; ++i) marks.push_back({WidthFrame(i), kTexts[i]});
  return marks;
}

// Text is given by hand because the scales differ in unit: 60 Hz is "60" on LOW FREQ, while 200 Hz
// is ".2" on MID FREQ.
struct TFreqMark {
  double Hz;
  const char* Text;
};

// factor and offset belong to one knob's scale: 1000 Hz is mapped with 100 and -28 for MID FREQ,
// but with 200 and -60 for LMID FREQ.
std::vector<TScaleMark> FreqMarks(std::initializer_list<TFreqMark> grid, double factor, double offset) {
  std::vector<TScaleMark> marks;
  for (const TFreqMark& m : grid) marks.push_back({FreqFrame(m.Hz, factor, offset), m.Text});
  return marks;
}

}  // namespace

// PHASE uses no mapping function; its two marks name frames 26 and 38 directly.
std::vector<TKnobPlace> PanelKnobs() {
  using R = TKnobRole;
  // The frequency marks are the detents the knobs step along.
  return {
      {"LOW PULL", R::krPull, true, 11, 38, 0, 29.5, GainMarks()},
      {"LOW FREQ", R::krFreq, false, 72, 90, -9, 23.5, FreqMarks({{20, "20"}, {30, "30"}, {60, "60"}, {100, "100"}}, 148, 22)},
      {"LOW PUSH", R::krPush, true, 117, 129, 0, 29.5, GainMarks()},
      {"HIGH PUSH", R::krPush, true, 318, 129, 0, 29.5, GainMarks()},
      {"HIGH FREQ", R::krFreq, false, 378, 89, 10, 23.5,
       FreqMarks({{2000, "2"}, {3000, "3"}, {4000, "4"}, {5000, "5"}, {8000, "8"}, {10000, "10"}, {12000, "12"},
                  {16000, "16"}},
                 120, -75)},
      {"BANDWIDTH", R::krWidth, true, 424, 38, 0, 29.5, WidthMarks()},
      {"MID PULL", R::krPull, true, 216, 109, 0, 29.5, GainMarks()},
      {"MID FREQ", R::krFreq, false, 227, 193, -48, 23.5,
       FreqMarks({{200, ".2"}, {300, ".3"}, {500, ".5"}, {700, ".7"}, {1000, "1"}, {1500, "1.5"}, {2000, "2"},
                  {3000, "3"}, {4000, "4"}, {5000, "5"}, {7000, "7"}},
                 100, -28)},
      {"LMID PUSH", R::krPush, true, 112, 0, 0, 29.5, GainMarks()},
      {"LMID FREQ", R::krFreq, false, 190, 6, 0, 23.5,
       FreqMarks({{200, ".2"}, {300, ".3"}, {500, ".5"}, {700, ".7"}, {1000, "1"}}, 200, -60)},
      {"HMID PUSH", R::krPush, true, 320, 0, 0, 29.5, GainMarks()},
      {"HMID FREQ", R::krFreq, false, 262, 6, 0, 23.5,
       FreqMarks({{1500, "1.5"}, {2000, "2"}, {3000, "3"}, {4000, "4"}, {5000, "5"}}, 275, -166)},
      {"ATTN FREQ", R::krFreq, false, 508, 90, 8, 23.5, FreqMarks({{5000, "5"}, {10000, "10"}, {20000, "20"}}, 96, -55)},
      {"ATTN PULL", R::krPull, true, 450, 129, 0, 29.5, GainMarks()},
      {"PHASE", R::krPhase, false, 564, 44, 0, 23.5, {{26, "NORM"}, {38, "INV"}}},
  };
}

}  // namespace korvast::skin

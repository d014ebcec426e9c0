// The editor's paint at full size: background copy, the 15 knob frames
// blended, two readout texts (a cross-fade) and the glass, on the real skin;
// and its parts on their own.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/font32.h"
#include "gfx/png_image.h"

namespace korvast {
namespace {

// Times a software repaint of the editor page, and separately its knobs, one text and the decoding
// of a PNG. TPage loads the skin and font once, outside the timed loops, and Stacked rearranges
// the knob strips into the vertical layout that the source rectangles in Paint and
// BM_KnobFramesOnly rely on. Paint works from back to front, so its order decides what covers
// what.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, not an error here.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TBitmap32 LoadSkin(const char* name) {
  const std::vector<uint8_t> png = ReadFile(std::string(KORVAST_SKIN_DIR) + "/" + name + ".png");
  return DecodePng(png.data(), png.size());
}

// A strip turned as the editor stores it: frames stacked top to bottom.
TBitmap32 Stacked(const TBitmap32& strip) {
  // The strip holds 63 square frames side by side. One of 4410 by 70 pixels gives s = 70 and a 70
  // by 4410 result, with frame 2 moved from x = 140 to y = 140.
  const int32_t s = strip.Width() / 63;
  TBitmap32 stacked(s, strip.Height() * 63);
  for (int32_t f = 0; f < 63; ++f) strip.DrawTo(stacked, 0, s * f, TRect{s * f, 0, s * (f + 1), s});
  stacked.SetDrawMode(TDrawMode::dmBlend);
  return stacked;
}

// Left and Top are page pixels; Frame is a zero-based index into the stacked strip, so it must
// stay within 0 to 62.
struct TKnob {
  bool Big;
  int32_t Left, Top, Frame;
};

// The control table's squares in the paint order, at typical frames.
const TKnob kKnobs[] = {{true, 11, 38, 6},    {false, 72, 90, 45},  {true, 117, 129, 31}, {false, 378, 89, 29},
                        {true, 318, 129, 23}, {true, 424, 38, 11},  {false, 508, 90, 14}, {true, 450, 129, 38},
                        {false, 190, 6, 30},  {true, 112, 0, 40},   {false, 227, 193, 19}, {true, 216, 109, 22},
                        {false, 262, 6, 26},  {true, 320, 0, 10},   {false, 564, 44, 26}};

struct TPage {
  TBitmap32 Buffer{653, 262};
  TBitmap32 Background = LoadSkin("BACKGROUND");
  TBitmap32 BigKnob = Stacked(LoadSkin("BIGKNOB"));
  TBitmap32 SmallKnob = Stacked(LoadSkin("SMALLKNOB"));
  TBitmap32 Window = LoadSkin("WINDOW");

  TPage() {
    Window.SetDrawMode(TDrawMode::dmBlend);
    const std::vector<uint8_t> font = ReadFile(KORVAST_BENCH_FONT);
    Buffer.SetFont(TFont32::FromMemory(font.data(), font.size()));
    // The size is set through the buffer's font, so SetFont has to come first.
    Buffer.Font()->SetSize(10);
  }

  void Paint() {
    Buffer.BeginUpdate();
    // Copying the background first replaces the last pass's pixels, so blended knobs and texts do
    // not build up from one paint to the next.
    Background.DrawTo(Buffer, 0, 0);
    for (const TKnob& k : kKnobs) {
      const TBitmap32& strip = k.Big ? BigKnob : SmallKnob;
      const int32_t s = strip.Width();
      // Both rectangles are s by s, so nothing is scaled. For s = 70, frame 6 comes from rows 420
      // up to 490.
      strip.DrawTo(Buffer, TRect{k.Left, k.Top, k.Left + s, k.Top + s}, TRect{0, s * k.Frame, s, s * (k.Frame + 1)});
    }
    const char* previous = "Low Freq: 43 Hz";
    const char* current = "Mid Freq: 1.5 kHz";
    // Alphas 153 and 102 add up to 255, a fade 40% of the way to the new text. Half the width is
    // subtracted to centre each text on x = 262.
    Buffer.RenderText(262 - Buffer.TextWidth(previous) / 2, 92, previous, 2, Color32(0x37, 0x3C, 0x3C, 153));
    Buffer.RenderText(262 - Buffer.TextWidth(current) / 2, 92, current, 2, Color32(0x37, 0x3C, 0x3C, 102));
    Window.DrawTo(Buffer, 193, 86);
    Buffer.EndUpdate();
  }
};

void BM_FullPaint(benchmark::State& state) {
  TPage page;
  page.Paint();  // glyphs rasterised once, as after the editor's first paint
  for (auto _ : state) {
    page.Paint();
    benchmark::DoNotOptimize(page.Buffer.Bits());
  }
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMicrosecond);

void BM_KnobFramesOnly(benchmark::State& state) {
  TPage page;
  for (auto _ : state) {
    // No background is drawn between passes, so the frames blend over their own earlier results.
    for (const TKnob& k : kKnobs) {
      const TBitmap32& strip = k.Big ? page.BigKnob : page.SmallKnob;
      const int32_t s = strip.Width();
      strip.DrawTo(page.Buffer, k.Left, k.Top, TRect{0, s * k.Frame, s, s * (k.Frame + 1)});
    }
    benchmark::DoNotOptimize(page.Buffer.Bits());
  }
}
BENCHMARK(BM_KnobFramesOnly)->Unit(benchmark::kMicrosecond);

void BM_ReadoutText(benchmark::State& state) {
  TPage page;
  // Paint draws this same string, so its glyphs have been used before timing starts.
  page.Paint();
  for (auto _ : state) {
    page.Buffer.RenderText(200, 92, "Mid Freq: 1.5 kHz", 2, Color32(0x37, 0x3C, 0x3C));
    benchmark::DoNotOptimize(page.Buffer.Bits());
  }
}
BENCHMARK(BM_ReadoutText)->Unit(benchmark::kMicrosecond);

void BM_DecodeBigKnobPng(benchmark::State& state) {
  const std::vector<uint8_t> png = ReadFile(std::string(KORVAST_SKIN_DIR) + "/BIGKNOB.png");
  // The file is read beforehand; each iteration covers decoding as well as creating and destroying
  // the bitmap.
  for (auto _ : state) benchmark::DoNotOptimize(DecodePng(png.data(), png.size()));
}
BENCHMARK(BM_DecodeBigKnobPng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvast

BENCHMARK_MAIN();

// skin_generator: draws the editor's six skin images and writes them as PNG.
// Deterministic: no clock, no system font lookup, noise from fixed seeds; the
// lettering comes from the font files named on the command line.
//
//   skin_generator <output folder> <regular.ttf> <bold.ttf> <version>
//                  [--preview <display.ttf>]
//
// --preview also writes PREVIEW.png: the main page as the editor paints it,
// with the knobs at sample settings and a readout, for looking at the skin.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "gfx/bitmap32.h"
#include "gfx/font32.h"
#include "skin_knobs.h"
#include "skin_layout.h"
#include "skin_panels.h"

namespace korvast::skin {

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WritePng(const std::string& folder, const char* name, int32_t width, int32_t height, int channels,
              const std::vector<uint8_t>& pixels) {
  const std::string path = folder + "/" + name + ".png";
  if (!stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels))
    throw std::runtime_error("cannot write " + path);
}

TBitmap32 ToBitmap(int32_t width, int32_t height, int channels, const std::vector<uint8_t>& pixels) {
  TBitmap32 bitmap(width, height);
  for (int32_t i = 0; i < width * height; ++i) {
    const uint8_t* p = &pixels[size_t(i) * size_t(channels)];
    bitmap.Bits()[i] = Color32(p[0], p[1], p[2], channels == 4 ? p[3] : 255);
  }
  return bitmap;
}

// The main page with each knob at a sample frame, drawn in the editor's
// order, the glass and a readout under it.
void WritePreview(const std::string& folder, const std::string& displayFont, const std::vector<uint8_t>& background,
                  const TKnobStrip& big, const TKnobStrip& small, const std::vector<uint8_t>& window) {
  TBitmap32 page = ToBitmap(kPanelWidth, kPanelHeight, 3, background);
  TBitmap32 bigStrip = ToBitmap(big.Width, big.Height, 4, big.Rgba);
  TBitmap32 smallStrip = ToBitmap(small.Width, small.Height, 4, small.Rgba);
  TBitmap32 glass = ToBitmap(kWindowWidth, kWindowHeight, 4, window);
  bigStrip.SetDrawMode(TDrawMode::dmBlend);
  smallStrip.SetDrawMode(TDrawMode::dmBlend);
  glass.SetDrawMode(TDrawMode::dmBlend);
  const std::vector<TKnobPlace> knobs = PanelKnobs();
  // Paint order of the editor, by index into the control table.
  static const int kOrder[] = {0, 1, 2, 4, 3, 5, 12, 13, 9, 8, 7, 6, 11, 10, 14};
  static const int kFrames[] = {6, 45, 31, 23, 29, 11, 14, 38, 40, 30, 22, 19, 26, 10, 26};
  for (int i : kOrder) {
    const TKnobPlace& k = knobs[size_t(i)];
    const TBitmap32& strip = k.Big ? bigStrip : smallStrip;
    const int32_t s = k.Size();
    strip.DrawTo(page, k.Left, k.Top, TRect{s * kFrames[i], 0, s * (kFrames[i] + 1), s});
  }
  std::vector<uint8_t> fontBytes = ReadFile(displayFont);
  auto font = std::make_shared<TFont32>(std::move(fontBytes));
  font->SetSize(10);
  page.SetFont(font);
  const char* readout = "LOW FREQ: 60 HZ";
  page.RenderText(262 - page.TextWidth(readout) / 2, 92, readout, 2, Color32(0x37, 0x3C, 0x3C));
  glass.DrawTo(page, 193, 86);
  std::vector<uint8_t> rgb(size_t(kPanelWidth) * kPanelHeight * 3);
  for (int32_t i = 0; i < kPanelWidth * kPanelHeight; ++i) {
    const TColor32 c = page.Bits()[i];
    rgb[size_t(i) * 3] = RedComponent(c);
    rgb[size_t(i) * 3 + 1] = GreenComponent(c);
    rgb[size_t(i) * 3 + 2] = BlueComponent(c);
  }
  WritePng(folder, "PREVIEW", kPanelWidth, kPanelHeight, 3, rgb);
}

// The about page at rest: the text image's title and closing bands.
void WriteAboutPreview(const std::string& folder, const std::vector<uint8_t>& about, const std::vector<uint8_t>& scroll) {
  TBitmap32 page = ToBitmap(kPanelWidth, kPanelHeight, 3, about);
  TBitmap32 text = ToBitmap(kScrollWidth, kScrollHeight, 4, scroll);
  text.SetDrawMode(TDrawMode::dmBlend);
  text.DrawTo(page, 28, 20, TRect{0, 0, 272, 160});
  text.DrawTo(page, 28, 195, TRect{0, 365, 272, 410});
  std::vector<uint8_t> rgb(size_t(kPanelWidth) * kPanelHeight * 3);
  for (int32_t i = 0; i < kPanelWidth * kPanelHeight; ++i) {
    const TColor32 c = page.Bits()[i];
    rgb[size_t(i) * 3] = RedComponent(c);
    rgb[size_t(i) * 3 + 1] = GreenComponent(c);
    rgb[size_t(i) * 3 + 2] = BlueComponent(c);
  }
  WritePng(folder, "ABOUTPREVIEW", kPanelWidth, kPanelHeight, 3, rgb);
}

int Run(int argc, char** argv) {
  if (argc != 5 && argc != 7) {
    std::fprintf(stderr,
                 "usage: skin_generator <output folder> <regular.ttf> <bold.ttf> <version> [--preview <display.ttf>]\n");
    return 2;
  }
  const std::string folder = argv[1];
  TFont32 regular(ReadFile(argv[2]));
  TFont32 bold(ReadFile(argv[3]));
  const TSkinFonts fonts{regular, bold, argv[4]};

  const std::vector<uint8_t> background = PaintBackground(fonts);
  WritePng(folder, "BACKGROUND", kPanelWidth, kPanelHeight, 3, background);
  const TKnobStrip big = PaintKnobStrip(kBigKnobSize, kBigKnobBody);
  WritePng(folder, "BIGKNOB", big.Width, big.Height, 4, big.Rgba);
  const TKnobStrip small = PaintKnobStrip(kSmallKnobSize, kSmallKnobBody);
  WritePng(folder, "SMALLKNOB", small.Width, small.Height, 4, small.Rgba);
  const std::vector<uint8_t> window = PaintWindow();
  WritePng(folder, "WINDOW", kWindowWidth, kWindowHeight, 4, window);
  const std::vector<uint8_t> about = PaintAbout(fonts);
  WritePng(folder, "ABOUT", kPanelWidth, kPanelHeight, 3, about);
  const std::vector<uint8_t> scroll = PaintScroll(fonts);
  WritePng(folder, "SCROLL", kScrollWidth, kScrollHeight, 4, scroll);
  if (argc == 7 && std::string(argv[5]) == "--preview") {
    WritePreview(folder, argv[6], background, big, small, window);
    WriteAboutPreview(folder, about, scroll);
  }
  return 0;
}

}  // namespace

}  // namespace korvast::skin

int main(int argc, char** argv) {
  try {
    return korvast::skin::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skin_generator: %s\n", e.what());
    return 1;
  }
}

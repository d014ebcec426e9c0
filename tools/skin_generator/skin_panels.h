// The flat skin images: main panel, about page, the glass over the program
// display and the about page's text image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/font32.h"

namespace korvast::skin {

struct TSkinFonts {
  TFont32& Regular;
  TFont32& Bold;
  std::string Version;
};

constexpr int32_t kPanelWidth = 653;
constexpr int32_t kPanelHeight = 262;
constexpr int32_t kWindowWidth = 156;
constexpr int32_t kWindowHeight = 33;
constexpr int32_t kScrollWidth = 272;
constexpr int32_t kScrollHeight = 410;

std::vector<uint8_t> PaintBackground(const TSkinFonts& fonts);  // RGB
std::vector<uint8_t> PaintAbout(const TSkinFonts& fonts);       // RGB
std::vector<uint8_t> PaintWindow();                             // RGBA
std::vector<uint8_t> PaintScroll(const TSkinFonts& fonts);      // RGBA

}  // namespace korvast::skin

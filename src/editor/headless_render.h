// The headless-render protocol between the plug-in and a host tool
// (korvast-host screenshot, the editor tests). Real hosts never use it.
//
// 1. The host sets the environment variable KORVAST_HEADLESS=1 before
//    effEditOpen. The editor then opens on the headless backend, whatever
//    parent window it is given, and draws off-screen only. With the variable
//    unset (every real host) effEditOpen opens a real window.
// 2. While that editor is open the host may call the dispatcher with
//    effVendorSpecific (50), index kHeadlessRenderIndex, value 0 and ptr a
//    THeadlessRenderRequest. The editor takes the requests handed over since
//    the last idle, clicks the left button at (ClickX, ClickY) if that point
//    lies in the editor (a corner opens the about page), runs Ticks ticks of
//    its timer as the window system would, and copies what its window shows
//    into Pixels. Answer 1 on success; 0
//    for a real (not headless) editor, a wrong index, a null ptr or a
//    request whose StructSize, size or tick count does not fit.
//
// Any other effVendorSpecific call, and this one with the editor closed,
// answers 0 and changes nothing.
#pragma once

#include <cstdint>

namespace korvast {

// 'KvHR'.
constexpr int32_t kHeadlessRenderIndex = ('K' << 24) | ('v' << 16) | ('H' << 8) | 'R';
constexpr int32_t kHeadlessRenderMaxTicks = 100000;

struct THeadlessRenderRequest {
  int32_t StructSize = sizeof(THeadlessRenderRequest);
  int32_t Ticks = 0;    // timer ticks to run before the copy (0 to kHeadlessRenderMaxTicks)
  int32_t Width = 0;    // of Pixels: must be the editor's client size, 653 x 262
  int32_t Height = 0;
  uint32_t* Pixels = nullptr;  // Width x Height pixels 0xAARRGGBB, rows without padding
  int32_t ClickX = -1;  // a left click before the ticks; none outside the editor
  int32_t ClickY = -1;
};

}  // namespace korvast

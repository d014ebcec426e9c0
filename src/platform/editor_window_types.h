// The plain types the editor's window speaks in: pictures, buttons, the
// keys and buttons held, points, keys.
#pragma once

#include <cstdint>

namespace korvast::platform {

// A picture: Width x Height pixels 0xAARRGGBB, rows one after another without
// padding. Valid until the client's next paint.
struct TPixelView {
  const uint32_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during a pointer event.
constexpr uint32_t kShiftKey = 1u << 0;
constexpr uint32_t kCtrlKey = 1u << 1;
constexpr uint32_t kAltKey = 1u << 2;
constexpr uint32_t kLeftButton = 1u << 3;
constexpr uint32_t kRightButton = 1u << 4;
constexpr uint32_t kMiddleButton = 1u << 5;
// The press is the second of a double click.
constexpr uint32_t kDoubleClick = 1u << 6;

// A point in screen or client pixels.
struct TScreenPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

// The keys the editor acts on; every other key is kOther.
enum class TKey { kOther, kEnter, kEscape, kBackspace, kDelete, kLeft, kRight, kUp, kDown, kHome, kEnd };

}  // namespace korvast::platform

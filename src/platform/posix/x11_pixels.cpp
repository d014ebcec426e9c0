// Pixels to an X11 visual.
#include "platform/posix/x11_pixels.h"

#include <X11/Xutil.h>

#include <cstdlib>

namespace korvast::platform {

namespace {

// Where a channel of a visual's pixel lies: the mask's lowest bit and width.
struct TChannelShift {
  int Shift = 0;
  int Bits = 0;
};

TChannelShift ShiftOfMask(unsigned long mask) {
  TChannelShift channel;
  if (mask == 0) return channel;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++channel.Shift;
  }
  while ((mask & 1) != 0) {
    mask >>= 1;
    ++channel.Bits;
  }
  return channel;
}

unsigned long PackChannel(uint32_t value8, const TChannelShift& channel) {
  if (channel.Bits == 0) return 0;
  const unsigned long value = channel.Bits >= 8 ? (value8 << (channel.Bits - 8)) : (value8 >> (8 - channel.Bits));
  return value << channel.Shift;
}

}  // namespace

bool TX11Pixels::Prepare(Display* display, Visual* visual, int depth, int32_t width, int32_t height) {
  Release();
  FVisual = visual;
  FImage = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width), unsigned(height), 32,
                        0);
  if (FImage == nullptr) return false;
  // Our pixels are 0xAARRGGBB words: in memory blue, green, red, alpha.
  FImage->byte_order = LSBFirst;
  FDirect = FImage->bits_per_pixel == 32 && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
            visual->blue_mask == 0xFF;
  if (FDirect) return true;
  FImage->data = static_cast<char*>(std::calloc(size_t(FImage->bytes_per_line), size_t(height)));
  FOwnsData = FImage->data != nullptr;
  return FOwnsData;
}

void TX11Pixels::Put(Display* display, Window window, GC gc, const TPixelView& picture) {
  if (FImage == nullptr) return;
  if (FDirect) {
    FImage->data = reinterpret_cast<char*>(const_cast<uint32_t*>(picture.Bits));
  } else {
    Convert(picture);
  }
  XPutImage(display, window, gc, FImage, 0, 0, 0, 0, unsigned(FImage->width), unsigned(FImage->height));
  if (FDirect) FImage->data = nullptr;
}

void TX11Pixels::Release() {
  if (FImage == nullptr) return;
  if (!FOwnsData) FImage->data = nullptr;  // the editor's pixels, not Xlib's
  XDestroyImage(FImage);
  FImage = nullptr;
  FOwnsData = false;
}

// A visual other than 8-bit red, green and blue in a 32-bit word.
void TX11Pixels::Convert(const TPixelView& picture) {
  const TChannelShift red = ShiftOfMask(FVisual->red_mask);
  const TChannelShift green = ShiftOfMask(FVisual->green_mask);
  const TChannelShift blue = ShiftOfMask(FVisual->blue_mask);
  for (int32_t y = 0; y < FImage->height; ++y) {
    const uint32_t* row = picture.Bits + size_t(y) * size_t(picture.Width);
    for (int32_t x = 0; x < FImage->width; ++x) {
      const uint32_t c = row[x];
      XPutPixel(FImage, x, y,
                PackChannel((c >> 16) & 0xFF, red) | PackChannel((c >> 8) & 0xFF, green) |
                    PackChannel(c & 0xFF, blue));
    }
  }
}

}  // namespace korvast::platform

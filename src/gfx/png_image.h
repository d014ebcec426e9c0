// PNG decoding into TBitmap32: RGB and grey images become fully opaque,
// images with an alpha channel keep it as straight alpha.
#pragma once

#include <cstddef>
#include <stdexcept>

#include "gfx/bitmap32.h"

namespace korvast {

// Raised for a stream that is no intact PNG; the message says what failed.
class TPngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decodes a whole PNG stream. The result draws opaque with master alpha 255
// and has no font; the caller sets the draw mode it wants. Before decoding,
// the chunk structure and every chunk's CRC are checked, so a damaged or
// cut-off stream raises rather than decoding to wrong pixels.
TBitmap32 DecodePng(const void* data, size_t size);

}  // namespace korvast

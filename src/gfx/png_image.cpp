// PNG decoding with stb_image (built for PNG only), behind a check of the
// chunk structure and CRCs, which stb_image itself does not verify.
#include "gfx/png_image.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <stb/stb_image.h>

namespace korvast {

namespace {

// Turns a PNG stream in memory into a TBitmap32 in two passes. CheckChunks first walks the chunks
// and compares their checksums, then DecodePng has stb_image expand the pixels to four bytes each
// and repacks them as TColor32. Damage found by the walk and failures reported by stb_image both
// surface as TPngError.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Works from the lowest bit up, so the polynomial is in its bit-reversed form.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> kTable = MakeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = kTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t ReadBigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Walks the chunks from the signature to IEND: every chunk complete and its
// CRC right, IHDR first.
void CheckChunks(const uint8_t* data, size_t size) {
  if (size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
    throw TPngError("PNG decode failed: no PNG signature");
  size_t pos = sizeof(kSignature);
  bool first = true;
  while (true) {
    // 12 bytes are the least a chunk takes: length, type and CRC at four each. pos never passes
    // size, so the subtraction cannot wrap.
    if (size - pos < 12) throw TPngError("PNG decode failed: stream ends inside a chunk header (truncated)");
    const uint32_t length = ReadBigEndian32(data + pos);
    const std::string type(reinterpret_cast<const char*>(data + pos + 4), 4);
    // Compares against what is left instead of adding length to pos, which could overflow where
    // size_t has 32 bits.
    if (length > kMaxChunkLength || length > size - pos - 12)
      throw TPngError("PNG decode failed: chunk " + type + " runs past the end of the stream (truncated)");
    if (first && type != "IHDR") throw TPngError("PNG decode failed: first chunk is not IHDR");
    const uint32_t stored = ReadBigEndian32(data + pos + 8 + length);
    // The CRC covers the type and the data but not the length field, hence the start at pos + 4
    // and the 4 extra bytes.
    if (Crc32(data + pos + 4, size_t(length) + 4) != stored)
      throw TPngError("PNG decode failed: CRC mismatch in chunk " + type + " (damaged stream)");
    pos += size_t(length) + 12;
    first = false;
    // Bytes after IEND are not looked at.
    if (type == "IEND") return;
  }
}

struct TStbFree {
  void operator()(uint8_t* p) const { stbi_image_free(p); }
};

}  // namespace

TBitmap32 DecodePng(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (bytes == nullptr) throw TPngError("PNG decode failed: no data");
  CheckChunks(bytes, size);
  // stb_image takes the size as an int, so a larger one would not survive the cast below.
  if (size > size_t(INT32_MAX)) throw TPngError("PNG decode failed: stream too large");
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<uint8_t, TStbFree> rgba(
      stbi_load_from_memory(bytes, int(size), &width, &height, &channels, 4));
  if (!rgba) throw TPngError(std::string("PNG decode failed: ") + stbi_failure_reason());

  // Grey and RGB sources carry no alpha of their own: they become opaque.
  const bool keepAlpha = channels == 2 || channels == 4;
  // The 4 passed to the loader fixes the output at four bytes per pixel, while channels still
  // reports the source's own count.
  TBitmap32 bitmap(width, height);
  const uint8_t* from = rgba.get();
  TColor32* to = bitmap.Bits();
  const size_t count = size_t(width) * size_t(height);
  // The source bytes lie red, green, blue, alpha: FF 00 00 80 becomes 0x80FF0000 when alpha is
  // kept and 0xFFFF0000 otherwise.
  for (size_t i = 0; i < count; ++i, from += 4)
    to[i] = Color32(from[0], from[1], from[2], keepAlpha ? from[3] : 255);
  return bitmap;
}

}  // namespace korvast

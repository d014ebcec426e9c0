// DecodePng: RGB and grey become opaque, alpha channels stay straight, and
// damaged or cut-off streams raise. The streams are encoded here with
// stb_image_write, an encoder independent of the decoder under test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "gfx/png_image.h"

namespace korvast {
namespace {

// The pixels are packed row by row without padding, width * height * channels bytes in all; the
// last argument is the row stride. The encoder may deliver its output in pieces, so the callback
// appends to the vector passed as context. It captures nothing because the library takes a plain
// function pointer.
std::vector<uint8_t> EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(static_cast<std::vector<uint8_t>*>(context)->end(), bytes,
                                                            bytes + size);
      },
      &out, width, height, channels, pixels.data(), width * channels);
  return out;
}

// Offset of the first byte of the first chunk of the given type's data.
size_t ChunkData(const std::vector<uint8_t>& png, const char* type) {
  // Chunks follow the 8-byte signature, each with a 4-byte big-endian length, 4-byte type, data
  // and 4-byte CRC; hence the step of 12 + length. The 13-byte IHDR at 8 has its data at 16, and
  // the next chunk starts at 33. From the returned offset, callers find the type at -4 and the
  // length at -8.
  size_t pos = 8;
  while (pos + 8 <= png.size()) {
    const uint32_t length = (uint32_t(png[pos]) << 24) | (uint32_t(png[pos + 1]) << 16) | (uint32_t(png[pos + 2]) << 8) | png[pos + 3];
    if (std::string(reinterpret_cast<const char*>(&png[pos + 4]), 4) == type) return pos + 8;
    pos += 12 + length;
  }
  ADD_FAILURE() << "no " << type << " chunk";
  return 0;
}

// The bitwise form of the CRC that PNG uses, so a chunk can be altered and still carry a matching
// checksum.
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    c ^= data[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

struct TFormatCase {
  const char* Name;
  int Channels;
  std::vector<uint8_t> Pixels;  // 3 x 2 pixels
  std::vector<TColor32> Expected;
};

// Colours are not multiplied by alpha: 200, 100, 50 with alpha 0 still decodes to 0x00C86432. A
// grey value is repeated in all three colours, so 128 becomes 0xFF808080.
TEST(PngImage, DecodesEveryChannelLayoutWithTheRightAlpha) {
  const TFormatCase cases[] = {
      {"RGB becomes opaque",
       3,
       {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 250, 251, 252, 0, 0, 0},
       {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF010203u, 0xFFFAFBFCu, 0xFF000000u}},
      {"RGBA keeps straight alpha",
       4,
       {200, 100, 50, 0, 200, 100, 50, 1, 200, 100, 50, 127, 200, 100, 50, 128, 200, 100, 50, 255, 9, 8, 7, 64},
       {0x00C86432u, 0x01C86432u, 0x7FC86432u, 0x80C86432u, 0xFFC86432u, 0x40090807u}},
      {"grey becomes opaque", 1, {0, 64, 128, 192, 255, 7}, {0xFF000000u, 0xFF404040u, 0xFF808080u, 0xFFC0C0C0u, 0xFFFFFFFFu, 0xFF070707u}},
      {"grey with alpha keeps its alpha",
       2,
       {10, 0, 20, 100, 30, 200, 40, 255, 50, 1, 60, 254},
       {0x000A0A0Au, 0x64141414u, 0xC81E1E1Eu, 0xFF282828u, 0x01323232u, 0xFE3C3C3Cu}},
  };
  for (const TFormatCase& c : cases) {
    const std::vector<uint8_t> png = EncodePng(3, 2, c.Channels, c.Pixels);
    const TBitmap32 bitmap = DecodePng(png.data(), png.size());
    ASSERT_EQ(bitmap.Width(), 3) << c.Name;
    ASSERT_EQ(bitmap.Height(), 2) << c.Name;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bitmap.Bits()[i], c.Expected[size_t(i)]) << c.Name << " pixel " << i;
    EXPECT_EQ(bitmap.DrawMode(), TDrawMode::dmOpaque);
    EXPECT_EQ(bitmap.MasterAlpha(), 255);
  }
}

TEST(PngImage, DecodesALargerImageRowByRow) {
  std::vector<uint8_t> pixels;
  // Red holds x and green holds y, so a swapped, shifted or skewed row shows up at once; the two
  // sides differ so that mixing up width and height can't pass.
  for (int y = 0; y < 37; ++y)
    for (int x = 0; x < 53; ++x) pixels.insert(pixels.end(), {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(x + y)});
  const std::vector<uint8_t> png = EncodePng(53, 37, 4, pixels);
  const TBitmap32 bitmap = DecodePng(png.data(), png.size());
  for (int y = 0; y < 37; ++y)
    for (int x = 0; x < 53; ++x)
      ASSERT_EQ(bitmap.Pixel(x, y), Color32(uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(x + y))) << x << ", " << y;
}

// Damage takes its stream by value, so every case alters a copy and the good stream stays intact.
struct TDamageCase {
  const char* Name;
  std::vector<uint8_t> (*Damage)(std::vector<uint8_t> png);
};

TEST(PngImage, DamagedStreamsRaise) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {uint8_t(i), uint8_t(i * 3), uint8_t(i * 7)});
  const std::vector<uint8_t> good = EncodePng(16, 16, 3, pixels);
  // The undamaged stream has to decode first; otherwise the exceptions below would prove nothing
  // about the damage.
  ASSERT_NO_THROW(DecodePng(good.data(), good.size()));

  // Most cases leave the stored CRC as it was. The header case changes the low byte of the width,
  // 16 to 17, a plausible size that only the checksum gives away. The 12 bytes cut for the missing
  // IEND are that whole chunk, which has no data.
  const TDamageCase cases[] = {
      {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }},
      {"signature only", [](std::vector<uint8_t> p) { p.resize(8); return p; }},
      {"wrong signature", [](std::vector<uint8_t> p) { p[1] = 'Q'; return p; }},
      {"cut in half", [](std::vector<uint8_t> p) { p.resize(p.size() / 2); return p; }},
      {"last byte missing", [](std::vector<uint8_t> p) { p.pop_back(); return p; }},
      {"IEND missing", [](std::vector<uint8_t> p) { p.resize(p.size() - 12); return p; }},
      {"flipped bit in the image data",
       [](std::vector<uint8_t> p) {
         p[ChunkData(p, "IDAT") + 5] ^= 0x10;
         return p;
       }},
      {"flipped bit in the header", [](std::vector<uint8_t> p) { p[ChunkData(p, "IHDR") + 3] ^= 0x01; return p; }},
      {"broken zlib header with a matching CRC",
       [](std::vector<uint8_t> p) {
         const size_t data = ChunkData(p, "IDAT");
         const uint32_t length = (uint32_t(p[data - 8]) << 24) | (uint32_t(p[data - 7]) << 16) |
                                 (uint32_t(p[data - 6]) << 8) | p[data - 5];
         // The low four bits of a zlib stream's first byte name the method and must be 8; 0xFF has
         // 15 there. With the CRC renewed below, the chunk check passes and the error has to come
         // from decompression.
         p[data] = 0xFF;
         // The CRC covers the chunk's type and data but not its length, so it starts 4 bytes
         // before the data and runs over length + 4 bytes. It is stored big-endian right after the
         // data.
         const uint32_t crc = Crc32(&p[data - 4], length + 4);
         for (int i = 0; i < 4; ++i) p[data + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
         return p;
       }},
  };
  for (const TDamageCase& c : cases) {
    const std::vector<uint8_t> bad = c.Damage(good);
    // Written out instead of EXPECT_THROW so that the message can be checked as well. An exception
    // of another type is not caught here and fails the test.
    try {
      DecodePng(bad.data(), bad.size());
      ADD_FAILURE() << c.Name << ": no exception";
    } catch (const TPngError& e) {
      EXPECT_NE(std::string(e.what()).find("PNG"), std::string::npos) << c.Name << ": " << e.what();
    }
  }
}

TEST(PngImage, ErrorIsARuntimeError) {
  const uint8_t junk[] = {1, 2, 3, 4};
  EXPECT_THROW(DecodePng(junk, sizeof(junk)), std::runtime_error);
  // Null with size 0 must raise like any other bad stream, without being read.
  EXPECT_THROW(DecodePng(nullptr, 0), TPngError);
}

}  // namespace
}  // namespace korvast

// RIFF/WAVE reading and writing, little-endian byte by byte so that it is
// independent of the machine's byte order and struct packing.
#include "wav_riff.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace korvast::host {

namespace {

// Converts between WAV files and per-channel float buffers, holding the whole file image in memory
// in both directions. Reading walks the chunk list, remembers the format fields and where the
// samples lie, and decodes only after the walk, so the order of the fmt and data chunks does not
// matter. Writing checks the buffer and the total size first, then builds headers and interleaved
// samples, and opens the file last. Both report failure by returning false with a message in
// error.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kFmtBaseBytes = 16;
constexpr std::size_t kFmtExtensibleBytes = 40;

std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutU16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Integer PCM of `bits` bits (16, 24 or 32), sign-extended.
std::int32_t ReadSample(const unsigned char* p, unsigned bytes) {
  // Assembles the bytes low first, then moves the sample's sign bit to bit 31 so that the signed
  // right shift copies it down. For 24 bits, FF FF FF becomes 0x00FFFFFF, then 0xFFFFFF00, then
  // -1. bytes must be 1 to 4, since 0 would shift by 32.
  std::uint32_t raw = 0;
  for (unsigned i = 0; i < bytes; ++i) raw |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  const unsigned shift = 32 - 8 * bytes;
  return static_cast<std::int32_t>(raw << shift) >> shift;
}

// Scales by the largest positive code, so at 16 bits 1.0 gives 32767 and -1.0 gives -32767; only
// input below -1.0 can reach -32768. ReadWavRiff divides by 32768 instead, so a PCM round trip
// shrinks values very slightly.
std::int32_t QuantiseSample(float value, unsigned bits) {
  const double maxCode = std::ldexp(1.0, static_cast<int>(bits) - 1) - 1.0;
  double scaled = static_cast<double>(value) * maxCode;
  // Must come before the clamp: fmax ignores a NaN and would return the lower bound, a full-scale
  // negative sample.
  if (!(scaled == scaled)) scaled = 0.0;  // NaN writes as silence
  scaled = std::fmin(std::fmax(scaled, -maxCode - 1.0), maxCode);
  return static_cast<std::int32_t>(std::lrint(scaled));
}

}  // namespace

bool ReadWavRiff(const std::string& path, TAudioBuffer& audio, std::string& error) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    error = "cannot open '" + path + "'";
    return false;
  }
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // The length test comes first so that both comparisons stay inside the file. The RIFF size in
  // bytes 4 to 7 is ignored; the real file length bounds the walk.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "'" + path + "' is not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false;
  std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  const unsigned char* data = nullptr;
  std::size_t dataBytes = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + pos;
    const std::size_t size = ReadU32(chunk + 4);
    const std::size_t available = bytes.size() - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below need all 16 bytes to be present, so unlike a data chunk a cut-off
      // fmt chunk is refused.
      if (size < kFmtBaseBytes || size > available) {
        error = "'" + path + "' has a broken fmt chunk";
        return false;
      }
      format = ReadU16(chunk + 8);
      channels = ReadU16(chunk + 10);
      rate = ReadU32(chunk + 12);
      blockAlign = ReadU16(chunk + 20);
      bits = ReadU16(chunk + 22);
      if (format == kFormatExtensible && size >= kFmtExtensibleBytes) {
        // An extensible chunk too short to hold the sub-format keeps 0xFFFE and is refused below
        // as unsupported.
        format = ReadU16(chunk + 8 + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      // Writers that never patched the size (streaming) leave it too big.
      dataBytes = std::min(size, available);
    }
    // Chunks are padded to an even size; a chunk running past the end of
    // the file (a truncated file) is the last one.
    if (size >= available) break;
    // Skips the 8-byte header, the body and the pad byte: a 5-byte chunk advances pos by 14. The
    // break above guarantees size < available, so pos never passes the end of the file.
    pos += 8 + size + (size & 1);
  }
  if (!haveFormat || data == nullptr) {
    error = "'" + path + "' lacks a fmt or data chunk";
    return false;
  }
  const bool isPcm = format == kFormatPcm && (bits == 16 || bits == 24 || bits == 32);
  const bool isFloat = format == kFormatFloat && bits == 32;
  if (!isPcm && !isFloat) {
    error = "'" + path + "' has an unsupported sample format (format " + std::to_string(format) + ", " +
            std::to_string(bits) + " bits)";
    return false;
  }
  const unsigned sampleBytes = bits / 8u;
  // Zero channels with a zero blockAlign would satisfy the equality and then divide by zero below.
  // Only tightly packed samples pass: 24-bit stereo must have a blockAlign of 6.
  if (channels == 0 || blockAlign != channels * sampleBytes) {
    error = "'" + path + "' has an inconsistent frame layout";
    return false;
  }
  // Integer division drops an incomplete last frame: 10 bytes at 4 per frame give 2 frames. The
  // caller's audio is first changed below, so every failure above leaves it as it was.
  const std::size_t frames = dataBytes / blockAlign;
  audio.SampleRate = rate;
  audio.Channels.assign(channels, std::vector<float>(frames));
  // Applies to PCM only: at 16 bits the factor is 1/32768, so -32768 reads as exactly -1.0. Float
  // samples are copied bit for bit, without scaling or clamping.
  const double scale = 1.0 / std::ldexp(1.0, static_cast<int>(bits) - 1);
  for (std::size_t i = 0; i < frames; ++i) {
    for (std::size_t c = 0; c < channels; ++c) {
      const unsigned char* p = data + i * blockAlign + c * sampleBytes;
      if (isFloat) {
        const std::uint32_t raw = ReadU32(p);
        float value;
        std::memcpy(&value, &raw, sizeof value);
        audio.Channels[c][i] = value;
      } else {
        audio.Channels[c][i] = static_cast<float>(ReadSample(p, sampleBytes) * scale);
      }
    }
  }
  return true;
}

bool WriteWavRiff(const std::string& path, const TAudioBuffer& audio, TSampleFormat format, std::string& error) {
  if (audio.Channels.empty()) {
    error = "nothing to write to '" + path + "': no channels";
    return false;
  }
  const std::size_t frames = audio.Frames();
  // The interleaving loop indexes every channel up to frames, so a shorter one would be read past
  // its end.
  for (const auto& channel : audio.Channels) {
    if (channel.size() != frames) {
      error = "cannot write '" + path + "': channels differ in length";
      return false;
    }
  }
  const unsigned bits = format == TSampleFormat::kPcm16 ? 16 : format == TSampleFormat::kPcm24 ? 24 : 32;
  const unsigned sampleBytes = bits / 8;
  const auto channels = static_cast<std::uint16_t>(audio.Channels.size());
  const std::uint32_t blockAlign = channels * sampleBytes;
  // Widened to 64 bits before multiplying, so an overlong file is caught by the limit below and
  // does not wrap.
  const std::uint64_t dataBytes = static_cast<std::uint64_t>(frames) * blockAlign;
  // Float files carry a fact chunk, as the format requires for non-PCM data.
  const bool isFloat = format == TSampleFormat::kFloat32;
  // Counts everything after the RIFF tag and its size field, which is why the reserve adds 8. One
  // frame of 24-bit mono gives 4 + 24 + 0 + 8 + 3 + 1 = 40, a 48-byte file.
  const std::uint64_t riffBytes = 4 + (8 + kFmtBaseBytes) + (isFloat ? 12 : 0) + 8 + dataBytes + (dataBytes & 1);
  if (riffBytes > 0xFFFFFFFFull) {
    error = "cannot write '" + path + "': too long for a WAV file";
    return false;
  }
  const auto rate = static_cast<std::uint32_t>(std::lround(audio.SampleRate));

  std::vector<unsigned char> out;
  out.reserve(static_cast<std::size_t>(riffBytes) + 8);
  PutTag(out, "RIFF");
  PutU32(out, static_cast<std::uint32_t>(riffBytes));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, kFmtBaseBytes);
  PutU16(out, isFloat ? kFormatFloat : kFormatPcm);
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, rate * blockAlign);
  PutU16(out, static_cast<std::uint16_t>(blockAlign));
  PutU16(out, static_cast<std::uint16_t>(bits));
  if (isFloat) {
    PutTag(out, "fact");
    PutU32(out, 4);
    PutU32(out, static_cast<std::uint32_t>(frames));
  }
  PutTag(out, "data");
  // The data size leaves out the pad byte, although the RIFF size includes it.
  PutU32(out, static_cast<std::uint32_t>(dataBytes));
  for (std::size_t i = 0; i < frames; ++i) {
    for (std::size_t c = 0; c < channels; ++c) {
      const float value = audio.Channels[c][i];
      std::uint32_t raw;
      if (isFloat) {
        std::memcpy(&raw, &value, sizeof raw);
      } else {
        // The conversion keeps the two's complement bits, and the loop below emits just the low
        // sampleBytes: -2 at 24 bits becomes FE FF FF.
        raw = static_cast<std::uint32_t>(QuantiseSample(value, bits));
      }
      for (unsigned b = 0; b < sampleBytes; ++b) out.push_back(static_cast<unsigned char>(raw >> (8 * b)));
    }
  }
  if (dataBytes & 1) out.push_back(0);

  // Opening truncates an existing file, so it waits until every check on the input has passed.
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  if (!stream) {
    error = "cannot create '" + path + "'";
    return false;
  }
  stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!stream) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace korvast::host

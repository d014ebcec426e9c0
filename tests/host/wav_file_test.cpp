// WAV reading and writing: round trips through the tool's audio file API and
// through our own RIFF code, the exact bytes of a header, chunk layouts other
// writers produce, and broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio_file.h"
#include "wav_riff.h"

namespace korvast::host {
namespace {

// Runs two WAV implementations through one table of function pointers and checks the RIFF code
// further against hand-built bytes. The round trips send a fixed signal through each combination
// of codec, format, channel count and length, and compare within a tolerance that depends on the
// format. The byte-level tests build files with Fmt and Riff, store them with WriteBytes and
// expect ReadWavRiff to return exact samples or fail with a message. Files go under fixed names
// into one temporary folder and are overwritten, so two runs of these tests at once would disturb
// each other.
std::string TempPath(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / "korvast_host_tests";
  // An existing folder is fine. This overload throws on failure, so the test stops here rather
  // than at a later write.
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Full scale, beyond full scale, tiny and ordinary values, per channel different.
TAudioBuffer TestAudio(std::size_t channels, std::size_t frames, double rate) {
  const float edgeValues[] = {0.0F, 1.0F, -1.0F, 1.5F, -2.0F, 1e-6F, -0.5F, 0.999F};
  TAudioBuffer audio;
  audio.SampleRate = rate;
  audio.Channels.assign(channels, std::vector<float>(frames));
  for (std::size_t c = 0; c < channels; ++c) {
    for (std::size_t i = 0; i < frames; ++i) {
      // Adding c rotates the table: channel 0 starts with 0.0 and channel 1 with 1.0, so swapped
      // channels show up even in a file of one frame. Later frames use a sine whose frequency
      // rises with the channel.
      audio.Channels[c][i] = i < std::size(edgeValues) ? edgeValues[(i + c) % std::size(edgeValues)]
                                                      : static_cast<float>(0.8 * std::sin(0.01 * i * (c + 1)));
    }
  }
  return audio;
}

// The value a sample should have after writing and reading: 1.5 and -2.0 stay as they are in float
// but become 1 and -1 in the integer formats.
float Expected(float value, TSampleFormat format) {
  if (format == TSampleFormat::kFloat32) return value;
  return std::fmin(std::fmax(value, -1.0F), 1.0F);  // integer PCM clips
}

double Tolerance(TSampleFormat format) {
  switch (format) {
    case TSampleFormat::kPcm16:
      // Two steps of the 16-bit scale. The RIFF code writes with a factor of 32767 and reads with
      // a divisor of 32768, which puts full scale one step off, and rounding adds up to half a
      // step. The 24-bit case allows the same two steps of its finer scale.
      return 2.0 / 32768.0;
    case TSampleFormat::kPcm24:
      return 2.0 / 8388608.0;
    case TSampleFormat::kFloat32:
      // Float samples must come back bit for bit in value, with no allowance for conversion.
      return 0.0;
  }
  return 0.0;
}

using TWriter = bool (*)(const std::string&, const TAudioBuffer&, TSampleFormat, std::string&);
using TReader = bool (*)(const std::string&, TAudioBuffer&, std::string&);

// Both implementations have the same signatures, so a test loops over this table instead of being
// written twice. Name goes into the failure messages to tell them apart.
struct TCodec {
  const char* Name;
  TWriter Write;
  TReader Read;
};

const TCodec kCodecs[] = {
    {"audio file API", &WriteAudioFile, &ReadAudioFile},
    {"RIFF code", &WriteWavRiff, &ReadWavRiff},
};

TEST(WavFile, RoundTripsEveryFormatChannelCountAndLength) {
  const TSampleFormat formats[] = {TSampleFormat::kPcm16, TSampleFormat::kPcm24, TSampleFormat::kFloat32};
  for (const TCodec& codec : kCodecs) {
    for (TSampleFormat format : formats) {
      for (std::size_t channels : {1u, 2u, 3u}) {
        // Zero frames checks that an empty file still keeps its rate and channel count. The odd
        // lengths give odd data sizes in 24-bit mono, such as 7 * 3 = 21 bytes, where RIFF needs a
        // padding byte. Only 1001 goes beyond the table of edge values.
        for (std::size_t frames : {0u, 1u, 7u, 1001u}) {
          const std::string what = std::string(codec.Name) + " format " + std::to_string(static_cast<int>(format)) +
                                   " channels " + std::to_string(channels) + " frames " + std::to_string(frames);
          const TAudioBuffer audio = TestAudio(channels, frames, 48000.0);
          const std::string path = TempPath("roundtrip.wav");
          std::string error;
          ASSERT_TRUE(codec.Write(path, audio, format, error)) << what << ": " << error;
          TAudioBuffer back;
          ASSERT_TRUE(codec.Read(path, back, error)) << what << ": " << error;
          EXPECT_EQ(back.SampleRate, 48000.0) << what;
          // These two must stop the test on failure, because the loops below index back with the
          // expected sizes.
          ASSERT_EQ(back.Channels.size(), channels) << what;
          ASSERT_EQ(back.Frames(), frames) << what;
          for (std::size_t c = 0; c < channels; ++c) {
            for (std::size_t i = 0; i < frames; ++i) {
              ASSERT_NEAR(back.Channels[c][i], Expected(audio.Channels[c][i], format), Tolerance(format))
                  << what << " channel " << c << " frame " << i;
            }
          }
        }
      }
    }
  }
}

TEST(WavFile, ParsesSampleFormatNames) {
  // Each successful parse below expects a format other than the one held before it, so a parser
  // that returned true without storing a result would fail.
  TSampleFormat format = TSampleFormat::kPcm16;
  EXPECT_TRUE(ParseSampleFormat("float", format));
  EXPECT_EQ(format, TSampleFormat::kFloat32);
  EXPECT_TRUE(ParseSampleFormat("pcm24", format));
  EXPECT_EQ(format, TSampleFormat::kPcm24);
  EXPECT_TRUE(ParseSampleFormat("pcm16", format));
  EXPECT_EQ(format, TSampleFormat::kPcm16);
  // Names must match exactly, including case; the empty string is refused too.
  for (const char* bad : {"", "PCM16", "pcm8", "double"}) EXPECT_FALSE(ParseSampleFormat(bad, format)) << bad;
}

// A file that cannot be opened yields an empty vector, so the caller's comparison fails. Binary
// mode keeps Windows from translating line-end bytes.
std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// An empty vector still creates an empty file, which the "empty" case needs. Truncation removes
// what a longer earlier case left under the same name.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(WavRiff, WritesTheCanonicalPcm16Header) {
  TAudioBuffer audio;
  audio.SampleRate = 44100;
  // Three frames of two 16-bit channels make 3 * 2 * 2 = 12 data bytes, stored frame by frame with
  // the first channel leading.
  audio.Channels = {{1.0F, -1.0F, 0.5F}, {0.0F, 2.0F, -0.25F}};
  const std::string path = TempPath("header.wav");
  std::string error;
  ASSERT_TRUE(WriteWavRiff(path, audio, TSampleFormat::kPcm16, error)) << error;
  // The samples fix the scaling as well as the layout: -1.0 becomes 0x8001, which is -32767, and
  // 0.5 becomes 16383.5, rounded to 16384 or 0x4000. Both 1.0 and the clipped 2.0 become 0x7FFF.
  const std::vector<unsigned char> expected = {
      'R', 'I', 'F', 'F', 48, 0, 0, 0, 'W', 'A', 'V', 'E',                        // 36 + 12 data bytes
      'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,                                // PCM, 2 channels
      0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0, 4, 0, 16, 0,                          // 44100 Hz, 176400 B/s
      'd', 'a', 't', 'a', 12, 0, 0, 0,                                            //
      0xFF, 0x7F, 0x00, 0x00, 0x01, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0xE0,     // clipped, rounded
  };
  EXPECT_EQ(ReadBytes(path), expected);
}

// A RIFF file assembled from chunks, for layouts other writers produce.
struct TChunk {
  // Must have four characters, padded with a space as in "fmt ", because Riff copies it without
  // checking its length.
  std::string Tag;
  std::vector<unsigned char> Body;
  // Setting it lets a header disagree with its body. The default marks "not set", so that one
  // value cannot itself be declared.
  std::uint32_t DeclaredSize = 0xFFFFFFFFu;  // the body's size unless set
};

// Writes the chunks in the order given. The RIFF size starts as four zero bytes and is filled in
// at the end, once the total is known.
std::vector<unsigned char> Riff(const std::vector<TChunk>& chunks) {
  std::vector<unsigned char> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  for (const TChunk& chunk : chunks) {
    out.insert(out.end(), chunk.Tag.begin(), chunk.Tag.end());
    put32(chunk.DeclaredSize != 0xFFFFFFFFu ? chunk.DeclaredSize : static_cast<std::uint32_t>(chunk.Body.size()));
    out.insert(out.end(), chunk.Body.begin(), chunk.Body.end());
    // The next chunk must start at an even offset. The padding follows the real body and is not
    // counted in the chunk's size: the 3-byte "junk" chunk declares 3 but occupies 4.
    if (chunk.Body.size() % 2) out.push_back(0);
  }
  // The size leaves out the tag and the size field itself. A 16-byte fmt body and 8 data bytes
  // make a file of 12 + 24 + 16 = 52 bytes, so 44 is stored.
  const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<unsigned char>(riffSize >> (8 * i));
  return out;
}

std::vector<unsigned char> Fmt(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                               bool extensible = false) {
  std::vector<unsigned char> body;
  auto put16 = [&](std::uint16_t v) {
    body.push_back(static_cast<unsigned char>(v));
    body.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  // Bytes per frame, from which the byte rate below follows: two 16-bit channels give 4, and 44100
  // * 4 = 176400.
  const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
  // In the extensible form this field only announces the extension, and the real format code moves
  // into the sub-format further down.
  put16(extensible ? 0xFFFE : format);
  put16(channels);
  put32(rate);
  put32(rate * align);
  put16(align);
  put16(bits);
  if (extensible) {
    // Counts the bytes after this field: 2 for valid bits, 4 for the mask and 16 for the GUID. The
    // whole body grows from 16 to 40 bytes.
    put16(22);          // extension size
    put16(bits);        // valid bits
    put32(0);           // channel mask
    put16(format);      // sub-format GUID: its first two bytes are the format code
    const unsigned char rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                    0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), rest, rest + 14);
  }
  return body;
}

struct TLayoutCase {
  const char* Name;
  std::vector<TChunk> Chunks;
  // Channel first, then frame, unlike the interleaved bytes in the data chunk.
  std::vector<std::vector<float>> Expected;
};

TEST(WavRiff, ReadsTheLayoutsOtherWritersProduce) {
  const std::vector<unsigned char> pcm16 = {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0xFF, 0xFF};  // -1, max, 0.5, -1 LSB
  const std::vector<unsigned char> pcm24 = {0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF};              // -1, -1 LSB
  const std::vector<unsigned char> pcm32 = {0x00, 0x00, 0x00, 0x40};                          // 0.5
  const std::vector<unsigned char> float32 = {0x00, 0x00, 0xC0, 0x3F};                        // 1.5
  const float m16 = 32767.0F / 32768.0F;
  // The same eight bytes of pcm16 serve several rows. As mono they are four frames; as stereo they
  // are two, so the first channel gets samples 1 and 3 and the second gets 2 and 4. In the row
  // with too large a data size the reader has to stop at the real end of the file. In the last
  // row, five bytes with four per frame leave one whole frame.
  const TLayoutCase cases[] = {
      {"plain pcm16 stereo", {{"fmt ", Fmt(1, 2, 44100, 16)}, {"data", pcm16}}, {{-1.0F, 0.5F}, {m16, -1.0F / 32768}}},
      {"odd chunk before fmt, LIST after",
       {{"junk", {1, 2, 3}}, {"fmt ", Fmt(1, 1, 44100, 16)}, {"LIST", {'I', 'N', 'F', 'O'}}, {"data", pcm16}},
       {{-1.0F, m16, 0.5F, -1.0F / 32768}}},
      {"pcm24 mono", {{"fmt ", Fmt(1, 1, 44100, 24)}, {"data", pcm24}}, {{-1.0F, -1.0F / 8388608}}},
      {"pcm32 mono", {{"fmt ", Fmt(1, 1, 44100, 32)}, {"data", pcm32}}, {{0.5F}}},
      {"float mono", {{"fmt ", Fmt(3, 1, 44100, 32)}, {"data", float32}}, {{1.5F}}},
      {"extensible float", {{"fmt ", Fmt(3, 1, 44100, 32, true)}, {"data", float32}}, {{1.5F}}},
      {"extensible pcm24", {{"fmt ", Fmt(1, 1, 44100, 24, true)}, {"data", pcm24}}, {{-1.0F, -1.0F / 8388608}}},
      {"data size larger than the file", {{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", pcm16, 0x7FFFFFF0u}},
       {{-1.0F, m16, 0.5F, -1.0F / 32768}}},
      {"a partial last frame is dropped", {{"fmt ", Fmt(1, 2, 44100, 16)}, {"data", {0x00, 0x40, 0x00, 0x40, 0x01}}},
       {{0.5F}, {0.5F}}},
  };
  for (const TLayoutCase& row : cases) {
    const std::string path = TempPath("layout.wav");
    WriteBytes(path, Riff(row.Chunks));
    TAudioBuffer audio;
    std::string error;
    ASSERT_TRUE(ReadWavRiff(path, audio, error)) << row.Name << ": " << error;
    EXPECT_EQ(audio.SampleRate, 44100.0) << row.Name;
    // Exact comparison works because each expected value is a small integer over a power of two,
    // which a float holds without rounding.
    EXPECT_EQ(audio.Channels, row.Expected) << row.Name;
  }
}

struct TBrokenCase {
  const char* Name;
  std::vector<unsigned char> Bytes;
};

TEST(WavRiff, RefusesBrokenFilesWithAMessage) {
  const std::vector<unsigned char> data = {0, 0, 0, 0};
  std::vector<unsigned char> notWave = Riff({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", data}});
  // Offset 8 follows the tag and the size, so the form type reads "XAVE" while the chunks stay
  // valid.
  notWave[8] = 'X';
  std::vector<unsigned char> badAlign = Riff({{"fmt ", Fmt(1, 2, 44100, 16)}, {"data", data}});
  // 12 bytes of RIFF header, 8 of chunk header and 12 into the fmt body lead to the low byte of
  // the block align, which was 4.
  badAlign[12 + 8 + 12] = 3;  // block align 3 for two 16-bit channels
  // The 8-bit and 64-bit rows are consistent in themselves, with a block align of 1 and 8, so the
  // reader has to refuse the combination of format code and width. With zero channels the block
  // align is 0 as well.
  const TBrokenCase cases[] = {
      {"empty", {}},
      {"riff only", {'R', 'I', 'F', 'F'}},
      {"not WAVE", notWave},
      {"no data chunk", Riff({{"fmt ", Fmt(1, 1, 44100, 16)}})},
      {"no fmt chunk", Riff({{"data", data}})},
      {"fmt too short", Riff({{"fmt ", {1, 0, 1, 0}}, {"data", data}})},
      {"8-bit pcm", Riff({{"fmt ", Fmt(1, 1, 44100, 8)}, {"data", data}})},
      {"64-bit float", Riff({{"fmt ", Fmt(3, 1, 44100, 64)}, {"data", data}})},
      {"zero channels", Riff({{"fmt ", Fmt(1, 0, 44100, 16)}, {"data", data}})},
      {"inconsistent block align", badAlign},
      {"fmt larger than the file", Riff({{"fmt ", Fmt(1, 1, 44100, 16), 4000}})},
  };
  for (const TBrokenCase& row : cases) {
    const std::string path = TempPath("broken.wav");
    WriteBytes(path, row.Bytes);
    TAudioBuffer audio;
    // Fresh for each row, so a message left by an earlier one cannot satisfy the check below. The
    // checks do not stop the loop, so one run reports each row that fails.
    std::string error;
    EXPECT_FALSE(ReadWavRiff(path, audio, error)) << row.Name;
    EXPECT_FALSE(error.empty()) << row.Name;
  }
  TAudioBuffer audio;
  std::string error;
  // A missing file must be reported through the return value by both readers, not only by the RIFF
  // code.
  EXPECT_FALSE(ReadWavRiff(TempPath("does-not-exist.wav"), audio, error));
  EXPECT_FALSE(ReadAudioFile(TempPath("does-not-exist.wav"), audio, error));
}

TEST(WavFile, RefusesWhatCannotBeWritten) {
  std::string error;
  TAudioBuffer none;
  TAudioBuffer ragged;
  // The second channel is one frame shorter, so there is no single frame count to write.
  ragged.Channels = {{0.0F, 1.0F}, {0.0F}};
  for (const TCodec& codec : kCodecs) {
    EXPECT_FALSE(codec.Write(TempPath("none.wav"), none, TSampleFormat::kFloat32, error)) << codec.Name;
    EXPECT_FALSE(codec.Write(TempPath("ragged.wav"), ragged, TSampleFormat::kPcm16, error)) << codec.Name;
    // This audio is valid, so only the path can make the write fail: its parent folders do not
    // exist, and a writer is expected not to create them.
    const TAudioBuffer audio = TestAudio(1, 4, 44100.0);
    EXPECT_FALSE(codec.Write(TempPath("no-such-dir") + "/x/y.wav", audio, TSampleFormat::kPcm16, error))
        << codec.Name;
  }
}

}  // namespace
}  // namespace korvast::host

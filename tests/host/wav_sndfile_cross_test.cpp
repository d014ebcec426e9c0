// Our RIFF code against libsndfile (Linux only): each reads what the other
// wrote, sample for sample, so the Windows build's WAV files are the ones the
// Linux tools (and any other reader) see.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "audio_file.h"
#include "wav_riff.h"

namespace korvast::host {
namespace {

std::string TempPath(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / "korvast_host_tests";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

TAudioBuffer Signal() {
  TAudioBuffer audio;
  audio.SampleRate = 96000;
  audio.Channels.assign(2, std::vector<float>(2000));
  for (std::size_t i = 0; i < 2000; ++i) {
    audio.Channels[0][i] = static_cast<float>(std::sin(0.003 * i));
    audio.Channels[1][i] = static_cast<float>(0.3 * std::cos(0.07 * i) + (i == 5 ? 1.0 : 0.0));
  }
  return audio;
}

struct TDirection {
  const char* Name;
  bool (*Write)(const std::string&, const TAudioBuffer&, TSampleFormat, std::string&);
  bool (*Read)(const std::string&, TAudioBuffer&, std::string&);
};

TEST(WavSndfileCross, EachReadsWhatTheOtherWrote) {
  const TDirection directions[] = {
      {"RIFF written, libsndfile read", &WriteWavRiff, &ReadAudioFile},
      {"libsndfile written, RIFF read", &WriteAudioFile, &ReadWavRiff},
  };
  const TAudioBuffer audio = Signal();
  for (const TDirection& direction : directions) {
    for (TSampleFormat format : {TSampleFormat::kPcm16, TSampleFormat::kPcm24, TSampleFormat::kFloat32}) {
      const std::string path = TempPath("cross.wav");
      std::string error;
      ASSERT_TRUE(direction.Write(path, audio, format, error)) << direction.Name << ": " << error;
      // The same file read by the writer's own reader is the reference.
      TAudioBuffer other, own;
      ASSERT_TRUE(direction.Read(path, other, error)) << direction.Name << ": " << error;
      const auto ownRead = direction.Read == &ReadAudioFile ? &ReadWavRiff : &ReadAudioFile;
      ASSERT_TRUE(ownRead(path, own, error)) << direction.Name << ": " << error;
      EXPECT_EQ(other.SampleRate, 96000.0) << direction.Name;
      EXPECT_EQ(other.Channels, own.Channels) << direction.Name << " format " << static_cast<int>(format);
    }
  }
}

}  // namespace
}  // namespace korvast::host

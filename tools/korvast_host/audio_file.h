// Audio files for the host tool: read a WAV into float channels, write float
// channels as PCM16, PCM24 or 32-bit float WAV. Linux reads and writes
// through libsndfile (any format it knows on input); Windows uses the RIFF
// code of wav_riff.h. One implementation per OS, chosen by CMake.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace korvast::host {

enum class TSampleFormat { kPcm16, kPcm24, kFloat32 };

// Channels of equal length; Channels[c][i] is frame i of channel c.
struct TAudioBuffer {
  double SampleRate = 44100.0;
  std::vector<std::vector<float>> Channels;

  std::size_t Frames() const { return Channels.empty() ? 0 : Channels[0].size(); }
};

// Parses "pcm16", "pcm24" or "float"; false for anything else.
bool ParseSampleFormat(const std::string& text, TSampleFormat& format);

// Both return false with a message in error; they never throw.
bool ReadAudioFile(const std::string& path, TAudioBuffer& audio, std::string& error);
bool WriteAudioFile(const std::string& path, const TAudioBuffer& audio, TSampleFormat format, std::string& error);

}  // namespace korvast::host

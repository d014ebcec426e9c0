// Audio files on Linux through libsndfile: any input format it reads, WAV out.
#include <sndfile.h>

#include <algorithm>
#include <memory>

#include "audio_file.h"

namespace korvast::host {

namespace {

// Lets the unique_ptr below close the handle on each return path; unique_ptr skips the deleter
// when sf_open gave null.
struct TSndFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using TSndFilePtr = std::unique_ptr<SNDFILE, TSndFileCloser>;

constexpr sf_count_t kChunkFrames = 4096;

}  // namespace

bool ReadAudioFile(const std::string& path, TAudioBuffer& audio, std::string& error) {
  // libsndfile wants the format field zero when it opens a file for reading, hence the empty
  // braces.
  SF_INFO info{};
  TSndFilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    // A failed open leaves no handle to ask, so the null argument fetches the library's own last
    // error text.
    error = "cannot read '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels <= 0) {
    error = "'" + path + "' has no channels";
    return false;
  }
  const auto channels = static_cast<std::size_t>(info.channels);
  audio.SampleRate = info.samplerate;
  // Drops what the caller's buffer held before. The failures above return earlier and leave the
  // buffer as it was.
  audio.Channels.assign(channels, {});
  std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames) * channels);
  for (;;) {
    // Counts frames, not samples. The chunk is interleaved: with 2 channels, frame 1 of channel 1
    // sits at 1 * 2 + 1 = 3.
    const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      for (std::size_t c = 0; c < channels; ++c) {
        audio.Channels[c].push_back(chunk[static_cast<std::size_t>(i) * channels + c]);
      }
    }
  }
  return true;
}

bool WriteAudioFile(const std::string& path, const TAudioBuffer& audio, TSampleFormat format, std::string& error) {
  if (audio.Channels.empty()) {
    error = "nothing to write to '" + path + "': no channels";
    return false;
  }
  // The copy loop takes its length from channel 0, so a shorter channel would be read past its
  // end.
  for (const auto& channel : audio.Channels) {
    if (channel.size() != audio.Frames()) {
      error = "cannot write '" + path + "': channels differ in length";
      return false;
    }
  }
  SF_INFO info{};
  // Rounds to the nearest whole rate: 47999.6 becomes 48000, where a bare cast would give 47999.
  info.samplerate = static_cast<int>(audio.SampleRate + 0.5);
  info.channels = static_cast<int>(audio.Channels.size());
  const int subtype = format == TSampleFormat::kPcm16   ? SF_FORMAT_PCM_16
                      : format == TSampleFormat::kPcm24 ? SF_FORMAT_PCM_24
                                                        : SF_FORMAT_FLOAT;
  info.format = SF_FORMAT_WAV | subtype;
  TSndFilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) {
    error = "cannot write '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  // Clip instead of wrapping when float samples beyond ±1 go to integer PCM.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const std::size_t channels = audio.Channels.size();
  const std::size_t frames = audio.Frames();
  std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames) * channels);
  for (std::size_t start = 0; start < frames; start += static_cast<std::size_t>(kChunkFrames)) {
    // 10000 frames go out as 4096, 4096 and 1808. With no frames the loop is skipped and the file
    // holds no samples.
    const std::size_t count = std::min(frames - start, static_cast<std::size_t>(kChunkFrames));
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t c = 0; c < channels; ++c) chunk[i * channels + c] = audio.Channels[c][start + i];
    }
    // A short count, as on a full disk, is a failure; the open handle then has the error text.
    if (sf_writef_float(file.get(), chunk.data(), static_cast<sf_count_t>(count)) != static_cast<sf_count_t>(count)) {
      error = "cannot write '" + path + "': " + sf_strerror(file.get());
      return false;
    }
  }
  return true;
}

}  // namespace korvast::host

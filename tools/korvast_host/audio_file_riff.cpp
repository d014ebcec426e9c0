// Audio files on Windows: the RIFF/WAVE code of our own (no libsndfile there).
#include "audio_file.h"
#include "wav_riff.h"

namespace korvast::host {

bool ReadAudioFile(const std::string& path, TAudioBuffer& audio, std::string& error) {
  return ReadWavRiff(path, audio, error);
}

bool WriteAudioFile(const std::string& path, const TAudioBuffer& audio, TSampleFormat format, std::string& error) {
  return WriteWavRiff(path, audio, format, error);
}

}  // namespace korvast::host

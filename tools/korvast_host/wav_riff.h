// A small RIFF/WAVE reader and writer of our own: PCM 16/24/32-bit integer
// and 32-bit float, plain or WAVE_FORMAT_EXTENSIBLE headers, any chunk order.
// The Windows build's only audio file code; built everywhere so that the
// tests can check it against libsndfile on Linux.
#pragma once

#include <string>

#include "audio_file.h"

namespace korvast::host {

// Integer samples scale by 2^(bits-1) on reading; writing scales by
// 2^(bits-1) - 1 and clips, so full scale ±1.0 never wraps.
bool ReadWavRiff(const std::string& path, TAudioBuffer& audio, std::string& error);
bool WriteWavRiff(const std::string& path, const TAudioBuffer& audio, TSampleFormat format, std::string& error);

}  // namespace korvast::host

// Audio file helpers shared by both implementations.
#include "audio_file.h"

namespace korvast::host {

bool ParseSampleFormat(const std::string& text, TSampleFormat& format) {
  if (text == "pcm16") {
    format = TSampleFormat::kPcm16;
  } else if (text == "pcm24") {
    format = TSampleFormat::kPcm24;
  } else if (text == "float") {
    format = TSampleFormat::kFloat32;
  } else {
    return false;
  }
  return true;
}

}  // namespace korvast::host

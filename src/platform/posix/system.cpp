// High-resolution counter and error reporting on Linux.
#include "platform/system.h"

#include <cstdio>
#include <ctime>

namespace korvast::platform {

uint32_t HighResolutionCounter() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t nanoseconds = static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
  return static_cast<uint32_t>(nanoseconds);
}

void ShowErrorMessage(const std::string& caption, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
  std::fflush(stderr);
}

}  // namespace korvast::platform

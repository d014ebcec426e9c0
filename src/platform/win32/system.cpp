// High-resolution counter and error message box on Windows.
#include "platform/system.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace korvast::platform {

uint32_t HighResolutionCounter() {
  LARGE_INTEGER counter;
  // Only the low 32 bits of the counter are kept, so the result wraps round to zero.
  if (QueryPerformanceCounter(&counter)) return static_cast<uint32_t>(counter.LowPart);
  return static_cast<uint32_t>(GetTickCount());
}

void ShowErrorMessage(const std::string& caption, const std::string& message) {
  if (std::getenv("KORVAST_ERRORS_TO_STDERR") != nullptr) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
    std::fflush(stderr);
    return;
  }
  MessageBoxA(nullptr, message.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

char UserDecimalSeparator() {
  char separator[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) == 0) return '.';
  // Anything but a lone comma becomes a point. That covers a failed query, other characters and
  // longer separators, so callers get one of two characters.
  return (separator[0] == ',' && separator[1] == '\0') ? ',' : '.';
}

}  // namespace korvast::platform

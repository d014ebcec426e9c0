// High-resolution counter and error reporting on Linux.
#include "platform/system.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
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

// The user's setting is what the environment names (LC_ALL, then
// LC_NUMERIC, then LANG), looked up in a locale object of its own: the
// host's process locale is the host's business (Qt hosts set LC_NUMERIC).
char UserDecimalSeparator() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  if (name == nullptr) return '.';
  locale_t locale = newlocale(LC_NUMERIC_MASK, name, locale_t(nullptr));
  if (locale == locale_t(nullptr)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, locale);
  const char separator = (radix != nullptr && radix[0] == ',' && radix[1] == '\0') ? ',' : '.';
  freelocale(locale);
  return separator;
}

}  // namespace korvast::platform

// The user's setting on Linux: LC_ALL in the environment (de_DE.UTF-8 comes
// from the test's own locale folder, LOCPATH).
#include <clocale>
#include <cstdlib>

#include "decimal_separator_support.h"

namespace korvast::testing {

TUserSeparatorSetting::TUserSeparatorSetting(char separator) {
  const char* saved = std::getenv("LC_ALL");
  FHadValue = saved != nullptr;
  if (FHadValue) FSaved = saved;
  setenv("LC_ALL", separator == ',' ? "de_DE.UTF-8" : "C", 1);
}

TUserSeparatorSetting::~TUserSeparatorSetting() {
  if (FHadValue) {
    setenv("LC_ALL", FSaved.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

bool SetProcessLocaleWithComma() { return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr; }

}  // namespace korvast::testing

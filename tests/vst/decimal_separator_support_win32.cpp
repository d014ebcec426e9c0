// The user's setting on Windows: the regional settings' decimal separator.
#include <windows.h>

#include <clocale>

#include "decimal_separator_support.h"

namespace korvast::testing {

// Swaps the Windows user's decimal separator: the constructor reads the old text before writing
// the new one, and the destructor writes it back if that read succeeded.
TUserSeparatorSetting::TUserSeparatorSetting(char separator) {
  char saved[8] = {};
  FHadValue = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, sizeof saved) != 0;
  FSaved = saved;
  const char text[2] = {separator, '\0'};
  SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text);
}

TUserSeparatorSetting::~TUserSeparatorSetting() {
  if (FHadValue) SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, FSaved.c_str());
}

bool SetProcessLocaleWithComma() {
  // A refused name leaves the locale unchanged, so trying the next is harmless.
  for (const char* name : {"German_Germany.1252", "German", "deu"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) return true;
  }
  return false;
}

}  // namespace korvast::testing

// Sets the user's decimal separator for the life of the object and puts the
// setting back afterwards. Linux: the locale the environment names
// (LC_ALL). Windows: the user's regional setting (LOCALE_SDECIMAL).
#pragma once

#include <string>

namespace korvast::testing {

class TUserSeparatorSetting {
 public:
  explicit TUserSeparatorSetting(char separator);
  ~TUserSeparatorSetting();
  TUserSeparatorSetting(const TUserSeparatorSetting&) = delete;
  TUserSeparatorSetting& operator=(const TUserSeparatorSetting&) = delete;

 private:
  std::string FSaved;
  bool FHadValue = false;
};

// The process's C locale (LC_NUMERIC) set to one with a decimal comma, as
// some hosts do; false when there is none to set.
bool SetProcessLocaleWithComma();

}  // namespace korvast::testing

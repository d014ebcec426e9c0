// Font installer test support on Windows: TMP/TEMP and the font table.
#include <windows.h>

#include "display_font_test_support.h"

namespace korvast::testing {

std::string TemporaryFolder() {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetEnvironmentVariableA("TMP", folder, sizeof folder);
  return length > 0 && length < sizeof folder ? folder : "";
}

void SetTemporaryFolder(const std::string& folder) {
  const char* value = folder.empty() ? nullptr : folder.c_str();
  SetEnvironmentVariableA("TMP", value);
  SetEnvironmentVariableA("TEMP", value);
}

TRegistration FontFileRegistration(const std::string& path) {
  if (RemoveFontResourceA(path.c_str()) == 0) return TRegistration::rgUnknown;
  AddFontResourceA(path.c_str());  // as it was
  return TRegistration::rgRegistered;
}

bool LoadRegistersTheFont() { return true; }

}  // namespace korvast::testing

// Font installer test support on Linux: $TMPDIR and fontconfig.
#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include "display_font_test_support.h"

namespace korvast::testing {

// Reads and writes TMPDIR in the process environment, and searches fontconfig's application set
// without changing it. Unset reads as "" and setting "" unsets, so an unset variable survives
// being saved and restored.
std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr ? folder : "";
}

void SetTemporaryFolder(const std::string& folder) {
  if (folder.empty()) {
    unsetenv("TMPDIR");
  } else {
    setenv("TMPDIR", folder.c_str(), 1);
  }
}

TRegistration FontFileRegistration(const std::string& path) {
  FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
  if (fonts == nullptr) return TRegistration::rgNotRegistered;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    // Paths are compared as text: another spelling of the same file does not match.
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
        path == reinterpret_cast<const char*>(file)) {
      return TRegistration::rgRegistered;
    }
  }
  return TRegistration::rgNotRegistered;
}

bool LoadRegistersTheFont() { return false; }

}  // namespace korvast::testing

// The display-font installer's steps, the same on both targets; the system
// calls behind them are in platform/<os>/font_table_*.cpp.
#include "editor/display_font.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/display_face.h"
#include "platform/font_table.h"
#include "platform/resources.h"

namespace korvast {

namespace {

// One per load of the library: a path of up to 260 characters and its NUL.
// A plain buffer with no destructor, so the removal at unload can read it
// whatever order the library's static objects go in. Nothing clears it.
constexpr size_t kFontFileNameSize = 261;
char gFontFileName[kFontFileNameSize] = {};

void StoreFontFileName(const std::string& path) {
  const size_t length = std::min(path.size(), kFontFileNameSize - 1);
  std::memcpy(gFontFileName, path.data(), length);
  gFontFileName[length] = '\0';
}

}  // namespace

const char* DisplayFontFileName() { return gFontFileName; }

void InstallDisplayFont() {
  // Always the plug-in's own resource (not the editor's test lookup): this
  // runs before any test could put one in place.
  platform::TResourceData font;
  if (platform::FindResource(kDisplayFontResource, kDisplayFontType, font)) {
    try {
      std::string path;
      if (platform::CreateTemporaryFile("FONT", path)) {
        StoreFontFileName(path);
        // A short write leaves no half font behind; the path stays known.
        if (font.Data != nullptr && !platform::WriteWholeFile(path, font.Data, font.Size)) {
          platform::DeleteFileAt(path);
        }
      }
    } catch (...) {
    }
  }
  // Registering goes ahead whatever happened above: with no file it fails
  // quietly, and the broadcast is made at every load.
  try {
    platform::AddFontFile(gFontFileName);
    platform::BroadcastFontChange();
  } catch (...) {
  }
}

void RemoveDisplayFont() {
  try {
    platform::RemoveFontFile(gFontFileName);
    platform::BroadcastFontChange();
    if (platform::FileExists(gFontFileName)) platform::DeleteFileAt(gFontFileName);
  } catch (...) {
  }
}

}  // namespace korvast

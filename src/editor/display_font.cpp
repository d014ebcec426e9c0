// The display-font installer's steps, the same on both targets; the system
// calls behind them are in platform/<os>/font_table_*.cpp.
#include "editor/display_font.h"

#include "editor/display_face.h"
#include "platform/font_table.h"
#include "platform/resources.h"

namespace korvast {

namespace {

// One per load of the library. Nothing clears it: the removal reads it.
std::string gFontFileName;

}  // namespace

const std::string& DisplayFontFileName() { return gFontFileName; }

void InstallDisplayFont() {
  // Always the plug-in's own resource (not the editor's test lookup): this
  // runs before any test could put one in place.
  platform::TResourceData font;
  if (platform::FindResource(kDisplayFontResource, kDisplayFontType, font)) {
    try {
      if (platform::CreateTemporaryFile("FONT", gFontFileName) && font.Data != nullptr) {
        // A short write leaves no half font behind; the path stays known.
        if (!platform::WriteWholeFile(gFontFileName, font.Data, font.Size)) platform::DeleteFileAt(gFontFileName);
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

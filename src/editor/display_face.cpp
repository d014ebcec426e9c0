// Finding the display face in the plug-in's font resource by family name.
#include "editor/display_face.h"

#include <stb/stb_truetype.h>

#include <cstdint>

#include "editor/skin_images.h"

namespace korvast {

const char* const kDisplayFaceName = "DSEG14 Classic";
const char* const kDisplayFontResource = "ZelmFont";
const char* const kDisplayFontType = "TTFFONT";

namespace {

// Name-table encodings to try, Windows Unicode first: UTF-16 big-endian.
struct TNameEncoding {
  int Platform;
  int Encoding;
  int Language;
  bool Utf16;
};
constexpr TNameEncoding kNameEncodings[] = {
    {STBTT_PLATFORM_ID_MICROSOFT, STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, true},
    {STBTT_PLATFORM_ID_MAC, STBTT_MAC_EID_ROMAN, STBTT_MAC_LANG_ENGLISH, false},
};
constexpr int kFamilyNameId = 1;

}  // namespace

std::string FontFamilyName(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (bytes == nullptr || size < 12) return "";
  const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
  if (offset < 0 || size_t(offset) + 12 > size) return "";
  stbtt_fontinfo info{};
  if (!stbtt_InitFont(&info, bytes, offset)) return "";
  for (const TNameEncoding& form : kNameEncodings) {
    int length = 0;
    const char* name = stbtt_GetFontNameString(&info, &length, form.Platform, form.Encoding, form.Language,
                                               kFamilyNameId);
    if (name == nullptr || length <= 0) continue;
    std::string family;
    if (form.Utf16) {
      // Family names of the fonts we carry are ASCII; others become '?'.
      for (int i = 0; i + 1 < length; i += 2) {
        const unsigned code = (unsigned(uint8_t(name[i])) << 8) | uint8_t(name[i + 1]);
        family += code < 0x80 ? char(code) : '?';
      }
    } else {
      family.assign(name, size_t(length));
    }
    return family;
  }
  return "";
}

// The readout was laid out for a narrower face than the one we carry: at
// full width eighteen characters (the longest name the readout shows whole)
// would run past the glass. Condensed, they fit, and the segments keep
// their height.
constexpr double kDisplayFaceWidthScale = 0.62;

std::shared_ptr<TFont32> LoadDisplayFace(const std::string& faceName, double points) {
  std::shared_ptr<TFont32> face = LoadFontResource(kDisplayFontResource, faceName, points);
  if (face) face->SetWidthScale(kDisplayFaceWidthScale);
  return face;
}

std::shared_ptr<TFont32> LoadFontResource(const char* resourceName, const std::string& faceName, double points) {
  platform::TResourceData resource;
  if (!FindEditorResource(resourceName, kDisplayFontType, resource)) return nullptr;
  if (FontFamilyName(resource.Data, resource.Size) != faceName) return nullptr;
  try {
    std::shared_ptr<TFont32> face = TFont32::FromMemory(resource.Data, resource.Size);
    face->SetSize(points);
    return face;
  } catch (const TFontError&) {
    return nullptr;
  }
}

}  // namespace korvast

// Linux: loading and unloading the plug-in leaves the host's fontconfig
// application fonts as they were, those added from a file and those added
// from memory alike.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plugin_host.h"

namespace korvast::testing {
namespace {

namespace fs = std::filesystem;

// Gives the process's current fontconfig configuration two application fonts, one through a file
// and one as a bare pattern, then compares snapshots of that set taken before, during and after
// the plug-in's stay. The set is shared by the whole process, so the first snapshot has to follow
// both additions and precede the load.
constexpr char kMemoryFamily[] = "Host Memory Face";
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TApplicationFonts {
  int Count = 0;
  bool MemoryFace = false;
  bool FileFace = false;
};

// The memory face has no FC_FILE, so it is recognised by family name and the other by path. A null
// set gives a count of 0 and both flags false.
TApplicationFonts ApplicationFonts(const std::string& hostFile) {
  TApplicationFonts found;
  FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
  if (fonts == nullptr) return found;
  found.Count = fonts->nfont;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* text = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &text) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(text)) == kMemoryFamily) {
      found.MemoryFace = true;
    }
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &text) == FcResultMatch &&
        hostFile == reinterpret_cast<const char*>(text)) {
      found.FileFace = true;
    }
  }
  return found;
}

TEST(DisplayFontFontconfigTest, HostApplicationFontsSurviveLoadAndUnload) {
  ASSERT_TRUE(fs::exists(kDejaVu));
  const fs::path hostFile = fs::temp_directory_path() / "korvast-host-app-font.ttf";
  // A path of its own keeps the match apart from an installed DejaVu; overwriting tolerates a copy
  // left by an aborted run.
  fs::copy_file(kDejaVu, hostFile, fs::copy_options::overwrite_existing);
  FcConfig* config = FcConfigGetCurrent();
  ASSERT_TRUE(FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(hostFile.c_str())));
  // A face a host made from memory: no file behind it.
  FcPattern* memoryFace = FcPatternCreate();
  FcPatternAddString(memoryFace, FC_FAMILY, reinterpret_cast<const FcChar8*>(kMemoryFamily));
  // The set takes over the pattern, so it is not destroyed here. Adding the file first ensures
  // that the application set exists.
  ASSERT_TRUE(FcFontSetAdd(FcConfigGetFonts(config, FcSetApplication), memoryFace));

  const TApplicationFonts before = ApplicationFonts(hostFile.string());
  ASSERT_TRUE(before.MemoryFace && before.FileFace);
  {
    host::TPluginHost plugin;
    ASSERT_EQ(plugin.Load(KORVAST_PLUGIN_PATH), host::TLoadStatus::kOk) << plugin.LastError();
    EXPECT_EQ(ApplicationFonts(hostFile.string()).Count, before.Count);
    plugin.Unload();
  }
  const TApplicationFonts after = ApplicationFonts(hostFile.string());
  EXPECT_EQ(after.Count, before.Count);
  // An equal count alone would miss one face being replaced by another.
  EXPECT_TRUE(after.MemoryFace);
  EXPECT_TRUE(after.FileFace);
  FcConfigAppFontClear(config);
  fs::remove(hostFile);
}

}  // namespace
}  // namespace korvast::testing

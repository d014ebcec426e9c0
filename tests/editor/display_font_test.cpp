// The display-font installer of the built plug-in: loading the library writes
// the font resource to a new temporary file and registers it; unloading takes
// it out and deletes the file; failures stay silent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display_font_test_support.h"
#include "platform/resources.h"
#include "plugin_host.h"

namespace korvast::testing {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FontFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    // GetTempFileNameA keeps the first three letters of the prefix "FONT".
    if (entry.path().filename().string().rfind("FON", 0) == 0) files.push_back(entry.path());
  }
  return files;
}

std::vector<unsigned char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TDisplayFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FFolder = fs::temp_directory_path() /
              ("korvast-font-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
    FSavedFolder = TemporaryFolder();
  }
  void TearDown() override {
    SetTemporaryFolder(FSavedFolder);
    fs::remove_all(FFolder);
  }

  fs::path FFolder;
  std::string FSavedFolder;
};

TEST_F(TDisplayFontTest, LoadWritesAndRegistersTheFontUnloadRemovesIt) {
  platform::TResourceData font;
  ASSERT_TRUE(platform::FindResource("ZelmFont", "TTFFONT", font));  // the test's own copy of the resource
  SetTemporaryFolder(FFolder.string());
  std::string loadedPath;
  {
    host::TPluginHost plugin;
    ASSERT_EQ(plugin.Load(KORVAST_PLUGIN_PATH), host::TLoadStatus::kOk) << plugin.LastError();
    const std::vector<fs::path> files = FontFiles(FFolder);
    ASSERT_EQ(files.size(), 1u);
    loadedPath = files[0].string();
    const std::vector<unsigned char> bytes = ReadBytes(files[0]);
    EXPECT_EQ(bytes, std::vector<unsigned char>(font.Data, font.Data + font.Size));
    if (LoadRegistersTheFont()) {
      EXPECT_NE(FontFileRegistration(loadedPath), TRegistration::rgNotRegistered);
    } else {
      EXPECT_EQ(FontFileRegistration(loadedPath), TRegistration::rgNotRegistered);
    }
    plugin.Unload();
  }
  EXPECT_TRUE(FontFiles(FFolder).empty());
  EXPECT_NE(FontFileRegistration(loadedPath), TRegistration::rgRegistered);

  // A new load starts over with a file of its own.
  host::TPluginHost again;
  ASSERT_EQ(again.Load(KORVAST_PLUGIN_PATH), host::TLoadStatus::kOk);
  ASSERT_EQ(FontFiles(FFolder).size(), 1u);
  again.Unload();
  EXPECT_TRUE(FontFiles(FFolder).empty());
}

TEST_F(TDisplayFontTest, MissingTemporaryFolderIsSilent) {
  SetTemporaryFolder((FFolder / "does-not-exist").string());
  host::TPluginHost plugin;
  ASSERT_EQ(plugin.Load(KORVAST_PLUGIN_PATH), host::TLoadStatus::kOk) << plugin.LastError();
  EXPECT_EQ(plugin.Open(), 0);
  EXPECT_EQ(plugin.NumPrograms(), 45);
  plugin.Unload();
  EXPECT_TRUE(FontFiles(FFolder).empty());
}

}  // namespace
}  // namespace korvast::testing

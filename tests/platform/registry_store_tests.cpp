// The Linux file store behind TRegistry: where it keeps a key, what the file
// holds, and how it copes with files and folders that are not what it expects,
// with failing writes and with foreign content.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace korvast {
namespace {

namespace fs = std::filesystem;
using platform::ERegistryException;
using platform::TRegistry;

// Exercises TRegistry against real files in a temporary folder, which the fixture creates for each
// test and names in KORVAST_CONFIG_DIR. Writes are collected in the open object and reach the file
// when the key is closed or the object is destroyed, so the tests close first and then look at the
// file. The fixture's helpers read and write that file without TRegistry, which lets a test plant
// foreign content or compare bytes. Environment variables belong to the whole process, so a guard
// in the fixture restores them after each test.
const std::string kKeyPath = "Software\\QuorrenTamblin\\Korvast";

// Sets the variables that choose the store's folder and puts them back after.
class TEnvironmentGuard {
 public:
  // Copies each value, as the pointer from getenv may not survive a later setenv. An unset
  // variable is kept as nullopt, apart from one that is set but empty.
  TEnvironmentGuard() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      FSaved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~TEnvironmentGuard() {
    // FSaved holds one entry per name in the same order, so the index pairs them.
    for (size_t i = 0; i < FSaved.size(); ++i) Set(kNames[i], FSaved[i]);
  }
  // nullopt removes the variable, while an empty string sets it to empty; the folder tests need
  // both.
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  // Any further variable that a test changes must be added here, or its value leaks into later
  // tests.
  static constexpr const char* kNames[] = {"KORVAST_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> FSaved;
};

// FEnvironment is a member, so it saves the variables before SetUp changes them and restores them
// after TearDown has run.
class TStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string;
    // afterwards it holds the real path.
    std::string pattern = (fs::temp_directory_path() / "korvast-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FRoot = pattern;
    // Only named here, not created: the store has to make this folder itself.
    FConfig = FRoot / "config";
    setenv("KORVAST_CONFIG_DIR", FConfig.c_str(), 1);
  }
  void TearDown() override {
    // With an error code, remove_all does not throw over a failed clean-up.
    std::error_code ignored;
    fs::remove_all(FRoot, ignored);
  }

  // The leading Software of the key path has no folder of its own; the other parts become one
  // folder each.
  fs::path KeyFolder() const { return FConfig / "QuorrenTamblin" / "Korvast"; }
  fs::path ValuesFile() const { return KeyFolder() / "registry"; }

  // A missing file reads as an empty string, so a search in the result fails instead of throwing.
  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the store opens it.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  TEnvironmentGuard FEnvironment;
  fs::path FRoot;
  fs::path FConfig;
};

TEST_F(TStoreTest, FileHoldsOneDwordLinePerBinding) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
  // Number 3 gets a different value, so a mix-up of names or values would show.
  for (int i = 0; i < 17; ++i) registry.WriteInteger("CC Parameter " + std::to_string(i), i == 3 ? 7 : -1);
  registry.CloseKey();

  std::ifstream in(ValuesFile());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // One comment line and 17 bindings. The assertion also guards the indexing below.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0].substr(0, 1), ";");
  for (int i = 0; i < 17; ++i) {
    // Lines follow the order of the writes, and -1 appears as its 32-bit pattern ffffffff.
    EXPECT_EQ(lines[i + 1], "\"CC Parameter " + std::to_string(i) + "\"=dword:" + (i == 3 ? "00000007" : "ffffffff"));
  }
  // Stored atomically: no temporary file is left beside it.
  EXPECT_EQ(Entries(KeyFolder()), std::vector<std::string>{"registry"});
}

TEST_F(TStoreTest, NewFoldersAndFilesArePrivate) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
  registry.WriteInteger("CC Parameter 0", 1);
  registry.CloseKey();
  // The list starts at the configuration folder, because the store creates everything from there
  // down.
  for (const fs::path& path : {FConfig, FConfig / "QuorrenTamblin", KeyFolder(), ValuesFile()}) {
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    // 077 masks all permission bits of group and others; modes 0700 and 0600 pass, 0755 and 0644
    // do not.
    EXPECT_EQ(info.st_mode & 077, 0u) << path << " is open to others";
  }
}

// Each row sets all three variables, so nothing carries over from the row before. With no usable
// variable the open must fail rather than pick some other place.
TEST_F(TStoreTest, ChoosesTheConfigurationFolderLikeOtherProgramsDo) {
  const std::string root = FRoot.string();
  struct TCase {
    const char* Why;
    std::optional<std::string> Own;
    std::optional<std::string> Xdg;
    std::optional<std::string> Home;
    std::optional<std::string> Expected;  // the folder that receives QuorrenTamblin/Korvast
  };
  const TCase cases[] = {
      {"own folder first", root + "/own", root + "/xdg", root + "/home", root + "/own"},
      {"then XDG_CONFIG_HOME", std::nullopt, root + "/xdg", root + "/home", root + "/xdg"},
      {"an empty own folder counts as unset", std::string(), root + "/xdg", root + "/home", root + "/xdg"},
      {"a relative XDG_CONFIG_HOME is ignored", std::nullopt, "relative/xdg", root + "/home", root + "/home/.config"},
      {"then ~/.config", std::nullopt, std::nullopt, root + "/home", root + "/home/.config"},
      {"no home at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    TEnvironmentGuard::Set("KORVAST_CONFIG_DIR", c.Own);
    TEnvironmentGuard::Set("XDG_CONFIG_HOME", c.Xdg);
    TEnvironmentGuard::Set("HOME", c.Home);
    TRegistry registry;
    ASSERT_EQ(registry.OpenKey(kKeyPath, true), c.Expected.has_value());
    // Without a folder there is no open key, so a write would raise.
    if (!c.Expected) continue;
    registry.WriteInteger("CC Parameter 0", 5);
    registry.CloseKey();
    EXPECT_NE(ReadText(fs::path(*c.Expected) / "QuorrenTamblin" / "Korvast" / "registry")
                  .find("\"CC Parameter 0\"=dword:00000005"),
              std::string::npos);
    // Rows share expected folders, such as home/.config; a file left over from one would let the
    // next pass without a write.
    fs::remove_all(*c.Expected);
  }
}

// Covers three outcomes: a readable DWORD, a value that exists but cannot be read as an integer,
// and a line that yields no value. Parameter 1 has the bytes 07,01,00,00 with the lowest first,
// which is 7 + 1 * 256 = 263. Parameter 6 is hexadecimal 10, so 16, and its line has no line end.
TEST_F(TStoreTest, ReadsAHandWrittenFileAndSkipsGarbage) {
  WriteText(ValuesFile(),
            "; written by hand\n"
            "\"CC Parameter 0\"=dword:ffffffff\n"
            "\"CC Parameter 1\"=hex(4):07,01,00,00\n"
            "\"CC Parameter 2\"=\"7\"\n"
            "\"CC Parameter 3\"=dword:zz\n"
            "\"CC Parameter 4\"=hex(4):07,00,00\n"
            "\"CC Parameter 5\"=hex:07,00,00,00\n"
            "\x01\x02 binary junk \xff\n"
            "\"CC Parameter 6\"=dword:00000010");
  struct TCase {
    const char* Name;
    bool Exists;
    bool Readable;
    int32_t Value;
  };
  const TCase cases[] = {
      {"CC Parameter 0", true, true, -1},
      {"CC Parameter 1", true, true, 263},
      {"CC Parameter 2", true, false, 0},   // a string
      {"CC Parameter 3", false, false, 0},  // a garbage line is no value
      {"CC Parameter 4", true, false, 0},   // a DWORD must have four bytes
      {"CC Parameter 5", true, false, 0},   // binary, not a DWORD
      {"CC Parameter 6", true, true, 16},
  };
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKeyPath, false));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(registry.ValueExists(c.Name), c.Exists);
    if (c.Readable) {
      EXPECT_EQ(registry.ReadInteger(c.Name), c.Value);
    } else {
      // Value is not used for these rows; the 0 is only a filler.
      EXPECT_THROW(registry.ReadInteger(c.Name), ERegistryException);
    }
  }
}

TEST_F(TStoreTest, AKeyThatWasOnlyReadIsNotRewritten) {
  const std::string foreign = "\"a\"=dword:1\nsomething else entirely\n";
  WriteText(ValuesFile(), foreign);
  {
    // The inner scope makes the destructor run before the file is compared, since that is the last
    // moment at which the store could write.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
    EXPECT_EQ(registry.ReadInteger("a"), 1);
  }
  EXPECT_EQ(ReadText(ValuesFile()), foreign);
  // A write rewrites it in the store's own form, keeping the values.
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKeyPath, false));
  registry.WriteInteger("b", 2);
  registry.CloseKey();
  const std::string text = ReadText(ValuesFile());
  EXPECT_NE(text.find("\"a\"=dword:00000001\n"), std::string::npos);
  EXPECT_NE(text.find("\"b\"=dword:00000002\n"), std::string::npos);
  // The line that could not be parsed is lost with the first real write.
  EXPECT_EQ(text.find("something"), std::string::npos);
}

// Accepted paths start with Software in any case, with or without one leading backslash. Refused
// are empty parts, parts starting with a dot, slashes, line breaks, and the name registry in any
// case, which would collide with the values file in the same folder.
TEST_F(TStoreTest, KeyPathsMapToFoldersOrAreRefused) {
  struct TCase {
    std::string Path;
    std::optional<std::string> Folder;  // below the configuration folder
  };
  const TCase cases[] = {
      {kKeyPath, "QuorrenTamblin/Korvast"},
      {"\\Software\\QuorrenTamblin\\Korvast", "QuorrenTamblin/Korvast"},
      {"SOFTWARE\\Other\\Deeper\\Key", "Other/Deeper/Key"},
      {"Software", ""},
      {"", std::nullopt},
      {"\\", std::nullopt},
      {"Hardware\\QuorrenTamblin", std::nullopt},
      {"Software\\..\\Escape", std::nullopt},
      {"Software\\.", std::nullopt},
      {"Software\\.hidden", std::nullopt},
      {"Software\\A\\\\B", std::nullopt},
      {"Software\\A\\", std::nullopt},
      {"Software\\A/B", std::nullopt},
      {"Software\\A\\registry", std::nullopt},
      {"Software\\A\\REGISTRY", std::nullopt},
      {"Software\\Line\nBreak", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    TRegistry registry;
    ASSERT_EQ(registry.OpenKey(c.Path, true), c.Folder.has_value());
    if (c.Folder) {
      EXPECT_TRUE(fs::is_directory(FConfig / *c.Folder));
    } else {
      // The path with .. would end up here, one level above the configuration folder, if it were
      // followed.
      EXPECT_FALSE(fs::exists(FRoot / "Escape"));
      EXPECT_THROW(registry.WriteInteger("x", 1), ERegistryException);
    }
  }
  // Several refused paths begin with a valid part A. Its absence shows that a path is checked as a
  // whole before any folder is made.
  EXPECT_FALSE(fs::exists(FConfig / "A"));
}

// File names on Linux usually differ by case while key names do not, so the store must look for an
// existing folder at each level before it creates one.
TEST_F(TStoreTest, AnExistingFolderOfAnotherSpellingIsTheSameKey) {
  fs::create_directories(FConfig / "quorrentamblin" / "KORVAST");
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
  registry.WriteInteger("CC Parameter 0", 3);
  registry.CloseKey();
  EXPECT_TRUE(fs::exists(FConfig / "quorrentamblin" / "KORVAST" / "registry"));
  EXPECT_FALSE(fs::exists(FConfig / "QuorrenTamblin"));
}

TEST_F(TStoreTest, UnusableFoldersAndFilesMakeTheOpenFail) {
  struct TCase {
    const char* Why;
    // A plain function pointer, so the lambdas in the table cannot capture and receive the folder
    // as an argument.
    void (*Prepare)(const fs::path& config);
  };
  const TCase cases[] = {
      {"the configuration folder is below a file",
       [](const fs::path& config) {
         // A path that runs through a regular file cannot be created, so this row redirects the
         // variable as well.
         WriteText(config.parent_path() / "file", "x");
         setenv("KORVAST_CONFIG_DIR", (config.parent_path() / "file" / "config").c_str(), 1);
       }},
      {"the configuration folder is a file", [](const fs::path& config) { WriteText(config, "x"); }},
      {"the vendor folder is a file", [](const fs::path& config) { WriteText(config / "QuorrenTamblin", "x"); }},
      {"the key folder is a file",
       [](const fs::path& config) { WriteText(config / "QuorrenTamblin" / "Korvast", "x"); }},
      {"the values file is a folder",
       [](const fs::path& config) { fs::create_directories(config / "QuorrenTamblin" / "Korvast" / "registry"); }},
      {"the values file is far too large",
       [](const fs::path& config) {
         // 2 << 20 is 2 MiB of line ends. Blank lines are valid content, so only the size can make
         // this open fail.
         WriteText(config / "QuorrenTamblin" / "Korvast" / "registry", std::string(2 << 20, '\n'));
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    std::error_code ignored;
    // Each row starts from nothing: the previous obstacle is removed and the variable, which the
    // first row changes, is set again.
    fs::remove_all(FConfig, ignored);
    fs::remove_all(FRoot / "file", ignored);
    setenv("KORVAST_CONFIG_DIR", FConfig.c_str(), 1);
    c.Prepare(FConfig);
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey(kKeyPath, true));
    EXPECT_FALSE(registry.OpenKey(kKeyPath, false));
    EXPECT_FALSE(registry.ValueExists("CC Parameter 0"));
    EXPECT_THROW(registry.WriteInteger("CC Parameter 0", 1), ERegistryException);
    // Closing after a failed open must not raise.
    registry.CloseKey();
  }
}

TEST_F(TStoreTest, AKeyThatBreaksWhileOpenRaisesAtTheClose) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
  registry.WriteInteger("CC Parameter 0", 1);
  // This works only because the write above is still pending; the file does not exist until the
  // close.
  fs::create_directories(ValuesFile());  // someone put a folder where the file goes
  EXPECT_THROW(registry.CloseKey(), ERegistryException);
  // Closed all the same, and closing again is harmless.
  EXPECT_FALSE(registry.ValueExists("CC Parameter 0"));
  // The failed write is not tried again, so the second close has nothing to raise about.
  registry.CloseKey();
  // The one entry is the folder made above; no temporary file stays beside it.
  EXPECT_EQ(Entries(KeyFolder()), std::vector<std::string>{"registry"});
}

// A full disk, as a file size limit: the store must fail without touching the
// file it had, and without leaving its temporary file.
TEST_F(TStoreTest, AFailedWriteKeepsTheOldFileWhole) {
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
    for (int i = 0; i < 17; ++i) registry.WriteInteger("CC Parameter " + std::to_string(i), -1);
  }
  const std::string before = ReadText(ValuesFile());
  // The old file must lie under the limit set below, so that only the new content exceeds it.
  ASSERT_LT(before.size(), 1024u);

  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKeyPath, false));
  for (int i = 0; i < 17; ++i) registry.WriteInteger("CC Parameter " + std::to_string(i), i);
  // 8192 characters push the new content well past the 1024 bytes allowed.
  registry.WriteString("Padding", std::string(8192, 'p'));

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
  // afterwards.
  limited.rlim_cur = 1024;
  // By default SIGXFSZ ends the process. When it is ignored, the write fails with an error that
  // the store can report, so this has to come before the limit.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  bool raised = false;
  // The result is only noted here. The limit applies to the whole process, so it is lifted before
  // any check writes output.
  try {
    registry.CloseKey();
  } catch (const ERegistryException&) {
    raised = true;
  }
  // Undone in reverse order: the signal stays ignored until the limit is back.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_TRUE(raised);
  EXPECT_EQ(ReadText(ValuesFile()), before);
  EXPECT_EQ(Entries(KeyFolder()), std::vector<std::string>{"registry"});
}

}  // namespace
}  // namespace korvast

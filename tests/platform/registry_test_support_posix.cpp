// Registry test help on Linux: each scratch key lives in a temporary
// configuration folder, and values are read from the store file directly.
#include "registry_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvast::test {

struct TScratchKey::TImpl {
  std::string FPath = "Software\\QuorrenTamblin\\Korvast";
  std::filesystem::path FRoot;
  std::optional<std::string> FSavedConfigDir;
};

TScratchKey::TScratchKey() : FImpl(std::make_unique<TImpl>()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvast-registry-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
  FImpl->FRoot = pattern;
  if (const char* saved = std::getenv("KORVAST_CONFIG_DIR")) FImpl->FSavedConfigDir = saved;
  // A configuration folder that does not exist yet either.
  setenv("KORVAST_CONFIG_DIR", (FImpl->FRoot / "config").c_str(), 1);
}

TScratchKey::~TScratchKey() {
  if (FImpl->FSavedConfigDir) {
    setenv("KORVAST_CONFIG_DIR", FImpl->FSavedConfigDir->c_str(), 1);
  } else {
    unsetenv("KORVAST_CONFIG_DIR");
  }
  std::error_code ignored;
  std::filesystem::remove_all(FImpl->FRoot, ignored);
}

const std::string& TScratchKey::Path() const {
  return FImpl->FPath;
}

// Deliberately not the store's own parser: a plain search for the line the
// store should have written, for the simple names and values the tests use.
std::optional<TRawValue> ReadRawValue(const TScratchKey&, const std::string& name) {
  const char* config = std::getenv("KORVAST_CONFIG_DIR");
  if (config == nullptr) return std::nullopt;
  std::ifstream in(std::filesystem::path(config) / "QuorrenTamblin" / "Korvast" / "registry");
  const std::string prefix = "\"" + name + "\"=";
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string value = line.substr(prefix.size());
    TRawValue raw;
    if (value.compare(0, 6, "dword:") == 0 && value.size() == 14) {
      const uint32_t number = static_cast<uint32_t>(std::stoul(value.substr(6), nullptr, 16));
      raw.Type = 4;
      for (int i = 0; i < 4; ++i) raw.Data.push_back(static_cast<char>((number >> (8 * i)) & 0xff));
      return raw;
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      raw.Type = 1;
      raw.Data = value.substr(1, value.size() - 2);
      return raw;
    }
    ADD_FAILURE() << "unexpected store line: " << line;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace korvast::test

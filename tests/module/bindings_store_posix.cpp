// Linux: the bindings live in a file store whose folder KORVAST_CONFIG_DIR
// sets; each test gets a folder of its own.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bindings_store.h"

namespace korvast::testing {
namespace {

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

void ResetBindingsStore() {
  CleanBindingsStore();
  std::string pattern = (std::filesystem::temp_directory_path() / "korvast-bindings-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  Folder() = pattern;
  setenv("KORVAST_CONFIG_DIR", pattern.c_str(), 1);
}

bool MakeBindingsStoreUnwritable() {
  // A plain file where the store's folder must go makes every write fail,
  // even for root.
  const std::filesystem::path blocked = Folder() / "blocked";
  std::FILE* file = std::fopen(blocked.string().c_str(), "w");
  if (file == nullptr) return false;
  std::fclose(file);
  setenv("KORVAST_CONFIG_DIR", blocked.string().c_str(), 1);
  return true;
}

void CleanBindingsStore() {
  if (Folder().empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  Folder().clear();
}

}  // namespace korvast::testing

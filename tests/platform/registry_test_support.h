// Help for the registry tests, one implementation per OS: a key of each
// test's own that nobody has used, and a look at what the store really holds
// there, past TRegistry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korvast::test {

// A key path that does not exist yet, and the clean-up afterwards. On Linux
// the store is moved to a new temporary folder (KORVAST_CONFIG_DIR) and the
// path is the plug-in's own key; on Windows it is a new key of the real
// registry below Software\QuorrenTamblin\KorvastTests.
class TScratchKey {
 public:
  TScratchKey();
  ~TScratchKey();
  TScratchKey(const TScratchKey&) = delete;
  TScratchKey& operator=(const TScratchKey&) = delete;

  const std::string& Path() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// A value as stored: its registry type number (4 DWORD, 1 string) and bytes
// (a string's without its NUL).
struct TRawValue {
  uint32_t Type = 0;
  std::string Data;
};

// Reads a value of the scratch key without TRegistry; nothing when missing.
std::optional<TRawValue> ReadRawValue(const TScratchKey& key, const std::string& name);

}  // namespace korvast::test

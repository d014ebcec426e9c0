// Registry test help on Windows: each scratch key is a new key of the real
// registry, read back with the registry API itself.
#include "registry_test_support.h"

#include <windows.h>

#include <atomic>
#include <vector>

namespace korvast::test {

struct TScratchKey::TImpl {
  std::string FPath;
};

TScratchKey::TScratchKey() : FImpl(std::make_unique<TImpl>()) {
  // Unique within the wine prefix even if a test program runs twice in it.
  static std::atomic<int> scratchCount{0};
  FImpl->FPath = "Software\\QuorrenTamblin\\KorvastTests\\Run" + std::to_string(GetCurrentProcessId()) + "_" +
                 std::to_string(GetTickCount()) + "_" + std::to_string(++scratchCount);
}

TScratchKey::~TScratchKey() {
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, FImpl->FPath.c_str());
}

const std::string& TScratchKey::Path() const {
  return FImpl->FPath;
}

std::optional<TRawValue> ReadRawValue(const TScratchKey& key, const std::string& name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.Path().c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD size = 0;
  std::optional<TRawValue> raw;
  if (RegQueryValueExA(handle, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::vector<BYTE> bytes(size + 1);
    if (RegQueryValueExA(handle, name.c_str(), nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS) {
      raw = TRawValue{type, std::string(reinterpret_cast<const char*>(bytes.data()), size)};
      if (type == REG_SZ && !raw->Data.empty() && raw->Data.back() == '\0') raw->Data.pop_back();
    }
  }
  RegCloseKey(handle);
  return raw;
}

}  // namespace korvast::test

// The registry on Windows: the system's own, below HKEY_LOCAL_MACHINE, always
// opened with KEY_ALL_ACCESS.
#include "platform/registry.h"

#include <windows.h>

#include <string>

namespace korvast::platform {

// Keeps one system key handle per object and turns the system's status codes into a boolean or an
// ERegistryException. OpenKey stores the handle in TImpl, the value methods work through it, and
// CloseKey releases it; null marks that no key is open. Without a key, reads and writes throw
// while ValueExists answers false. Each write goes to the system at once, so closing has nothing
// left to store.
struct TRegistry::TImpl {
  HKEY FKey = nullptr;
};

namespace {

// The system's text ends in a full stop and a line break, which are trimmed so that the code can
// follow: on an English system 5 gives "Access is denied (5)". A code without a text has length 0
// and gives "system error (code)".
std::string SystemMessage(LONG code) {
  char buffer[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      static_cast<DWORD>(code), 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, length);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "system error";
  return text + " (" + std::to_string(code) + ")";
}

// Takes off one backslash at most, and an empty path stays empty.
std::string WithoutLeadingBackslash(const std::string& path) {
  return (!path.empty() && path[0] == '\\') ? path.substr(1) : path;
}

[[noreturn]] void RaiseWriteFailure(const std::string& name, LONG code) {
  throw ERegistryException("Failed to set data for '" + name + "': " + SystemMessage(code));
}

}  // namespace

TRegistry::TRegistry() : FImpl(std::make_unique<TImpl>()) {}

TRegistry::~TRegistry() {
  CloseKey();
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
  // Closing first means that a failed open leaves no key open, not the previous one.
  CloseKey();
  const std::string relative = WithoutLeadingBackslash(path);
  HKEY key = nullptr;
  LONG result;
  if (canCreate) {
    result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr);
  } else {
    result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, relative.c_str(), 0, KEY_ALL_ACCESS, &key);
  }
  if (result != ERROR_SUCCESS) return false;
  FImpl->FKey = key;
  return true;
}

bool TRegistry::ValueExists(const std::string& name) const {
  if (FImpl->FKey == nullptr) return false;
  // With no type, data or size asked for, this tests presence only; any error, not just a missing
  // value, answers false.
  return RegQueryValueExA(FImpl->FKey, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

int32_t TRegistry::ReadInteger(const std::string& name) const {
  if (FImpl->FKey == nullptr) throw ERegistryException("No registry key is open to read '" + name + "'");
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD size = sizeof value;
  const LONG result =
      RegQueryValueExA(FImpl->FKey, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  if (result == ERROR_FILE_NOT_FOUND) throw ERegistryException("Registry value '" + name + "' does not exist");
  // A longer value answers ERROR_MORE_DATA; it cannot be a DWORD either.
  if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) {
    throw ERegistryException("Failed to get data for '" + name + "': " + SystemMessage(result));
  }
  // Size alone proves nothing: the string "abc" with its NUL also fills 4 bytes and reads
  // successfully, so the type must be checked too.
  if (result == ERROR_MORE_DATA || type != REG_DWORD || size != sizeof value) {
    throw ERegistryException("Invalid data type for '" + name + "'");
  }
  return static_cast<int32_t>(value);
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
  if (FImpl->FKey == nullptr) throw ERegistryException("No registry key is open to write '" + name + "'");
  const DWORD data = static_cast<DWORD>(value);
  const LONG result =
      RegSetValueExA(FImpl->FKey, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  if (result != ERROR_SUCCESS) RaiseWriteFailure(name, result);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  if (FImpl->FKey == nullptr) throw ERegistryException("No registry key is open to write '" + name + "'");
  // REG_SZ data includes its terminating NUL.
  const LONG result = RegSetValueExA(FImpl->FKey, name.c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1));
  if (result != ERROR_SUCCESS) RaiseWriteFailure(name, result);
}

void TRegistry::CloseKey() {
  if (FImpl->FKey == nullptr) return;
  RegCloseKey(FImpl->FKey);
  // Clearing the handle makes a repeated call, such as the destructor's after an explicit close,
  // do nothing.
  FImpl->FKey = nullptr;
}

}  // namespace korvast::platform

// TPluginLibrary for Windows: LoadLibraryA/GetProcAddress, as Windows VST hosts
// load plug-ins.
#include "plugin_library.h"

#include <windows.h>

namespace korvast::host {

namespace {

std::string LastErrorText() {
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string result;
  if (length != 0 && text != nullptr) {
    result.assign(text, length);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ')) {
      result.pop_back();
    }
  }
  if (text != nullptr) LocalFree(text);
  return result + " (error " + std::to_string(code) + ")";
}

}  // namespace

TPluginLibrary::~TPluginLibrary() { Close(); }

bool TPluginLibrary::Open(const std::string& path) {
  Close();
  FError.clear();
  // No error dialog boxes: a missing dependency must come back as an error
  // code to the caller, not as a window waiting for a click under wine.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) FError = LastErrorText();
  SetErrorMode(oldMode);
  FHandle = reinterpret_cast<void*>(module);
  return FHandle != nullptr;
}

void* TPluginLibrary::FindSymbol(const char* name) const {
  if (FHandle == nullptr) return nullptr;
  // GetProcAddress looks only at this module's export table.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(FHandle), name));
}

void TPluginLibrary::Close() {
  if (FHandle != nullptr) {
    FreeLibrary(static_cast<HMODULE>(FHandle));
    FHandle = nullptr;
  }
}

}  // namespace korvast::host

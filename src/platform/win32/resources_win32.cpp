// Resource lookup on Windows: the resources that windres compiled into this
// DLL (or test program), found through the module handle of our own image.
#include "platform/resources.h"

#include <windows.h>

// <windows.h> maps FindResource to FindResourceA; ours is a different function.
#undef FindResource

namespace korvast::platform {

namespace {

// The handle of the image that contains this code. In the plug-in that is the
// DLL, not the host program that GetModuleHandle(nullptr) would answer.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(&OwnModule), &module)) return nullptr;
  return module;
}

bool EqualsIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char upperA = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 'a' + 'A') : *a;
    const char upperB = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 'a' + 'A') : *b;
    if (upperA != upperB) return false;
  }
  return *a == *b;
}

// The resource compiler stores RCDATA under the predefined integer type 10;
// every other type is a named (string) type, which Windows itself compares
// without regard to case.
LPCSTR ResourceType(const char* type) {
  if (EqualsIgnoringCase(type, "RCDATA")) return MAKEINTRESOURCEA(10);
  return type;
}

}  // namespace

bool FindResource(const char* name, const char* type, TResourceData& out) {
  if (name == nullptr || type == nullptr || *name == '\0' || *type == '\0') return false;
  // "#123" would ask for an integer identifier; our resources all have names.
  if (*name == '#' || *type == '#') return false;
  HMODULE module = OwnModule();
  if (module == nullptr) return false;
  HRSRC info = FindResourceA(module, name, ResourceType(type));
  if (info == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, info);
  if (loaded == nullptr) return false;
  const DWORD size = SizeofResource(module, info);
  const void* data = LockResource(loaded);
  if (data == nullptr && size != 0) return false;
  out.Data = static_cast<const unsigned char*>(data);
  out.Size = size;
  return true;
}

}  // namespace korvast::platform

// The font table on Windows: the system's, through the single-byte calls,
// with a posted WM_FONTCHANGE; temporary files from GetTempFileNameA.
#include "platform/font_table.h"

#include <windows.h>

namespace korvast::platform {

bool CreateTemporaryFile(const char* prefix, std::string& path) {
  char folder[MAX_PATH + 1] = {};
  if (GetTempPathA(MAX_PATH, folder) == 0) return false;
  char name[MAX_PATH + 1] = {};
  if (GetTempFileNameA(folder, prefix, 0, name) == 0) return false;
  path = name;
  return true;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
  // Create mode: read and write, no sharing, whatever was there replaced.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, data, DWORD(size), &written, nullptr);
  CloseHandle(file);
  return ok && written == DWORD(size);
}

bool FileExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DeleteFileAt(const std::string& path) { return !path.empty() && DeleteFileA(path.c_str()) != 0; }

void AddFontFile(const std::string& path) { AddFontResourceA(path.c_str()); }

void RemoveFontFile(const std::string& path) { RemoveFontResourceA(path.c_str()); }

void BroadcastFontChange() { PostMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0); }

}  // namespace korvast::platform

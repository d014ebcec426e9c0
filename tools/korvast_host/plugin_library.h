// Loads a plug-in binary and looks up its exported entry, the way a host does.
// One implementation per operating system (posix: dlopen, win32: LoadLibraryA),
// chosen by CMake, so nothing above this interface knows which OS it runs on.
#pragma once

#include <string>

namespace korvast::host {

class TPluginLibrary {
 public:
  TPluginLibrary() = default;
  ~TPluginLibrary();
  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;

  // Loads the file; on failure returns false and leaves the reason in Error().
  bool Open(const std::string& path);
  // The address of an exported function of this very library, or null. A name
  // that only resolves in another module (the host's own `main`, say) is null.
  void* FindSymbol(const char* name) const;
  // Drops this handle; the OS unloads the file when no other handle holds it.
  void Close();

  bool IsOpen() const { return FHandle != nullptr; }
  const std::string& Error() const { return FError; }

 private:
  void* FHandle = nullptr;
  std::string FError;
};

}  // namespace korvast::host

// TPluginLibrary for Linux: dlopen/dlsym, as Linux VST hosts load plug-ins.
#include "plugin_library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace korvast::host {

TPluginLibrary::~TPluginLibrary() { Close(); }

bool TPluginLibrary::Open(const std::string& path) {
  Close();
  FError.clear();
  // RTLD_LOCAL keeps each plug-in's symbols to itself, so several plug-ins
  // (or the same one twice) never resolve against each other; RTLD_NOW
  // reports a missing symbol here rather than as a crash in mid-render.
  FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (FHandle == nullptr) {
    const char* reason = dlerror();
    FError = reason != nullptr ? reason : "dlopen failed";
    return false;
  }
  return true;
}

void* TPluginLibrary::FindSymbol(const char* name) const {
  if (FHandle == nullptr) return nullptr;
  dlerror();
  void* symbol = dlsym(FHandle, name);
  if (symbol == nullptr) return nullptr;
  // dlsym also searches the library's dependencies; an entry found there
  // (a "main" of some other object) is not this plug-in's and must not be called.
  link_map* map = nullptr;
  Dl_info info{};
  if (dlinfo(FHandle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && dladdr(symbol, &info) != 0 &&
      info.dli_fname != nullptr && map->l_name != nullptr && std::strcmp(info.dli_fname, map->l_name) != 0) {
    return nullptr;
  }
  return symbol;
}

void TPluginLibrary::Close() {
  if (FHandle != nullptr) {
    dlclose(FHandle);
    FHandle = nullptr;
  }
}

}  // namespace korvast::host

// The font table on Linux: fontconfig's application fonts of this process,
// and temporary files from mkstemp.
#include "platform/font_table.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace korvast::platform {

bool CreateTemporaryFile(const char* prefix, std::string& path) {
  const char* folder = std::getenv("TMPDIR");
  std::string name = (folder != nullptr && *folder != '\0') ? folder : "/tmp";
  if (name.back() != '/') name += '/';
  name += prefix;
  name += "XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) return false;
  close(fd);
  path = buffer.data();
  return true;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const ssize_t written = write(fd, data, size);
  const bool closed = close(fd) == 0;
  return written >= 0 && size_t(written) == size && closed;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool DeleteFileAt(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }

void AddFontFile(const std::string& path) {
  if (path.empty()) return;
  FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str()));
}

// fontconfig can only forget all application fonts at once; the others (the
// host's, another plug-in's) are added back so only ours is gone.
void RemoveFontFile(const std::string& path) {
  if (path.empty()) return;
  FcConfig* config = FcConfigGetCurrent();
  if (config == nullptr) return;
  FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
  if (fonts == nullptr) return;
  std::vector<std::string> others;
  bool ours = false;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
    const std::string name(reinterpret_cast<const char*>(file));
    if (name == path) {
      ours = true;
    } else if (others.empty() || others.back() != name) {  // a file with several faces is listed once per face
      others.push_back(name);
    }
  }
  if (!ours) return;
  FcConfigAppFontClear(config);
  for (const std::string& other : others) {
    FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(other.c_str()));
  }
}

void BroadcastFontChange() {}

}  // namespace korvast::platform

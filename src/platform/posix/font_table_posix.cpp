// The font table on Linux: temporary files from mkstemp; no system font
// table is touched.
#include "platform/font_table.h"

#include <fcntl.h>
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

// The editor draws its texts from the font resource's own bytes and never
// asks fontconfig for the face; and fontconfig can only forget all of a
// process's application fonts at once, the host's and other plug-ins'
// with ours. So the host's fontconfig state is left alone.
void AddFontFile(const std::string&) {}
void RemoveFontFile(const std::string&) {}

void BroadcastFontChange() {}

}  // namespace korvast::platform

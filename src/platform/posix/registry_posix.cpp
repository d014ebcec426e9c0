// The registry on Linux: a small file store under the user's configuration
// folder standing in for HKEY_LOCAL_MACHINE\Software.
//
// Key "Software\A\B" is the folder <config>/A/B, and its values are the file
// <config>/A/B/registry (format: registry_store.h). <config> is
// $KORVAST_CONFIG_DIR when set (tests), else $XDG_CONFIG_HOME, else
// ~/.config. Linux has no machine-wide place a plug-in may write to, so the
// "local machine" here is the user's. Key names match without regard to case,
// as on Windows: an existing folder of another spelling is the same key.
//
// A key's values are read when it is opened; writes collect in memory and are
// stored when the key is closed. Storing takes the folder's lock, reads the
// file again, applies this object's writes to what is there now (so objects
// that had the key open at once keep each other's values, as on Windows), and
// writes the result into a temporary file in the same folder, which is synced
// and then renamed over the old one: a crash or a full disk leaves the old
// file or the new one, never a part.
#include "platform/registry.h"

#include "platform/posix/registry_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace korvast::platform {

namespace {

constexpr char kValuesFileName[] = "registry";
constexpr char kTemporaryFilePattern[] = ".registry-XXXXXX";
// A store file is a few hundred bytes; anything far larger is not ours.
constexpr off_t kMaxStoreBytes = 1 << 20;
constexpr mode_t kFolderMode = 0700;

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

bool IsFolder(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat info{};
  return lstat(path.c_str(), &info) == 0;
}

std::optional<std::string> ConfigFolder() {
  const char* own = std::getenv("KORVAST_CONFIG_DIR");
  if (own != nullptr && *own != '\0') return std::string(own);
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
  return std::nullopt;
}

// The key path's parts below "Software", or nothing for a path this store
// cannot hold. Parts that could not be a folder of their own, or could be
// taken for the values file or a temporary file, are refused.
std::optional<std::vector<std::string>> KeyParts(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = (!path.empty() && path[0] == '\\') ? 1 : 0;
  for (;;) {
    const size_t end = path.find('\\', start);
    parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!EqualsIgnoringCase(parts.front(), "Software")) return std::nullopt;
  parts.erase(parts.begin());
  for (const std::string& part : parts) {
    if (part.empty() || part[0] == '.' || EqualsIgnoringCase(part, kValuesFileName)) return std::nullopt;
    for (const char c : part) {
      if (c == '/' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    }
  }
  return parts;
}

// Creates `path` and any missing folder above it.
bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsFolder(path);
}

// The name of the sub-folder of `folder` that is the key `part`: the exact
// spelling if there is one, else the first of the spellings that differ only
// in case (in byte order, so the choice does not depend on the file system).
std::optional<std::string> FindSubkey(const std::string& folder, const std::string& part) {
  if (IsFolder(folder + "/" + part)) return part;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!EqualsIgnoringCase(name, part) || !IsFolder(folder + "/" + name)) continue;
    if (!best || name < *best) best = name;
  }
  closedir(dir);
  return best;
}

// Reads the whole values file; an absent file is an empty key.
bool ReadValuesFile(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return false;
    out.clear();
    return true;
  }
  struct stat info{};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxStoreBytes) {
    close(fd);
    errno = EINVAL;  // not a store file of ours
    return false;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || static_cast<off_t>(text.size()) + got > kMaxStoreBytes) {
      const int error = got < 0 ? errno : EINVAL;
      close(fd);
      errno = error;
      return false;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  out = std::move(text);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  const char* pos = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t written = write(fd, pos, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    pos += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

[[noreturn]] void RaiseStoreFailure(const std::string& keyPath, const std::string& step, const std::string& folder,
                                    int error) {
  throw ERegistryException("Failed to store registry key '" + keyPath + "' (" + step + " " + folder +
                           "): " + ErrorText(error));
}

// Holds flock() on a folder while it lives; flock works on directories and is
// released however the holder ends, also by a crash.
class TFolderLock {
 public:
  explicit TFolderLock(const std::string& folder) : FFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (FFd < 0) return;
    while (flock(FFd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(FFd);
        FFd = -1;
        return;
      }
    }
  }
  ~TFolderLock() {
    if (FFd >= 0) close(FFd);
  }
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  bool Held() const { return FFd >= 0; }
  // Makes a rename in the folder durable.
  void SyncFolder() const {
    if (FFd >= 0) fsync(FFd);
  }

 private:
  int FFd;
};

// Replaces the values file of `folder` with `text`, all or nothing.
void ReplaceValuesFile(const std::string& folder, const std::string& keyPath, const std::string& text) {
  std::string temporary = folder + "/" + kTemporaryFilePattern;
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) RaiseStoreFailure(keyPath, "creating a file in", folder, errno);
  temporary.assign(name.data());
  const auto failAndRemove = [&](const char* step, int error) {
    unlink(temporary.c_str());
    RaiseStoreFailure(keyPath, step, folder, error);
  };
  if (!WriteAll(fd, text)) {
    const int error = errno;
    close(fd);
    failAndRemove("writing in", error);
  }
  if (fsync(fd) != 0) {
    const int error = errno;
    close(fd);
    failAndRemove("syncing in", error);
  }
  if (close(fd) != 0) failAndRemove("closing a file in", errno);
  const std::string target = folder + "/" + kValuesFileName;
  if (rename(temporary.c_str(), target.c_str()) != 0) failAndRemove("replacing the values file in", errno);
}

// Applies `changes` to the key's values as stored now.
void StoreChanges(const std::string& folder, const std::string& keyPath, const store::TStoreValues& changes) {
  const TFolderLock lock(folder);
  if (!lock.Held()) RaiseStoreFailure(keyPath, "locking", folder, errno);
  std::string text;
  if (!ReadValuesFile(folder + "/" + kValuesFileName, text)) {
    RaiseStoreFailure(keyPath, "reading the values file in", folder, errno);
  }
  store::TStoreValues values = store::ParseStore(text.data(), text.size());
  for (const store::TStoreValue& change : changes.Values()) values.Set(change);
  ReplaceValuesFile(folder, keyPath, store::FormatStore(values));
  lock.SyncFolder();
}

}  // namespace

struct TRegistry::TImpl {
  bool FOpen = false;
  std::string FKeyPath;
  std::string FFolder;
  store::TStoreValues FValues;   // as read at the open, with this object's writes
  store::TStoreValues FChanges;  // this object's writes, stored at the close
};

TRegistry::TRegistry() : FImpl(std::make_unique<TImpl>()) {}

TRegistry::~TRegistry() {
  try {
    CloseKey();
  } catch (...) {
    // A destructor must not throw; CloseKey is the way to learn of a failure.
  }
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
  CloseKey();
  const std::optional<std::vector<std::string>> parts = KeyParts(path);
  const std::optional<std::string> config = ConfigFolder();
  if (!parts || !config) return false;
  std::string folder = *config;
  if (!IsFolder(folder)) {
    if (!canCreate || PathExists(folder) || !MakeFolders(folder)) return false;
  }
  for (const std::string& part : *parts) {
    std::optional<std::string> existing = FindSubkey(folder, part);
    if (!existing) {
      const std::string created = folder + "/" + part;
      if (!canCreate || PathExists(created)) return false;
      if (mkdir(created.c_str(), kFolderMode) != 0 && !(errno == EEXIST && IsFolder(created))) return false;
      existing = part;
    }
    folder += "/" + *existing;
  }
  // Full access, as on Windows: a key this user may not change does not open.
  if (access(folder.c_str(), R_OK | W_OK | X_OK) != 0) return false;
  std::string text;
  if (!ReadValuesFile(folder + "/" + kValuesFileName, text)) return false;
  FImpl->FValues = store::ParseStore(text.data(), text.size());
  FImpl->FKeyPath = path;
  FImpl->FFolder = std::move(folder);
  FImpl->FChanges = store::TStoreValues();
  FImpl->FOpen = true;
  return true;
}

bool TRegistry::ValueExists(const std::string& name) const {
  return FImpl->FOpen && FImpl->FValues.Find(name) != nullptr;
}

int32_t TRegistry::ReadInteger(const std::string& name) const {
  if (!FImpl->FOpen) throw ERegistryException("No registry key is open to read '" + name + "'");
  const store::TStoreValue* value = FImpl->FValues.Find(name);
  if (value == nullptr) throw ERegistryException("Registry value '" + name + "' does not exist");
  uint32_t number = 0;
  if (!store::DecodeDword(*value, number)) throw ERegistryException("Invalid data type for '" + name + "'");
  return static_cast<int32_t>(number);
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
  if (!FImpl->FOpen) throw ERegistryException("No registry key is open to write '" + name + "'");
  const store::TStoreValue stored{name, store::kTypeDword, store::DwordData(static_cast<uint32_t>(value))};
  FImpl->FValues.Set(stored);
  FImpl->FChanges.Set(stored);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  if (!FImpl->FOpen) throw ERegistryException("No registry key is open to write '" + name + "'");
  const store::TStoreValue stored{name, store::kTypeString, value};
  FImpl->FValues.Set(stored);
  FImpl->FChanges.Set(stored);
}

void TRegistry::CloseKey() {
  if (!FImpl->FOpen) return;
  TImpl closing = std::move(*FImpl);
  *FImpl = TImpl{};
  if (!closing.FChanges.Values().empty()) StoreChanges(closing.FFolder, closing.FKeyPath, closing.FChanges);
}

}  // namespace korvast::platform

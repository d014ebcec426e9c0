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
// stored when the key is closed: the file is read again, this object's writes
// are applied to what is there now (so objects that had the key open one
// after the other keep each other's values), and the result goes into a
// temporary file in the same folder that is synced and renamed over the old
// one. A crash or a full disk leaves the old file or the new one, never a
// part; of two objects storing at the same moment, the later rename wins.
#include "platform/registry.h"

#include "platform/posix/registry_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

bool IsFolder(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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
  for (size_t end; (end = path.find('\\', start)) != std::string::npos; start = end + 1) {
    parts.push_back(path.substr(start, end - start));
  }
  parts.push_back(path.substr(start));
  if (!store::EqualsIgnoringAsciiCase(parts.front(), "Software")) return std::nullopt;
  parts.erase(parts.begin());
  for (const std::string& part : parts) {
    if (part.empty() || part[0] == '.' || store::EqualsIgnoringAsciiCase(part, kValuesFileName)) return std::nullopt;
    for (const char c : part) {
      if (c == '/' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    }
  }
  return parts;
}

// The sub-folder of `folder` that is the key `part`: the exact spelling if
// there is one, else the first spelling that differs only in case (in byte
// order, so the choice does not depend on the file system).
std::optional<std::string> FindSubkey(const std::string& folder, const std::string& part) {
  if (IsFolder(folder + "/" + part)) return part;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (store::EqualsIgnoringAsciiCase(name, part) && IsFolder(folder + "/" + name) && (!best || name < *best)) best = name;
  }
  closedir(dir);
  return best;
}

// Makes the folder `path` (and, for the configuration folder, the folders
// above it) unless something else is in its place.
bool MakeFolder(const std::string& path, bool withParents) {
  for (size_t slash = withParents ? path.find('/', 1) : std::string::npos;; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return IsFolder(path);
  }
}

// Reads the whole values file; an absent file is an empty key.
bool ReadValuesFile(const std::string& path, std::string& out) {
  out.clear();
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (file == nullptr) return errno == ENOENT;
  struct stat info{};
  bool ok = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxStoreBytes;
  char buffer[4096];
  for (size_t got; ok && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    out.append(buffer, got);
    ok = static_cast<off_t>(out.size()) <= kMaxStoreBytes;
  }
  ok = ok && !std::ferror(file);
  std::fclose(file);
  if (!ok) errno = EINVAL;  // not a store file of ours
  return ok;
}

[[noreturn]] void RaiseStoreFailure(const std::string& keyPath, const char* step, const std::string& folder,
                                    int error) {
  throw ERegistryException("Failed to store registry key '" + keyPath + "' (" + step + " " + folder +
                           "): " + std::strerror(error));
}

// Replaces the values file of `folder` with `text`, all or nothing.
void ReplaceValuesFile(const std::string& folder, const std::string& keyPath, const std::string& text) {
  std::string temporary = folder + "/" + kTemporaryFilePattern;
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) RaiseStoreFailure(keyPath, "creating a file in", folder, errno);
  const char* step = nullptr;
  for (size_t done = 0; step == nullptr && done < text.size();) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written > 0) done += static_cast<size_t>(written);
    if (written == 0) errno = ENOSPC;
    if (written <= 0 && errno != EINTR) step = "writing in";
  }
  if (step == nullptr && fsync(fd) != 0) step = "syncing in";
  int error = errno;
  if (close(fd) != 0 && step == nullptr) {
    step = "closing a file in";
    error = errno;
  }
  if (step == nullptr && rename(temporary.c_str(), (folder + "/" + kValuesFileName).c_str()) != 0) {
    step = "replacing the values file in";
    error = errno;
  }
  if (step == nullptr) return;
  unlink(temporary.c_str());
  RaiseStoreFailure(keyPath, step, folder, error);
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
  if (!IsFolder(folder) && !(canCreate && MakeFolder(folder, true))) return false;
  for (const std::string& part : *parts) {
    const std::optional<std::string> existing = FindSubkey(folder, part);
    folder += "/" + existing.value_or(part);
    if (!existing && !(canCreate && MakeFolder(folder, false))) return false;
  }
  // Full access, as on Windows: a key this user may not change does not open.
  std::string text;
  if (access(folder.c_str(), R_OK | W_OK | X_OK) != 0 || !ReadValuesFile(folder + "/" + kValuesFileName, text)) {
    return false;
  }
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
  const TImpl closing = std::exchange(*FImpl, TImpl{});
  if (closing.FChanges.Values().empty()) return;
  std::string text;
  if (!ReadValuesFile(closing.FFolder + "/" + kValuesFileName, text)) {
    RaiseStoreFailure(closing.FKeyPath, "reading the values file in", closing.FFolder, errno);
  }
  store::TStoreValues values = store::ParseStore(text.data(), text.size());
  for (const store::TStoreValue& change : closing.FChanges.Values()) values.Set(change);
  ReplaceValuesFile(closing.FFolder, closing.FKeyPath, store::FormatStore(values));
}

}  // namespace korvast::platform

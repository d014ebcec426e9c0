// Settings kept between sessions in the system's registry (the MIDI controller
// bindings). On Windows this is the real registry under HKEY_LOCAL_MACHINE; on
// Linux a small file store under the user's configuration folder with the same
// key paths, value names and value types (see posix/registry_posix.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace korvast::platform {

// Raised by a read of a missing value or of a value of another type, and by a
// write that fails. The message names the value.
class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Access to one key at a time below HKEY_LOCAL_MACHINE, opened for full access
// (reading and writing). An object belongs to one thread at a time; separate
// objects may be used on separate threads. Several objects, also in several
// processes, may have the same key open: a value is stored when it is written
// (Windows) or when the key is closed (Linux), and the last to store a value
// decides it; values that one object did not write are left as they are
// (on Linux, of two objects storing at the very same moment the later one's
// key wins whole; the plug-in always stores all its values together).
class TRegistry {
 public:
  TRegistry();
  // Closes the key. On Linux this stores pending writes; a failure to store
  // them is swallowed here, so call CloseKey to learn of it.
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // Opens the key at `path` ("Software\\QuorrenTamblin\\Korvast"; relative to
  // HKEY_LOCAL_MACHINE, a leading backslash allowed), closing any key open
  // before. With `canCreate` the key and any missing key on its path are
  // created. Answers whether the key is now open: false when it is missing and
  // may not be created, when the rights are not granted, or when the path is
  // not a valid key path. Key and value names match without regard to case.
  bool OpenKey(const std::string& path, bool canCreate);

  // Whether the open key holds a value of this name (of any type); false when
  // no key is open.
  bool ValueExists(const std::string& name) const;

  // The value `name` of the open key; raises ERegistryException unless it
  // exists and is a DWORD (4294967295 reads as -1).
  int32_t ReadInteger(const std::string& name) const;

  // Stores `value` as the DWORD `name` (-1 as 4294967295), replacing a value of
  // that name of any type. Raises ERegistryException when no key is open or the
  // write fails.
  void WriteInteger(const std::string& name, int32_t value);

  // Stores `value` as the string value `name` (REG_SZ). Raises as WriteInteger.
  void WriteString(const std::string& name, const std::string& value);

  // Closes the open key; harmless when none is open. On Linux the writes made
  // since the key was opened are stored here, all at once (the stored key is
  // replaced whole, never left half-written); a failure raises
  // ERegistryException and leaves the stored key as it was. The key is closed
  // either way.
  void CloseKey();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace korvast::platform

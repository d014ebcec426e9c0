// What the font installer tests need of the OS: where temporary files go,
// and whether a font file is registered. One file per OS.
#pragma once

#include <string>

namespace korvast::testing {

// The folder the system gives for temporary files ($TMPDIR; TMP and TEMP).
std::string TemporaryFolder();
// Sets it for this process ("" unsets it).
void SetTemporaryFolder(const std::string& folder);
// Linux: among fontconfig's application fonts of this process (always
// known). Windows: in the system's font table, checked by taking it out and
// putting it back; wine's RemoveFontResourceA answers 0 for every file, so
// there a 0 answer leaves it unknown.
enum class TRegistration { rgRegistered, rgNotRegistered, rgUnknown };
TRegistration FontFileRegistration(const std::string& path);
// Whether a load registers the file with the system's fonts: on Windows it
// does; on Linux the editor draws from the font's bytes and registers nothing.
bool LoadRegistersTheFont();

}  // namespace korvast::testing

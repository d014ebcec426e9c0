// The system's font table and the temporary file a font is registered from.
// Windows: the real font table (AddFontResourceA) and a temporary file made
// by GetTempFileNameA. Linux: a file made by mkstemp; the editor draws from
// the font's bytes, so no font table is touched there. Every operation fails quietly: it answers false or does
// nothing, and never throws.
//
// Threads: the thread that loads or unloads the library.
#pragma once

#include <cstddef>
#include <string>

namespace korvast::platform {

// Makes a new, empty file in the temporary folder whose name starts with
// prefix, and answers its full path. Windows: GetTempPathA, then
// GetTempFileNameA with unique number 0. Linux: $TMPDIR (else /tmp) and
// mkstemp. False (path untouched) when the folder or the name cannot be had.
bool CreateTemporaryFile(const char* prefix, std::string& path);
// Replaces the file's contents with size bytes, written in one piece; false
// if the file cannot be opened or not every byte is written.
bool WriteWholeFile(const std::string& path, const void* data, size_t size);
bool FileExists(const std::string& path);
bool DeleteFileAt(const std::string& path);

// Adds the font file to the fonts on offer (Windows: to the whole system;
// Linux: nothing) and takes it out again.
void AddFontFile(const std::string& path);
void RemoveFontFile(const std::string& path);
// Tells the other programs' windows that the font table changed (posted, not
// sent: waits for nobody). Nothing to tell on Linux.
void BroadcastFontChange();

}  // namespace korvast::platform

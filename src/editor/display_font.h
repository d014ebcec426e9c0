// The display-font installer: at library load the font resource is written to
// a new temporary file and registered with the system's fonts (Windows) or
// with fontconfig for this process (Linux); at unload it is taken out again
// and the file deleted. Every failure is silent: the editor draws its texts
// from the resource's bytes either way.
//
// Threads: the thread that loads or unloads the library, once each per load.
#pragma once

namespace korvast {

void InstallDisplayFont();
void RemoveDisplayFont();
// The temporary file's path: empty until the install made the file, kept
// until unload (also after the file is gone). For tests.
const char* DisplayFontFileName();

}  // namespace korvast

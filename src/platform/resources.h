// Read-only data carried inside the plug-in's own binary: the factory bank,
// the skin images and the display font.
#pragma once

#include <cstddef>

namespace korvast::platform {

// A resource's bytes. They live in the binary's image and stay valid, unchanged,
// for as long as the binary is loaded; nobody frees them.
struct TResourceData {
  const unsigned char* Data = nullptr;
  size_t Size = 0;
};

// Finds the resource `name` of type `type` ("RCDATA", "TTFFONT", "PNG", ...) in
// the image of the binary this code is linked into (the plug-in, not the host
// that loaded it). Names and types match without regard to ASCII case, so
// "ZelmBank" finds ZELMBANK. Answers false, leaving `out` alone, when there is
// no such resource or either string is null or empty.
// Any thread; takes no lock and allocates nothing.
//
// Note for Windows sources: <windows.h> defines FindResource as a macro; a file
// that includes both must #undef it before calling this function.
bool FindResource(const char* name, const char* type, TResourceData& out);

}  // namespace korvast::platform

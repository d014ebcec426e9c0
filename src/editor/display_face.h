// The editor's display face: the TrueType font the plug-in carries as its
// ZELMFONT resource (DSEG14 Classic from Debian's fonts-dseg), asked for by
// its family name. The text renderer draws from the resource's bytes, so the
// editor's texts look the same whether or not the font installer could
// register the file with the system.
#pragma once

#include <memory>
#include <string>

#include "gfx/font32.h"

namespace korvast {

// The face the readout and the name editor ask for: the embedded font's own
// family name.
extern const char* const kDisplayFaceName;
// Name and type of the font resource.
extern const char* const kDisplayFontResource;
extern const char* const kDisplayFontType;

// The family name (name table entry 1) of a TrueType font in memory, "" when
// it has none that can be read.
std::string FontFamilyName(const void* data, size_t size);

// The face of that family at the given size in points, made from the font
// resource (through the editor's resource lookup); nullptr when the resource
// is missing, damaged or of another family. Editor thread.
std::shared_ptr<TFont32> LoadDisplayFace(const std::string& faceName, double points);
// The same from any font resource of type kDisplayFontType.
std::shared_ptr<TFont32> LoadFontResource(const char* resourceName, const std::string& faceName, double points);

}  // namespace korvast

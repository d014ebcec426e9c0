// The names the module's programs carry from construction until the factory
// bank is loaded.
#pragma once

#include <cstdint>

namespace korvast {

extern const char* const kInitialProgramNames[45];

}  // namespace korvast

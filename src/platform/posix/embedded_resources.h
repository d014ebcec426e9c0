// The layout of resources linked into an ELF binary, shared by the tables that
// tools/resource_embedder writes and by the lookup in resources_posix.cpp.
//
// Each generated table is one group of resources. A group announces itself by
// placing a pointer to its descriptor in the linker section named below; the
// linker gathers the pointers of every group in the binary into one array and
// marks its bounds with __start_/__stop_ symbols. So a binary may carry any
// number of groups (the plug-in's own, a test's), no code has to register
// them at start-up, and a lookup made during static initialisation works.
#pragma once

#include <cstddef>

// Must stay a valid C identifier: only then does the linker define the bounds.
#define KORVAST_EMBEDDED_RESOURCE_SECTION korvast_embedded_resources

namespace korvast::platform::embedded {

struct TEmbeddedResource {
  const char* Name;  // upper case, NUL-terminated
  const char* Type;  // upper case, NUL-terminated
  const unsigned char* Data;
  size_t Size;
};

struct TEmbeddedGroup {
  const TEmbeddedResource* Entries;
  size_t Count;
};

}  // namespace korvast::platform::embedded

#define KORVAST_EMBEDDED_STRINGIFY2(x) #x
#define KORVAST_EMBEDDED_STRINGIFY(x) KORVAST_EMBEDDED_STRINGIFY2(x)

// Puts a pointer to `group` (a TEmbeddedGroup with static storage) into the
// section. Only pointers go there: they have one size and alignment, so the
// section is a gap-free array of them.
#define KORVAST_EMBEDDED_RESOURCE_GROUP(group)                                          \
  __attribute__((used, section(KORVAST_EMBEDDED_STRINGIFY(KORVAST_EMBEDDED_RESOURCE_SECTION)))) \
  const ::korvast::platform::embedded::TEmbeddedGroup* const group##Link = &group

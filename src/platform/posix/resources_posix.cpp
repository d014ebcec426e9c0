// Resource lookup on Linux: walks the resource groups linked into this binary
// (see embedded_resources.h).
#include "platform/resources.h"

#include "platform/posix/embedded_resources.h"

namespace {

using korvast::platform::embedded::TEmbeddedGroup;
using korvast::platform::embedded::TEmbeddedResource;

}  // namespace

// The linker defines these bounds of the section for every binary that has the
// section. They are hidden so that a lookup in the plug-in never sees the
// host's groups (or the other way round), and weak so that a binary without
// any resources links and simply finds nothing.
#define KORVAST_SECTION_BOUND2(prefix, section) prefix##section
#define KORVAST_SECTION_BOUND(prefix, section) KORVAST_SECTION_BOUND2(prefix, section)
extern "C" {
extern const TEmbeddedGroup* const KORVAST_SECTION_BOUND(__start_, KORVAST_EMBEDDED_RESOURCE_SECTION)[]
    __attribute__((weak, visibility("hidden")));
extern const TEmbeddedGroup* const KORVAST_SECTION_BOUND(__stop_, KORVAST_EMBEDDED_RESOURCE_SECTION)[]
    __attribute__((weak, visibility("hidden")));
}

namespace korvast::platform {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The stored strings are upper case already; only the query needs folding.
bool EqualsUpper(const char* query, const char* stored) {
  for (; *query != '\0' && *stored != '\0'; ++query, ++stored) {
    if (UpperAscii(*query) != *stored) return false;
  }
  return *query == *stored;
}

}  // namespace

bool FindResource(const char* name, const char* type, TResourceData& out) {
  if (name == nullptr || type == nullptr || *name == '\0' || *type == '\0') return false;
  const TEmbeddedGroup* const* first = KORVAST_SECTION_BOUND(__start_, KORVAST_EMBEDDED_RESOURCE_SECTION);
  const TEmbeddedGroup* const* last = KORVAST_SECTION_BOUND(__stop_, KORVAST_EMBEDDED_RESOURCE_SECTION);
  if (first == nullptr || last == nullptr) return false;
  for (const TEmbeddedGroup* const* group = first; group != last; ++group) {
    for (size_t i = 0; i < (*group)->Count; ++i) {
      const TEmbeddedResource& entry = (*group)->Entries[i];
      if (EqualsUpper(name, entry.Name) && EqualsUpper(type, entry.Type)) {
        out.Data = entry.Data;
        out.Size = entry.Size;
        return true;
      }
    }
  }
  return false;
}

}  // namespace korvast::platform

// Windows: the bindings live in the real registry, shared by every test of
// the run, so each test starts by deleting the key.
#include <windows.h>

#include "bindings_store.h"

namespace korvast::testing {

void ResetBindingsStore() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\QuorrenTamblin\\Korvast"); }

bool MakeBindingsStoreUnwritable() { return false; }

void CleanBindingsStore() { ResetBindingsStore(); }

}  // namespace korvast::testing

// The module tests' control over where the MIDI bindings are stored, one
// implementation per OS: a fresh, empty store for each test, and a store that
// refuses every write.
#pragma once

namespace korvast::testing {

// Starts the test with no bindings key at all.
void ResetBindingsStore();
// Makes every later save fail; false where the platform cannot (the real
// registry, written by an administrator, cannot be refused from a test).
bool MakeBindingsStoreUnwritable();
// Removes what ResetBindingsStore made.
void CleanBindingsStore();

}  // namespace korvast::testing

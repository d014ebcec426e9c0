// libFuzzer target for the Linux settings store's parser: any bytes must parse
// without a crash or an out-of-bounds read (run under AddressSanitizer), and
// what the writer makes of the result must read back to the same values.
#include "platform/posix/registry_store.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvast::platform::store;
  // A copy of exactly `size` bytes, so that reading past the end is caught.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const TStoreValues values = ParseStore(input.data(), input.size());
  const std::string text = FormatStore(values);
  const TStoreValues again = ParseStore(text.data(), text.size());
  if (!(again.Values() == values.Values())) __builtin_trap();
  if (FormatStore(again) != text) __builtin_trap();
  return 0;
}

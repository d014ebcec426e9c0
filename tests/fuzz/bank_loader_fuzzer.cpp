// Fuzzes the factory bank loader: any bytes as the bank image must load
// without crashing or reading outside the image, and leave every program
// name within its 50 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "module/korvast_data_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static korvast::TKorvastDataModule* module = new korvast::TKorvastDataModule();
  // An exact-size copy, so that any read past the image is caught.
  std::vector<unsigned char> image(data, data + size);
  module->LoadFactoryBankImage(image.empty() ? nullptr : image.data(), image.size());
  for (int32_t i = 0; i < module->numPrograms(); ++i) {
    if (module->Programs(i).DisplayName().size() > 50) std::abort();
  }
  return 0;
}

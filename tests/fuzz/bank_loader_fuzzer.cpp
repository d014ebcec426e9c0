// Fuzzes the factory bank loader: any bytes as the bank image must load
// without crashing or reading outside the image, leave every program name
// within its 50 characters, and whatever values the image holds (NaN,
// infinities, anything out of range) leave every filter's coefficients and
// the output gains finite.
#include <cmath>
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
  for (const korvast::TChannelChain& channel : module->FChannels) {
    if (!std::isfinite(channel.TargetGain.load())) std::abort();
    for (const auto& filter : channel.Filters) {
      for (float coefficient : filter->TargetCoefficients()) {
        if (!std::isfinite(coefficient)) std::abort();
      }
    }
  }
  return 0;
}

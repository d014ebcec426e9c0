// Which chain kernel the plug-in uses.
#include <cstdlib>
#include <cstring>

#include "module/chain_kernel.h"

namespace korvast {
namespace {

const TChainKernel* ChoosePreferred() {
  const char* wanted = std::getenv("KORVAST_CHAIN_KERNEL");
  if (wanted != nullptr) {
    if (std::strcmp(wanted, "reference") == 0) return nullptr;
    for (int i = 0; i < ChainKernelCount(); ++i) {
      if (std::strcmp(wanted, ChainKernelAt(i).Name) == 0) return &ChainKernelAt(i);
    }
  }
  return &ChainKernelAt(0);
}

// Chosen while the library loads, never on the audio thread.
const TChainKernel* const gPreferred = ChoosePreferred();

}  // namespace

const TChainKernel* PreferredChainKernel() { return gPreferred; }

}  // namespace korvast

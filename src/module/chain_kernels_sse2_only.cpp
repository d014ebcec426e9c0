// The chain kernels of the 32-bit build: SSE2 only. Its eight vector
// registers leave no room for the wider forms to pay.
#include "module/chain_kernel_variants.h"

namespace korvast {

int ChainKernelCount() { return 1; }

const TChainKernel& ChainKernelAt(int) { return kChainKernelSse2; }

}  // namespace korvast

// The chain kernels of the 32-bit build: SSE2, which every processor it runs
// on has, alone.
#include "module/chain_kernel_variants.h"

namespace korvast {

int ChainKernelCount() { return 1; }

const TChainKernel& ChainKernelAt(int) { return kChainKernelSse2; }

}  // namespace korvast

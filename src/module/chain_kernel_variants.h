// The chain kernels, one per instruction set; which of them a build has
// depends on its target (see chain_kernels_*.cpp).
#pragma once

#include "module/chain_kernel.h"

namespace korvast {

extern const TChainKernel kChainKernelSse2;
extern const TChainKernel kChainKernelAvx2;
extern const TChainKernel kChainKernelAvx512;

}  // namespace korvast

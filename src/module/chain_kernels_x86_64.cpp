// The chain kernels of the x86-64 build: the processor is asked once which
// vector extensions it and the operating system support.
#include <cpuid.h>

#include <cstdint>

#include "module/chain_kernel_variants.h"

namespace korvast {
namespace {

// Register state the operating system saves (XCR0): SSE and AVX halves for
// AVX2; the mask registers and the upper zmm halves and registers as well
// for AVX-512.
constexpr uint64_t kAvxState = 0x6;
constexpr uint64_t kAvx512State = 0xE6;

struct TProcessorSupport {
  bool Avx2 = false;
  bool Avx512 = false;
};

TProcessorSupport AskProcessor() {
  TProcessorSupport support;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) {
    return support;
  }
  uint32_t low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  const uint64_t saved = (static_cast<uint64_t>(high) << 32) | low;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return support;
  support.Avx2 = (ebx & bit_AVX2) != 0 && (saved & kAvxState) == kAvxState;
  support.Avx512 = (ebx & bit_AVX512F) != 0 && (ebx & bit_AVX512VL) != 0 && (saved & kAvx512State) == kAvx512State;
  return support;
}

struct TKernelList {
  const TChainKernel* Kernels[3];
  int Count;
};

// Fastest first, as measured by bench/run.sh.
TKernelList Available() {
  const TProcessorSupport support = AskProcessor();
  TKernelList list{};
  if (support.Avx512) list.Kernels[list.Count++] = &kChainKernelAvx512;
  if (support.Avx2) list.Kernels[list.Count++] = &kChainKernelAvx2;
  list.Kernels[list.Count++] = &kChainKernelSse2;
  return list;
}

const TKernelList& Kernels() {
  static const TKernelList list = Available();
  return list;
}

}  // namespace

int ChainKernelCount() { return Kernels().Count; }

const TChainKernel& ChainKernelAt(int index) {
  const TKernelList& list = Kernels();
  return *list.Kernels[index >= 0 && index < list.Count ? index : list.Count - 1];
}

}  // namespace korvast

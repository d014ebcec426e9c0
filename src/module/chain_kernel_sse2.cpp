// The SSE2 chain kernel, the baseline of both targets: each filter's state
// for both channels in the two lanes of one register, the seven filters of a
// step software-pipelined (see chain_kernel_driver.h).
#include "module/chain_kernel_driver.h"
#include "module/chain_kernel_variants.h"

namespace korvast {
namespace {

class TSse2Engine {
 public:
  // Filter k works on frame t - k. (Groups of neighbouring filters on one
  // frame, which need fewer waiting frames, measured no faster, here or in
  // the 32-bit build.)
  static constexpr int32_t Delay(int32_t k) { return k; }
  static constexpr int32_t kBatch = 1;

  explicit TSse2Engine(const TChainLanes& lanes) {
    for (int k = 0; k < kChainLength; ++k) {
      FWaiting[k] = _mm_setzero_pd();
      for (int i = 0; i < kCoefficientCount; ++i) FCoefficients[k][i] = _mm_load_pd(lanes.Coefficients[k][i]);
      FZ1[k] = _mm_load_pd(lanes.States[k][0]);
      FZ2[k] = _mm_load_pd(lanes.States[k][1]);
    }
  }

  void Store(TChainLanes& lanes) const {
    for (int k = 0; k < kChainLength; ++k) {
      _mm_store_pd(lanes.States[k][0], FZ1[k]);
      _mm_store_pd(lanes.States[k][1], FZ2[k]);
    }
  }

  __m128d Step(__m128d input) { return StepFilters(input, ~0u); }

  __m128d StepSome(__m128d input, unsigned busy) { return StepFilters(input, busy); }

 private:
  // From the last filter back, so that each takes its frame before its
  // predecessor hands on the next one. A filter without a frame keeps its
  // states; its successor has none either in the next step.
  __m128d StepFilters(__m128d input, unsigned busy) {
    FWaiting[0] = input;
    __m128d output = _mm_setzero_pd();
#pragma GCC unroll 8
    for (int k = kChainLength - 1; k >= 0; --k) {
      if ((busy & (1u << k)) == 0) continue;
      const __m128d y = Filter(k, FWaiting[k]);
      if (k + 1 < kChainLength) {
        FWaiting[k + 1] = y;
      } else {
        output = y;
      }
    }
    return output;
  }

  // The sample step of TIIRFilter::ProcessSample, operation for operation.
  __m128d Filter(int k, __m128d x) {
    const __m128d* c = FCoefficients[k];
    const __m128d y = _mm_add_pd(_mm_mul_pd(x, c[kB0]), FZ1[k]);
    FZ1[k] = _mm_add_pd(_mm_add_pd(_mm_mul_pd(y, c[kA1]), FZ2[k]), _mm_mul_pd(x, c[kB1]));
    FZ2[k] = _mm_add_pd(_mm_mul_pd(y, c[kA2]), _mm_mul_pd(x, c[kB2]));
    return y;
  }

  __m128d FCoefficients[kChainLength][kCoefficientCount];
  __m128d FZ1[kChainLength];
  __m128d FZ2[kChainLength];
  // FWaiting[k]: the frame that filter k takes in the next step.
  __m128d FWaiting[kChainLength];
};

}  // namespace

const TChainKernel kChainKernelSse2 = {"sse2", &RunChains<TSse2Engine, float>, &RunChains<TSse2Engine, double>};

}  // namespace korvast

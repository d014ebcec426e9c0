// Bit-exact agreement between builds: a fixed filter chain and a sweep of
// the deterministic functions, each reduced to a 64-bit checksum that every
// target (Linux x86-64, Windows i686 under wine) must reproduce.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/deterministic_math.h"
#include "filter_test_support.h"

namespace korvast::test {
namespace {

// FNV-1a over the little-endian bytes of each value's bit pattern.
class TChecksum {
 public:
  void Add(uint64_t bits) {
    for (int i = 0; i < 8; ++i) {
      FHash ^= (bits >> (8 * i)) & 0xFF;
      FHash *= 0x100000001B3ull;
    }
  }
  void Add(double x) { Add(DoubleBits(x)); }
  uint64_t Value() const { return FHash; }

 private:
  uint64_t FHash = 0xCBF29CE484222325ull;
};

// A small deterministic generator, so the input is the same everywhere.
class TLcg {
 public:
  uint32_t Next() {
    FState = FState * 1664525u + 1013904223u;
    return FState;
  }
  // Uniform in [-1, 1).
  double NextSigned() { return static_cast<int32_t>(Next()) * (1.0 / 2147483648.0); }

 private:
  uint32_t FState = 2024;
};

// The plug-in's chain (low push, low pull, high push, high attenuation,
// three peaks) set up as the module does, with parameter changes mid-run.
TEST(CrossTarget, FilterChainChecksum) {
  std::vector<TFilterPtr> chain;
  for (int i = 0; i < 2; ++i) chain.emplace_back(new TMorvinLSFilter());
  for (int i = 0; i < 2; ++i) chain.emplace_back(new TMorvinHSFilter());
  for (int i = 0; i < 3; ++i) chain.emplace_back(new TMorvinPeakFilter());
  for (TFilterPtr& f : chain) {
    f->SetFilterValues(20, 0, 1);
    f->SetSampleRate(48000);
  }

  struct TChange {
    int Sample;
    int Position;
    char What;  // 'f' frequency, 'g' gain, 'b' bandwidth
    float Value;
  };
  const TChange changes[] = {
      {0, 0, 'f', 90},      {0, 0, 'g', 6},      {0, 1, 'f', 90},     {0, 1, 'g', -4},
      {0, 2, 'f', 7000},    {0, 2, 'g', 5},      {0, 2, 'b', 0.9f},   {0, 3, 'f', 14000},
      {0, 3, 'g', -8},      {0, 4, 'f', 250},    {0, 4, 'g', 4},      {0, 5, 'f', 1200},
      {0, 5, 'g', -6},      {0, 6, 'f', 3500},   {0, 6, 'g', 7},      {1500, 4, 'g', 12},
      {2500, 0, 'f', 1000}, {2500, 5, 'g', -0.0f}, {4000, 2, 'b', 0.65f}, {5000, 6, 'f', 4800},
      {6200, 1, 'g', -18},  {7500, 3, 'f', 9000}, {8000, 0, 'g', 0},   {9000, 5, 'g', -3},
  };

  TLcg lcg;
  TChecksum checksum;
  size_t next = 0;
  for (int n = 0; n < 10000; ++n) {
    for (; next < std::size(changes) && changes[next].Sample == n; ++next) {
      const TChange& c = changes[next];
      TIIRFilter& f = *chain[c.Position];
      if (c.What == 'f') f.SetFrequency(c.Value);
      if (c.What == 'g') f.SetGain(c.Value);
      if (c.What == 'b') f.SetBandwidth(c.Value);
    }
    double x = 0.5 * lcg.NextSigned() + 0.4 * DetSin(0.0713 * n);
    for (TFilterPtr& f : chain) x = f->ProcessSample(x);
    checksum.Add(x);
  }
  EXPECT_EQ(checksum.Value(), 0x1DA2ADE0410631E7ull) << std::hex << checksum.Value();
}

// The functions over their whole ranges, reduction paths and special values
// included.
TEST(CrossTarget, DeterministicMathChecksum) {
  TLcg lcg;
  TChecksum checksum;
  for (int i = 0; i < 20000; ++i) {
    const double unit = lcg.NextSigned();
    const double wide = unit * DetPow(2.0, static_cast<int>(lcg.Next() % 2100) - 1075.0);
    const double moderate = unit * 800;
    checksum.Add(DetSin(wide));
    checksum.Add(DetCos(wide));
    checksum.Add(DetSin(moderate));
    checksum.Add(DetCos(moderate));
    checksum.Add(DetSinh(moderate));
    checksum.Add(DetExp(moderate));
    checksum.Add(DetLn(wide));
    checksum.Add(DetLog10(wide));
    checksum.Add(DetPow(std::fabs(unit) * 20, moderate * 0.05));
    checksum.Add(DetPow(wide, unit * 3));
  }
  EXPECT_EQ(checksum.Value(), 0xF10EFB8E4EEA756Eull) << std::hex << checksum.Value();
}

}  // namespace
}  // namespace korvast::test

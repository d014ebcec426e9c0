// The contents of the large test resource, shared by its generator and the
// test that checks every byte of it after embedding.
#pragma once

#include <cstddef>

namespace korvast::test {

// A few megabytes and an odd length: big enough to show that embedding stays
// fast, and no multiple of any line or block length the embedder might use.
constexpr size_t kTestBlobSize = 3 * 1024 * 1024 + 17;

// Every byte value appears in the first 256 bytes (including NUL, quote,
// backslash and the hex digits, which an escaping bug would mangle); after that
// a multiplicative hash, so that shifted or dropped bytes do not match.
inline unsigned char TestBlobByte(size_t index) {
  if (index < 256) return static_cast<unsigned char>(index);
  return static_cast<unsigned char>((static_cast<unsigned long long>(index) * 2654435761ull) >> 13);
}

}  // namespace korvast::test

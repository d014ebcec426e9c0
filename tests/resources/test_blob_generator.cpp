// Writes the large test resource (test_blob_pattern.h) to the file it is given.
#include "test_blob_pattern.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output>\n", argv[0]);
    return 2;
  }
  std::vector<unsigned char> bytes(korvast::test::kTestBlobSize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = korvast::test::TestBlobByte(i);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return (std::fclose(out) == 0 && written) ? 0 : 1;
}

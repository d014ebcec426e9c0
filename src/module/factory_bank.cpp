// The factory bank loader: reads the bank resource (a regular VST 2 bank of
// program chunks, big-endian) at fixed offsets into the programs, then
// re-selects the current program so its values reach the filters.
#include <cstring>

#include "module/korvast_data_module.h"
#include "platform/resources.h"
#include "vst/vst_bank_layout.h"

namespace korvast {
namespace {

using vst2::kBankHeaderBytes;
using vst2::kProgramHeaderBytes;

// Reverses the byte order of a 32-bit word in place.
void ReverseLong(unsigned char* word) {
  std::swap(word[0], word[3]);
  std::swap(word[1], word[2]);
}

int32_t ReadCount(unsigned char* buffer, size_t offset) {
  ReverseLong(buffer + offset);
  int32_t count;
  std::memcpy(&count, buffer + offset, sizeof count);
  return count;
}

// A read cursor over the image. A read past the end delivers what is left and
// leaves the rest of the buffer as it was; the loader stops at the end of the
// image instead of loading programs from stale bytes.
class TBankReader {
 public:
  TBankReader(const unsigned char* data, size_t size) : FData(data), FSize(size) {}
  // Copies up to `count` bytes; answers whether all of them were there.
  bool Read(void* buffer, size_t count) {
    const size_t available = FSize - FPosition;
    const size_t taken = count < available ? count : available;
    if (taken > 0) std::memcpy(buffer, FData + FPosition, taken);
    FPosition += taken;
    return taken == count;
  }

 private:
  const unsigned char* FData;
  size_t FSize;
  size_t FPosition = 0;
};

}  // namespace

void TKorvastDataModule::LoadFactoryBank() {
  platform::TResourceData bank;
  if (!platform::FindResource("ZelmBank", "RCDATA", bank)) throw EVstError("Resource ZelmBank not found");
  LoadFactoryBankImage(bank.Data, bank.Size);
}

void TKorvastDataModule::LoadFactoryBankImage(const unsigned char* data, size_t size) {
  TBankReader reader(data, data != nullptr ? size : 0);
  unsigned char header[kBankHeaderBytes] = {};
  bool complete = reader.Read(header, sizeof header);
  const int32_t programCount = ReadCount(header, vst2::kBankProgramCountOffset);
  for (int32_t i = 0; complete && i < programCount; ++i) {
    try {
      unsigned char chunk[kProgramHeaderBytes] = {};
      complete = reader.Read(chunk, sizeof chunk);
      if (!complete) break;
      const int32_t valueCount = ReadCount(chunk, vst2::kProgramValueCountOffset);
      // Reading the values first keeps the position right even when program i
      // does not exist (a bank of more programs than the module has).
      TCustomVstProgram* program = i < numPrograms() ? &Programs(i) : nullptr;
      const char* name = reinterpret_cast<const char*>(chunk + vst2::kProgramNameOffset);
      if (program != nullptr) program->SetDisplayName(std::string(name, strnlen(name, vst2::kProgramNameBytes)));
      for (int32_t j = 0; j < valueCount; ++j) {
        unsigned char word[4] = {};
        complete = reader.Read(word, sizeof word);
        if (!complete) break;
        try {
          ReverseLong(word);
          float value;
          std::memcpy(&value, word, sizeof value);
          const float units = NormalizedToParameter(j, value);
          if (program != nullptr) program->SetValue(j, units);
        } catch (...) {
          // A value beyond the parameters is read and ignored.
        }
      }
    } catch (...) {
      // A failing program is skipped; the next one is read where it starts.
    }
  }
  SetCurrentProgram(CurrentProgram());
}

}  // namespace korvast

// The VST 2 bank file of program chunks as this plug-in's factory bank uses
// it: a 156-byte bank header, then per program a 56-byte chunk header and one
// big-endian single per value. Shared by the bank builder and the loader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvast::vst2 {

constexpr size_t kBankHeaderBytes = 156;
constexpr size_t kBankProgramCountOffset = 24;
constexpr size_t kBankReservedBytes = 128;
constexpr size_t kProgramHeaderBytes = 56;
constexpr size_t kProgramValueCountOffset = 24;
constexpr size_t kProgramNameOffset = 28;
constexpr size_t kProgramNameBytes = 28;
constexpr int32_t kBankFormatVersion = 1;

}  // namespace korvast::vst2

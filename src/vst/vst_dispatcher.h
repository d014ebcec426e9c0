// The VST 2 format glue: the effect record's C entries and the dispatcher's
// translation of opcodes into TVSTModule operations. It keeps no state and
// knows no plug-in; nothing thrown below it crosses the binary interface.
#pragma once

#include <cstdint>

#include "vst/vst2_abi.h"

namespace korvast {

class TVSTModule;

// Points the record's dispatcher, parameter and process entries at the glue
// (construction thread). The entries find their module through the record's
// object field.
void InstallVst2Entries(vst2::TAEffect& effect);

// One dispatcher call on `module`, unguarded: whatever the module throws
// comes out (TVSTModule::Dispatch is the guarded form). Thread: the one the
// opcode belongs to (effProcessEvents the audio thread, the effEdit* calls
// the editor thread, the rest the dispatcher thread).
vst2::TVstIntPtr DispatchVst2Opcode(TVSTModule& module, int32_t opcode, int32_t index, vst2::TVstIntPtr value,
                                    void* ptr, float opt);

}  // namespace korvast

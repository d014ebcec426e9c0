// Host-level test fixture: the built plug-in binary loaded through its entry
// by the test host, exactly as a host loads it (natively, or under wine).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plugin_host.h"

namespace korvast::testing {

inline std::string PluginPath() { return KORVAST_PLUGIN_PATH; }

class TPluginTest : public ::testing::Test {
 protected:
  // Loads a fresh instance; `open` sends effOpen and a sample rate.
  std::unique_ptr<host::TPluginHost> LoadPlugin(bool open = true, float sampleRate = 44100.0f) {
    auto plugin = std::make_unique<host::TPluginHost>();
    const host::TLoadStatus status = plugin->Load(PluginPath());
    EXPECT_EQ(status, host::TLoadStatus::kOk) << plugin->LastError();
    if (status != host::TLoadStatus::kOk) return nullptr;
    plugin->SetSampleRate(sampleRate);
    plugin->SetBlockSize(512);
    if (open) plugin->Open();
    return plugin;
  }
};

}  // namespace korvast::testing

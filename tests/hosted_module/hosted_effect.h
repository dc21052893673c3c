// What every host-level test needs: the path of the module under test and an effect created from it
// through the host library, plus mono audio buffers for block calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plugin_host.h"

// The module given on the command line (--module=PATH) or in VORIX_MODULE.
const std::string& modulePath();

class HostedEffect : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(host.load(modulePath())) << host.error();
    ASSERT_TRUE(host.createEffect()) << host.error();
  }

  PluginHost host;
};

// One input and one output channel, each filled with its own value.
struct MonoBuffers {
  MonoBuffers(int frames, float inputValue, float outputValue)
      : input(static_cast<std::size_t>(frames), inputValue),
        output(static_cast<std::size_t>(frames), outputValue) {}

  bool outputHolds(float expected) const {
    for (float sample : output) {
      if (sample != expected) {
        return false;
      }
    }
    return true;
  }

  // The channel lists a block call takes.
  float** inputs() {
    inputChannels[0] = input.data();
    return inputChannels;
  }
  float** outputs() {
    outputChannels[0] = output.data();
    return outputChannels;
  }

  std::vector<float> input;
  std::vector<float> output;

private:
  float* inputChannels[1] = {};
  float* outputChannels[1] = {};
};

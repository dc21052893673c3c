// The monitor output and the block count as a host sees them, in both call modes.
#include <vector>

#include "tests/hosted_module/signal_playback.h"

namespace {

using MonitorOutput = HostedEffect;

TEST_F(MonitorOutput, TheTableInBothCallModes) {
  struct Case {
    float monitorMute, monitorTrigger;
    bool accumulate;
    std::vector<float> expected; // over an output holding 0.5
  };
  const std::vector<float> input = {0.25f, -3.0f, 3.0f, -0.125f};
  const Case cases[] = {
      {1, 0, false, {0, 0, 0, 0}},
      {1, 1, true, {0.5f, 0.5f, 0.5f, 0.5f}},
      {0, 1, false, {0.25f, -3.0f, 3.0f, -0.125f}},
      {0, 1, true, {0.75f, -2.5f, 3.5f, 0.375f}},
      {0, 0, false, {0.25f, -1.0f, 1.0f, -0.125f}}, // limited to full scale
      {0, 0, true, {0.75f, -0.5f, 1.5f, 0.375f}},
  };
  host.setSampleRate(44100.0f);
  seeTheInput(host);
  host.resume();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.monitorMute << " " << c.monitorTrigger << " " << c.accumulate);
    host.setParameter(kMonitorMute, c.monitorMute);
    host.setParameter(kMonitorTrigger, c.monitorTrigger);
    // Starting at 0.5 tells the modes apart: replacing must overwrite it, accumulating must add to
    // it.
    MonoBuffers buffers(4, 0.0f, 0.5f);
    buffers.input = input;
    if (c.accumulate) {
      host.process(buffers.inputs(), buffers.outputs(), 4);
    } else {
      host.processReplacing(buffers.inputs(), buffers.outputs(), 4);
    }
    // Exact comparison works because these inputs and sums are all exact binary fractions.
    EXPECT_EQ(buffers.output, c.expected);
  }
}

// Above 44100 Hz the count shrinks with the rate, 1000 x 44100 / 88200 = 500, but at 22050 Hz it
// stays 1000.
TEST_F(MonitorOutput, BlockCountAtTheUsualRates) {
  struct Case {
    float sampleRate;
    VstInt32 frames;
    float count;
  };
  for (const Case& c : {Case{44100, 1000, 1000}, Case{22050, 1000, 1000}, Case{88200, 1000, 500},
                        Case{88200, 0, 0}, Case{44100, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.sampleRate << " " << c.frames);
    host.suspend();
    host.setSampleRate(c.sampleRate);
    host.resume();
    // This earlier block leaves its own count behind, so a zero-frame call must reset it to 0 and
    // a longer one must not add to it.
    MonoBuffers warmUp(10, 0.0f, 0.0f);
    host.processReplacing(warmUp.inputs(), warmUp.outputs(), 10);
    MonoBuffers buffers(c.frames, 0.0f, 0.0f);
    host.processReplacing(buffers.inputs(), buffers.outputs(), c.frames);
    EXPECT_EQ(host.getParameter(kBlockCount), c.count);
  }
}

} // namespace

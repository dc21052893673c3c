// The two block calls: nothing happens while the effect is switched off, and a running block
// reports how many samples went through detection.
#include "parameters/parameter_table.h"
#include "tests/hosted_module/hosted_effect.h"

namespace {

constexpr float kUntouched = 0.25f;

enum class BlockCall { kAccumulating, kReplacing };

void runBlock(PluginHost& host, BlockCall call, MonoBuffers& buffers, VstInt32 frames) {
  if (call == BlockCall::kAccumulating) {
    host.process(buffers.inputs(), buffers.outputs(), frames);
  } else {
    host.processReplacing(buffers.inputs(), buffers.outputs(), frames);
  }
}

// Block calls on a loud, spiky input that a running effect would detect strokes in: a switched-off
// effect leaves the output as it was, keeps its block count and tells the host nothing.
void expectSwitchedOff(PluginHost& host) {
  const float countBefore = host.getParameter(kBlockCount);
  host.clearCalls();
  for (BlockCall call : {BlockCall::kAccumulating, BlockCall::kReplacing}) {
    MonoBuffers buffers(4096, 0.0f, kUntouched);
    for (std::size_t i = 0; i < buffers.input.size(); i += 100) {
      buffers.input[i] = i % 200 == 0 ? 0.95f : -0.95f;
    }
    for (int block = 0; block < 4; ++block) {
      runBlock(host, call, buffers, 1024);
    }
    EXPECT_TRUE(buffers.outputHolds(kUntouched));
  }
  EXPECT_EQ(host.getParameter(kBlockCount), countBefore);
  EXPECT_TRUE(host.calls().empty());
  EXPECT_TRUE(host.events().empty());
}

using BlockCalls = HostedEffect;

TEST_F(BlockCalls, BeforeTheFirstResumeDoNothing) {
  expectSwitchedOff(host);
}

TEST_F(BlockCalls, AfterSuspendDoNothing) {
  host.resume();
  MonoBuffers silence(77, 0.0f, 0.0f);
  host.processReplacing(silence.inputs(), silence.outputs(), 77);
  host.suspend();
  ASSERT_EQ(host.getParameter(kBlockCount), 77.0f);
  expectSwitchedOff(host);
}

TEST_F(BlockCalls, RunningBlocksCountTheirSamplesAt44100) {
  host.setSampleRate(44100.0f);
  host.resume();
  const VstInt32 frameCounts[] = {1, 2, 63, 64, 441, 512, 4096, 0, 100};
  MonoBuffers buffers(4096, 0.0f, 0.0f);
  for (BlockCall call : {BlockCall::kAccumulating, BlockCall::kReplacing}) {
    for (VstInt32 frames : frameCounts) {
      runBlock(host, call, buffers, frames);
      EXPECT_EQ(host.getParameter(kBlockCount), static_cast<float>(frames)) << "block of " << frames;
    }
  }
  EXPECT_EQ(host.blockCount(), 2 * static_cast<std::int64_t>(std::size(frameCounts)));
}

} // namespace

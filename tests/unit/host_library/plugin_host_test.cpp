// The host library against a stand-in module whose calls to the host are known in advance.
#include <gtest/gtest.h>

#include "host/plugin_host.h"

namespace {

// Pointers are known only at run time, so a row states whether one is expected. Block -1 marks
// calls made before any processing.
struct ExpectedCall {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
  bool withEffect;
  bool withPointer;
  std::int64_t block;
};

// Resume, one automated parameter, then blocks of 64 (notes), 32 (no list) and 16 frames (notes).
void runScript(PluginHost& host) {
  // Sized for the largest block in the script; the module ignores the audio and looks only at the
  // frame count.
  float input[64] = {};
  float output[64] = {};
  float* inputs[1] = {input};
  float* outputs[1] = {output};
  // The order fixes the record: the module asks for MIDI on resume, reports automation on
  // setParameter, and sends an event call from each processing function.
  host.resume();
  host.setParameter(5, 0.5f);
  host.processReplacing(inputs, outputs, 64);
  host.process(inputs, outputs, 32);
  host.processReplacing(inputs, outputs, 16);
}

class PluginHostTest : public ::testing::Test {
protected:
  // The options are fixed when the host is constructed, so each test builds its host here. The
  // function returns void because the ASSERT macros require it.
  void createEffect(HostOptions options = {}) {
    host.emplace(options);
    ASSERT_TRUE(host->load(SCRIPTED_EFFECT_PATH)) << host->error();
    ASSERT_TRUE(host->createEffect()) << host->error();
  }

  std::optional<PluginHost> host;
};

TEST_F(PluginHostTest, RecordsEveryCallInOrderWithItsBlock) {
  createEffect();
  runScript(*host);
  const ExpectedCall expected[] = {
      {audioMasterVersion, 0, 0, 0.0f, false, false, -1},
      {audioMasterWantMidi, 0, 1, 0.0f, true, false, -1},
      {audioMasterAutomate, 5, 0, 0.5f, true, false, -1},
      {audioMasterProcessEvents, 0, 0, 0.0f, true, true, 0},
      {audioMasterProcessEvents, 0, 0, 0.0f, true, false, 1},
      {audioMasterProcessEvents, 0, 0, 0.0f, true, true, 2},
  };
  const std::vector<HostCall>& calls = host->calls();
  // A fatal check, because the loop below indexes expected by the number of recorded calls.
  ASSERT_EQ(calls.size(), std::size(expected));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].opcode, expected[i].opcode);
    EXPECT_EQ(calls[i].index, expected[i].index);
    EXPECT_EQ(calls[i].value, expected[i].value);
    EXPECT_EQ(calls[i].opt, expected[i].opt);
    // The pointer the module passes must be the very one the host got back from creating the
    // effect.
    EXPECT_EQ(calls[i].effect, expected[i].withEffect ? host->effect() : nullptr);
    EXPECT_EQ(calls[i].ptr != nullptr, expected[i].withPointer);
    EXPECT_EQ(calls[i].block, expected[i].block);
  }
  EXPECT_EQ(host->blockCount(), 3);
  EXPECT_EQ(host->callsDropped(), 0u);
}

TEST_F(PluginHostTest, CopiesEveryEventOfAListWithItsBlock) {
  createEffect();
  runScript(*host);
  struct ExpectedEvent {
    std::int64_t block;
    VstInt32 deltaFrames;
    std::uint8_t note;
    std::uint8_t velocity;
  };
  // Offsets are 0, frames / 2 and frames - 1: 0, 32, 63 for 64 frames and 0, 8, 15 for 16. Block 1
  // is missing because its call has no list. The note is the module's own block count and the
  // velocity is 100 plus the position in the list.
  const ExpectedEvent expected[] = {{0, 0, 0, 100}, {0, 32, 0, 101}, {0, 63, 0, 102},
                                    {2, 0, 2, 100}, {2, 8, 2, 101},  {2, 15, 2, 102}};
  const std::vector<ReceivedEvent>& events = host->events();
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    const ReceivedEvent& event = events[i];
    EXPECT_EQ(event.block, expected[i].block);
    EXPECT_EQ(event.type, kVstMidiType);
    EXPECT_EQ(event.byteSize, static_cast<VstInt32>(sizeof(VstMidiEvent)));
    EXPECT_EQ(event.deltaFrames, expected[i].deltaFrames);
    EXPECT_EQ(event.flags, 1);
    EXPECT_EQ(event.noteLength, 7);
    EXPECT_EQ(event.noteOffset, 3);
    // The module stores this byte in a plain char, so the copy has to read back as 144 and not as
    // -112.
    EXPECT_EQ(event.midiData[0], 0x90);
    EXPECT_EQ(event.midiData[1], expected[i].note);
    EXPECT_EQ(event.midiData[2], expected[i].velocity);
    EXPECT_EQ(event.midiData[3], 0);
    EXPECT_EQ(event.detune, -5);
    EXPECT_EQ(event.noteOffVelocity, 64);
  }
}

TEST_F(PluginHostTest, AnswersVersionMidiAndEventsAndNothingElse) {
  createEffect(HostOptions{.versionAnswer = 1234});
  runScript(*host);
  // In this module getParameter returns the host's last answer to the request with that number, so
  // the script has to run first. 1234 is exact in float.
  EXPECT_EQ(host->getParameter(audioMasterVersion), 1234.0f);
  EXPECT_EQ(host->getParameter(audioMasterWantMidi), 1.0f);
  EXPECT_EQ(host->getParameter(audioMasterProcessEvents), 1.0f);
  EXPECT_EQ(host->getParameter(audioMasterAutomate), 0.0f);
}

TEST_F(PluginHostTest, VersionAnswer0GetsNoEffect) {
  // A separate host is needed because createEffect() of the fixture insists on success. The module
  // gives up right after its version request, which is the one call recorded.
  PluginHost refused(HostOptions{.versionAnswer = 0});
  ASSERT_TRUE(refused.load(SCRIPTED_EFFECT_PATH)) << refused.error();
  EXPECT_FALSE(refused.createEffect());
  EXPECT_EQ(refused.effect(), nullptr);
  EXPECT_EQ(refused.calls().size(), 1u);
}

// A long run stays within the limits; what does not fit is counted, and clearing makes room.
TEST_F(PluginHostTest, KeepsAtMostItsLimitsAndCountsTheRest) {
  createEffect(HostOptions{.callLimit = 2, .eventLimit = 4});
  runScript(*host);
  // The script makes six calls and delivers six events. The first two calls stay and four are
  // counted as dropped; of the events, three from block 0 and the first from block 2 stay, and two
  // are dropped.
  ASSERT_EQ(host->calls().size(), 2u);
  EXPECT_EQ(host->calls()[1].opcode, audioMasterWantMidi);
  EXPECT_EQ(host->callsDropped(), 4u);
  ASSERT_EQ(host->events().size(), 4u);
  EXPECT_EQ(host->events()[3].block, 2);
  EXPECT_EQ(host->eventsDropped(), 2u);

  host->clearCalls();
  host->clearEvents();
  EXPECT_EQ(host->callsDropped(), 0u);
  EXPECT_EQ(host->eventsDropped(), 0u);
  runScript(*host);
  ASSERT_EQ(host->calls().size(), 2u);
  // The effect already exists, so the second run has no version request and begins with the MIDI
  // one.
  EXPECT_EQ(host->calls()[0].opcode, audioMasterWantMidi);
  ASSERT_EQ(host->events().size(), 4u);
  // Clearing empties the records but does not restart the block count: the first run used blocks 0
  // to 2.
  EXPECT_EQ(host->events()[0].block, 3);
}

TEST_F(PluginHostTest, WithoutAnEffectRequestsAnswerNothing) {
  PluginHost empty;
  // No module has been loaded, so creation must fail with a message, and the requests that follow
  // must return zero or nothing instead of reaching for an effect.
  EXPECT_FALSE(empty.createEffect());
  EXPECT_FALSE(empty.error().empty());
  EXPECT_EQ(empty.dispatch(effGetVstVersion), 0);
  EXPECT_EQ(empty.getParameter(0), 0.0f);
  EXPECT_FALSE(empty.editorRect().has_value());
  // The module answers a close request with 1, so 0 here means that no effect was asked.
  EXPECT_EQ(empty.close(), 0);
}

} // namespace

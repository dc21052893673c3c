// What the effect asks of the host: its version from the entry call, MIDI from resume, and nothing
// else whatever else the host requests.
#include "parameters/parameter_table.h"
#include "tests/hosted_module/hosted_effect.h"

namespace {

// The checks are EXPECT, not ASSERT, so one wrong call reports every field that differs.
void expectCall(const HostCall& call, VstInt32 opcode, const AEffect* effect, VstIntPtr value) {
  EXPECT_EQ(call.opcode, opcode);
  EXPECT_EQ(call.effect, effect);
  EXPECT_EQ(call.index, 0);
  EXPECT_EQ(call.value, value);
  EXPECT_EQ(call.ptr, nullptr);
  EXPECT_EQ(call.opt, 0.0f);
  EXPECT_EQ(call.block, -1);
}

// Every request a host may make while the effect is switched off, none of which may call back.
void makeEveryRequestButResume(PluginHost& host) {
  host.open();
  host.setSampleRate(48000.0f);
  host.setBlockSize(256);
  host.suspend();
  // Each parameter gets back the value just read, so the setter runs for every index without a
  // deliberate change.
  for (VstInt32 index = 0; index < kParameterCount; ++index) {
    host.setParameter(index, host.getParameter(index));
  }
  // Counting down leaves program 0 current for the renaming and the blocks below.
  for (VstInt32 program = 7; program >= 0; --program) {
    host.setProgram(program);
    host.programName();
  }
  host.setProgramName("renamed");
  host.canDo("sendVstEvents");
  VstPinProperties pin{};
  host.getOutputProperties(0, &pin);
  host.editorRect();
  host.dispatch(effEditIdle);
  host.dispatch(effGetVstVersion);
  // A steady 0.9 gives the effect a signal to react to if it processed blocks while switched off.
  MonoBuffers buffers(64, 0.9f, 0.0f);
  host.process(buffers.inputs(), buffers.outputs(), 64);
  host.processReplacing(buffers.inputs(), buffers.outputs(), 64);
}

// An answer of 0 makes the entry call return no effect, and the version question stays the only
// call.
TEST(EntryCall, WithVersionAnswer0GivesNoEffectAndAsksNothingMore) {
  PluginHost host(HostOptions{.versionAnswer = 0});
  ASSERT_TRUE(host.load(modulePath())) << host.error();
  EXPECT_FALSE(host.createEffect());
  EXPECT_EQ(host.effect(), nullptr);
  ASSERT_EQ(host.calls().size(), 1u);
  expectCall(host.calls()[0], audioMasterVersion, nullptr, 0);
}

// The effect does not exist yet when the entry call asks, so the recorded call carries a null
// effect.
TEST(EntryCall, AsksOnlyForTheHostVersionWithoutAnEffect) {
  PluginHost host;
  ASSERT_TRUE(host.load(modulePath())) << host.error();
  ASSERT_TRUE(host.createEffect()) << host.error();
  ASSERT_EQ(host.calls().size(), 1u);
  expectCall(host.calls()[0], audioMasterVersion, nullptr, 0);
}

TEST(EntryCall, FindsTheEntryPointUnderItsPlatformName) {
  PluginHost host;
  ASSERT_TRUE(host.load(modulePath())) << host.error();
#if defined(_WIN32)
  EXPECT_EQ(host.entryName(), "main");
#else
  EXPECT_EQ(host.entryName(), "VSTPluginMain");
#endif
}

// The added suffix names a file that should not exist; createEffect() after the failed load must
// also return false.
TEST(EntryCall, ModuleThatCannotBeLoadedIsReported) {
  PluginHost host;
  EXPECT_FALSE(host.load(modulePath() + ".missing"));
  EXPECT_FALSE(host.error().empty());
  EXPECT_FALSE(host.createEffect());
}

using HostCalls = HostedEffect;

// Clearing first drops what set-up recorded, so the empty list speaks only for the requests made
// here.
TEST_F(HostCalls, NoRequestButResumeCallsTheHost) {
  host.clearCalls();
  makeEveryRequestButResume(host);
  EXPECT_TRUE(host.calls().empty());
}

// Suspending ends each round, so the next resume switches the effect on again; three rounds would
// expose one that asks only the first time.
TEST_F(HostCalls, EveryResumeAsksForMidiOnce) {
  for (int round = 1; round <= 3; ++round) {
    host.clearCalls();
    host.resume();
    ASSERT_EQ(host.calls().size(), 1u) << "resume " << round;
    expectCall(host.calls()[0], audioMasterWantMidi, host.effect(), 1);
    host.suspend();
  }
}

// The calls are cleared after resume, because resume itself records the MIDI request. The loop
// then runs 8 * 2 * 512 = 8192 silent samples, alternating both block calls.
TEST_F(HostCalls, SilentRunningBlocksCallNothing) {
  host.resume();
  host.clearCalls();
  MonoBuffers silence(512, 0.0f, 0.0f);
  for (int block = 0; block < 8; ++block) {
    host.processReplacing(silence.inputs(), silence.outputs(), 512);
    host.process(silence.inputs(), silence.outputs(), 512);
  }
  EXPECT_TRUE(host.calls().empty());
  EXPECT_TRUE(host.events().empty());
}

// Two effects of one module are independent, and each one's calls reach its own host.
TEST_F(HostCalls, TwoEffectsKeepTheirOwnStateAndHost) {
  PluginHost other;
  ASSERT_TRUE(other.load(modulePath())) << other.error();
  ASSERT_TRUE(other.createEffect()) << other.error();
  ASSERT_NE(other.effect(), host.effect());
  host.clearCalls();
  other.clearCalls();

  other.setParameter(kThreshold, 0.75f);
  other.resume();
  // The first effect still reads its start value, 22 of 256 or about 0.086, not the 0.75 given to
  // the other.
  EXPECT_EQ(host.getParameter(kThreshold), 22.0f / 256.0f);
  EXPECT_TRUE(host.calls().empty());
  // Exactly one call also shows that setting the parameter asked the host for nothing.
  ASSERT_EQ(other.calls().size(), 1u);
  expectCall(other.calls()[0], audioMasterWantMidi, other.effect(), 1);
}

TEST_F(HostCalls, CloseDestroysTheEffectWithoutCallingTheHost) {
  host.resume();
  host.suspend();
  host.clearCalls();
  // close() drops the effect but leaves the module usable, so createEffect() below needs no second
  // load().
  host.close();
  EXPECT_EQ(host.effect(), nullptr);
  EXPECT_TRUE(host.calls().empty());
  // A new effect of the same module starts afresh.
  ASSERT_TRUE(host.createEffect()) << host.error();
  EXPECT_EQ(host.getParameter(kNote), 36.0f / 127.0f);
}

} // namespace

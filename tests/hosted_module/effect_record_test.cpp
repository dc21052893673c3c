// The AEffect record as a host finds it after the entry call, and the standard answers to the
// requests the effect leaves to its base classes (its texts for hosts: host_texts_test.cpp).
#include <cstring>

#include "tests/hosted_module/hosted_effect.h"

namespace {

using EffectRecord = HostedEffect;

TEST_F(EffectRecord, HoldsTheIdentityCountsAndFlagsHostsReadAtLoad) {
  const AEffect& effect = *host.effect();
  EXPECT_EQ(effect.magic, fourCharCode('V', 's', 't', 'P'));
  EXPECT_EQ(effect.numPrograms, 8);
  EXPECT_EQ(effect.numParams, 25);
  EXPECT_EQ(effect.numInputs, 1);
  EXPECT_EQ(effect.numOutputs, 1);
  EXPECT_EQ(effect.flags, effFlagsHasEditor | effFlagsCanMono | effFlagsCanReplacing);
  EXPECT_EQ(effect.uniqueID, 0x56785465); // 'V' 'x' 'T' 'e', first character in the high byte
  EXPECT_EQ(effect.version, 2);
  EXPECT_EQ(effect.initialDelay, 0);
  EXPECT_EQ(effect.realQualities, 0);
  EXPECT_EQ(effect.offQualities, 0);
  EXPECT_EQ(effect.ioRatio, 2.0f);
  // Reserved for the host: an effect leaves them clear.
  EXPECT_EQ(effect.resvd1, 0);
  EXPECT_EQ(effect.resvd2, 0);
}

TEST_F(EffectRecord, SetsEveryProcedureAHostCalls) {
  const AEffect& effect = *host.effect();
  EXPECT_NE(effect.dispatcher, nullptr);
  EXPECT_NE(effect.process, nullptr);
  EXPECT_NE(effect.processReplacing, nullptr);
  EXPECT_NE(effect.setParameter, nullptr);
  EXPECT_NE(effect.getParameter, nullptr);
}

TEST_F(EffectRecord, ReportsVstVersion2) {
  EXPECT_EQ(host.dispatch(effGetVstVersion), 2);
}

// Requests the effect refuses: it answers 0 and leaves the host's buffer as it was.
TEST_F(EffectRecord, RefusesIndexedNamesCopiesChunksAndInputPins) {
  for (VstInt32 opcode : {effGetProgramNameIndexed, effCopyProgram, effGetInputProperties, effGetChunk}) {
    SCOPED_TRACE(opcode);
    char buffer[256];
    std::memset(buffer, 0x5a, sizeof buffer);
    EXPECT_EQ(host.dispatch(opcode, 0, 0, buffer), 0);
    for (char byte : buffer) {
      ASSERT_EQ(byte, 0x5a);
    }
  }
}

} // namespace

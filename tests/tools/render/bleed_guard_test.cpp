#include "tools/vorix-render/bleed_guard.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Two drums: each note's levels give the kick's channel first, the snare's second.
GuardNote note(int drum, std::size_t index, std::int64_t onset, double kickChannel, double snareChannel) {
  return {drum, index, onset, {kickChannel, snareChannel}};
}

TEST(BleedGuard, DropsANoteWhenAnotherDrumsChannelIsThatMuchLouderAtItsNoteNearby) {
  const BleedGuardSettings settings = bleedGuardSettings(10.0, 44100); // notes within 10 ms: 441 samples
  ASSERT_EQ(settings.nearness, 441);
  const std::vector<GuardNote> notes = {
      // A kick heard 14 dB down in the snare's microphone: the snare's note goes.
      note(0, 0, 1000, 0.5, 0.1),
      note(1, 0, 1040, 0.5, 0.1),
      // Kick and snare together, both loud in their own channels: both stay.
      note(0, 1, 50000, 0.5, 0.4),
      note(1, 1, 50010, 0.45, 0.4),
      // The same 14 dB, but 11 ms apart: too far to be the same stroke.
      note(0, 2, 90000, 0.5, 0.1),
      note(1, 2, 90485, 0.05, 0.3),
      // A soft snare stroke on its own: nothing nearby.
      note(1, 3, 120000, 0.01, 0.02),
      // 9.5 dB louder only: below the guard's 10 dB.
      note(0, 3, 150000, 0.3, 0.1005),
      note(1, 4, 150100, 0.2, 0.2),
  };
  std::vector<DroppedNote> dropped = guardAgainstBleed(notes, settings);
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].drum, 1);
  EXPECT_EQ(dropped[0].note, 0u);
  EXPECT_EQ(dropped[0].louderDrum, 0);
  EXPECT_EQ(dropped[0].louderNote, 0u);
  EXPECT_NEAR(dropped[0].louderDb, 13.98, 0.01);
  EXPECT_EQ(dropped[0].distance, -40);
}

TEST(BleedGuard, ASilentChannelUnderALoudOneIsBleedAndSilenceEverywhereIsNot) {
  const BleedGuardSettings settings = bleedGuardSettings(12.0, 48000);
  std::vector<DroppedNote> dropped =
      guardAgainstBleed({note(0, 0, 100, 0.3, 0.0), note(1, 0, 110, 0.3, 0.0), note(0, 1, 9000, 0.0, 0.0),
                         note(1, 1, 9000, 0.0, 0.0)},
                        settings);
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].drum, 1);
  EXPECT_EQ(dropped[0].note, 0u);
}

} // namespace

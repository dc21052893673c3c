/*
 * Checks the reduction of samples to low and high values per column, and the picture drawn from
 * them. The first test feeds one signal whole and in pieces and compares both with a direct
 * search. The second draws the same silent waveform with and without notes and finds the note
 * lines by comparing pixels.
 */
#include "tools/vorix-render/waveform_plot.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(WaveformColumns, EachColumnHoldsTheExtremesOfItsSamplesWhateverTheBlocks) {
  constexpr int kColumns = 7;
  constexpr int kFrames = 1000;
  std::vector<float> samples(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    // The remainder runs from 0 to 100, so the samples lie between -1 and 1.
    samples[i] = static_cast<float>((i * 37 % 101) - 50) / 50.0f;
  }
  WaveformColumns whole(kColumns, kFrames);
  whole.add(samples.data(), kFrames);
  WaveformColumns pieces(kColumns, kFrames);
  // Sizes run 1, 4, 13, 40, 60, 59 and so on, so pieces end inside columns as well as at their
  // edges. The added 1 keeps a size from being 0, which would never advance start.
  for (int start = 0, size = 1; start < kFrames; start += size, size = size * 3 % 61 + 1) {
    pieces.add(samples.data() + start, std::min(size, kFrames - start));
  }
  for (int column = 0; column < kColumns; ++column) {
    float low = 0.0f;
    float high = 0.0f;
    for (int i = 0; i < kFrames; ++i) {
      // Integer division sets the column edges: sample 142 gives 994 / 1000, column 0, and sample
      // 143 gives 1001 / 1000, column 1.
      if (i * kColumns / kFrames == column) {
        low = std::min(low, samples[i]);
        high = std::max(high, samples[i]);
      }
    }
    EXPECT_EQ(whole.low(column), low) << column;
    EXPECT_EQ(whole.high(column), high) << column;
    EXPECT_EQ(pieces.low(column), low) << column;
    EXPECT_EQ(pieces.high(column), high) << column;
  }
  // Sample 1005 would come out as column 7, one past the end, so it has to be held at column 6.
  EXPECT_EQ(whole.columnOf(kFrames + 5), kColumns - 1);
}

// The marks of two notes lie as far apart in the picture as their columns do.
TEST(Plot, NotesAreMarkedAtTheirColumns) {
  constexpr int kWidth = 640;
  constexpr int kFrames = 44100;
  WaveformColumns waveform(plotColumns(kWidth), kFrames);
  std::vector<float> silence(kFrames, 0.0f);
  waveform.add(silence.data(), kFrames);
  RenderedNote early;
  early.sample = kFrames / 4;
  early.velocity = 100;
  RenderedNote late = early;
  late.sample = 3 * kFrames / 4;
  Canvas quiet = drawPlot(waveform, {}, PlotCaption{kFrames, 1}, {});
  Canvas marked = drawPlot(waveform, {early, late}, PlotCaption{kFrames, 1}, {});
  ASSERT_EQ(marked.width(), kWidth);
  // The note line runs down the whole waveform lane: the columns where most rows changed.
  std::vector<int> lines;
  for (int x = 0; x < kWidth; ++x) {
    int changed = 0;
    for (int y = 0; y < marked.height(); ++y) {
      changed += marked.at(x, y) == quiet.at(x, y) ? 0 : 1;
    }
    if (changed > 150) {
      lines.push_back(x);
    }
  }
  ASSERT_EQ(lines.size(), 2u);
  // Taking the difference cancels whatever margin lies left of the waveform in the picture.
  EXPECT_EQ(lines[1] - lines[0], waveform.columnOf(late.sample) - waveform.columnOf(early.sample));
}

} // namespace

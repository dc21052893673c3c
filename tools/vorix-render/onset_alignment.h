// Notes moved from where the module sent them to where their strokes begin. The module sends a note
// when its peak-scan time has passed since the sample that armed the hit, so the arming sample is
// known exactly from the settings; the attack starts a little before it (the filter and the
// envelope need the first rise to arm), and the audio shows where.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The samples from the arming sample to the sample the note goes out at, as the module's clock
// counts them at `sampleRate`: it restarts at 0 and moves on by 44100 / rate (in single precision)
// per sample, and the note goes out once its whole part reaches the whole part of `peakScan`.
std::int64_t peakScanDelay(float peakScan, int sampleRate);

struct OnsetSearch {
  std::int64_t before = 0;    // how far before the arming sample the attack may begin
  std::int64_t after = 0;     // the stretch after it whose largest rise sets the threshold
  std::int64_t quiet = 0;     // the stretch before the attack whose level is the background
  std::int64_t lull = 0;      // the longest dip within the attack
  double highPassCoefficient; // the one-pole high-pass that keeps a low ring from hiding the attack
  // Where a ring or a bleed raised the threshold: the low swing the head starts with, read back
  // from the run's start against its loudest over a stretch well before it.
  std::int64_t swingMean = 0; // the running mean that smooths the swing
  std::int64_t floorGap = 0;  // how far before the run's start that stretch ends
  std::int64_t floorSpan = 0; // and how long it is
};

OnsetSearch onsetSearch(int sampleRate);

// The sample where the stroke armed at `arm` begins, given the samples from `begin` (which holds
// at least the search's stretches around `arm` where the file has them); never after `arm`, and
// never before `earliest` (the previous note's arming sample).
std::int64_t strokeStart(std::span<const float> samples, std::int64_t begin, std::int64_t arm,
                         std::int64_t earliest, const OnsetSearch& search);

// Where each note's stroke begins, from the sample each was sent at, on channel `channel` of the
// file: one pass over it. An empty result or a one-line reason.
std::string findStrokeStarts(const std::string& path, int channel, int sampleRate, float peakScan,
                             const std::vector<std::int64_t>& sentSamples, std::vector<std::int64_t>& starts);

// The constants of the stroke analysis, in one place.
#pragma once

#include <cstddef>

constexpr double kFrameSeconds = 0.001;        // one analysis frame
constexpr double kLowestBand = 60.0;           // the bands' centres, an octave apart
constexpr double kHighestBandShare = 0.42;     // up to this share of the sample rate
constexpr double kBandQ = 1.4;                 // about an octave wide
constexpr double kShortestSmoothing = 0.0015;  // seconds
constexpr double kSmoothingPeriods = 1.5;      // a band's level is smoothed over this many periods
constexpr double kFloorQuantile = 0.2;         // a band's quiet level
constexpr float kFloorBelowLoudest = 1e-6f;    // and at least 60 dB below its loudest
constexpr std::size_t kRiseFrames = 3;         // a rise is measured over this many frames
constexpr std::size_t kSlowRiseFrames = 12;    // and a soft attack's over this many
constexpr std::size_t kHistoryFrames = 24;     // from the highest level in this many frames before
constexpr std::size_t kSlowHistoryFrames = 36; // a soft attack's: longer than a ring's beats
// A band's ring decays at the slow end of how fast its envelope falls after the strokes: the
// highest level over a stretch of frames from a little after each stroke's loudest against the
// highest over the stretch after that, this quantile over the strokes.
constexpr std::size_t kDecayDelayFrames = 10;
constexpr std::size_t kDecayFrames = 60;
constexpr double kDecayQuantile = 0.1;
constexpr float kRingAboveFloor = 20.0f;   // decibels: below this a band's ring is not followed down
constexpr std::size_t kPeakFrames = 12;    // an onset is the largest rise this close around it
constexpr float kOnsetThreshold = 20.0f;   // decibels of rise, summed over the bands
constexpr std::size_t kRecentFrames = 250; // and a share of the largest rise this long before
constexpr float kRecentShare = 0.15f;
constexpr float kFaintThreshold = 8.0f; // below the two, a rise that may yet be a stroke
// A faint rise that comes again this close to the same delay after this share of the other strokes
// as loud (within 3 dB) as the one before it, and at least a few of them, is part of their sound.
constexpr std::size_t kRecurFrames = 3;
constexpr double kRecurShare = 0.3;
constexpr int kLeastForRecurring = 3;
constexpr float kAsLoud = 0.708f;
constexpr std::size_t kOnsetLeadFrames = 2; // a stroke begins this much before its largest rise
constexpr double kPeakSeconds = 0.012;      // its peak is looked for this long
constexpr float kFullScale = 0.999f;
constexpr std::size_t kProfileFrames = 20; // an onset's sound is taken from this many frames
constexpr std::size_t kLeastForBleed = 16; // fewer onsets are not split into drum and bleed
constexpr int kClusterRounds = 10;
constexpr float kBleedApartDb = 5.8f; // the two sounds must lie this far apart
constexpr float kUnsureShare = 0.8f;  // nearer one sound than this share of the other
constexpr double kLoudShare = 0.9;    // a group's loud end: this quantile of its peaks

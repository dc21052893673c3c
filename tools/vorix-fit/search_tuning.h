// The constants of the settings search and of its scores, in one place.
#pragma once

constexpr double kDoublePenalty = 2.0;  // a double costs twice what a missed stroke costs in F
constexpr double kSpreadShare = 0.05;   // the soft and hard ends of the velocities
constexpr double kEvennessWeight = 0.5; // velocities even in decibels
constexpr double kRangeWeight = 0.3;    // velocities over the whole range
constexpr double kTopPenalty = 2.0;     // notes piled up at 127
constexpr double kTopAllowance = 0.03;

constexpr unsigned kSearchSeed = 1; // the same recording gives the same settings
constexpr int kSpreadPerType = 40;  // settings drawn at random for each filter type
constexpr double kLowestSpreadPeakScan = 24.0;
constexpr double kNeutralFrequency = 1000.0;
constexpr double kNeutralLowPass = 2000.0;
constexpr int kLeaders = 3;         // filter types refined from the spread
constexpr double kFirstStep = 0.12; // of an axis's whole range
constexpr int kRefineRounds = 6;
constexpr double kImprovement = 1e-9;
constexpr int kCentreSteps = 5; // each way along an axis when looking for its good stretch
constexpr double kCentreStep = 0.04;
constexpr double kPlateauTolerance = 0.01; // of the detection score
constexpr double kOrderTolerance = 0.01;   // of the velocities' rank correlation
constexpr double kPeakScanSteps[] = {8,  12,  16,  20,  24,  32,  40,  48,  64, 80,
                                     96, 128, 160, 192, 256, 320, 384, 448, 512};
constexpr double kUnclippedRaw = 125.0; // while detecting, the loudest stroke's raw velocity
constexpr double kLinearCurve = 96.0;
constexpr int kVelocityTrials = 6; // velocity settings run through the module

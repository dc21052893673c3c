// The 193 velocity curves: raw velocity 0..127 to MIDI velocity 1..127, built once.
#pragma once

#include <cstdint>

constexpr int kCurveCount = 193;
constexpr int kCurveLength = 128;

using VelocityCurveTable = std::int32_t[kCurveCount][kCurveLength];

void buildVelocityCurves(VelocityCurveTable& velocityCurves);

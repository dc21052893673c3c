#include "editor/draw/value_readout.h"

#include "editor/draw/artwork_regions.h"
#include "editor/trigger_editor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kReadoutWidth = 8;
// The separator is looked for up to here; further right it leaves no room for two decimals.
constexpr int kSeparatorSearchEnd = 6;
constexpr int kDecimalsShown = 2;
constexpr double kClockRate = 44100.0;
// Whole parts from here on have more digits than the 8 characters hold beside the separator (and the
// sign); they are refused rather than shown without their highest digit.
constexpr double kWholeLimit = 10000000.0;
constexpr double kNegativeWholeLimit = 1000000.0;

double readoutValue(float value) {
  const double v = value;
  if (!(v >= 0.0)) {
    return 0.0;
  }
  return v > kReadoutHighest ? kReadoutHighest : v;
}

// Digits of a whole number from the lowest up, in the order they are produced.
int wholeDigits(double whole, int counted, char* digits) {
  int produced = 0;
  do {
    digits[produced++] = static_cast<char>('0' + static_cast<int>(std::fmod(whole, 10.0)));
    ++counted;
    whole *= 0.1;
  } while (whole >= 1.0 && counted < kReadoutWidth);
  return produced;
}

void fractionDigits(double fraction, int count, char* digits) {
  double m = fraction * std::pow(10.0, count);
  for (int i = 0; i < count; ++i) {
    digits[i] = m > 0.0 ? static_cast<char>('0' + static_cast<int>(std::fmod(m, 10.0))) : '0';
    m *= 0.1;
  }
}

// Cuts "W:ffffff" to "W:ff;" (two decimals and the unit) when the separator lies far enough left.
void addUnit(char* text) {
  for (int q = 0; q < kSeparatorSearchEnd; ++q) {
    if (text[q] == kLargeGlyphPoint) {
      text[q + 1 + kDecimalsShown] = kLargeGlyphUnit;
      text[q + 2 + kDecimalsShown] = 0;
      return;
    }
    if (text[q] == 0) {
      return;
    }
  }
}

} // namespace

ReadoutFormat readoutFormat(int parameter) {
  switch (parameter) {
  case kPeakScan:
  case kMaskTime:
    return ReadoutFormat::kReadoutTime;
  case kBlockCount:
    return ReadoutFormat::kReadoutBlock;
  default:
    return ReadoutFormat::kReadoutInteger;
  }
}

void formatReadoutNumber(float x, char* text) {
  double v = x;
  const bool negative = v < 0.0;
  if (negative) {
    v = -v;
  }
  if (v >= (negative ? kNegativeWholeLimit : kWholeLimit)) {
    return;
  }
  const int counted = (negative ? 1 : 0) + 1; // the sign and the separator
  char whole[kReadoutWidth];
  const int wholeCount = wholeDigits(std::floor(v), counted, whole);
  int length = 0;
  if (negative) {
    text[length++] = kLargeGlyphPoint; // no glyph exists for a minus sign
  }
  for (int i = wholeCount - 1; i >= 0; --i) {
    text[length++] = whole[i];
  }
  text[length++] = kLargeGlyphPoint;
  const int fractionCount = kReadoutWidth - length;
  char fraction[kReadoutWidth];
  fractionDigits(std::fmod(v, 1.0), fractionCount, fraction);
  for (int i = fractionCount - 1; i >= 0; --i) {
    text[length++] = fraction[i];
  }
  text[length] = 0;
}

void formatReadout(ReadoutFormat format, float value, ReadoutRates rates, char* text) {
  std::snprintf(text, kReadoutWidth + 1, "%d", static_cast<int>(readoutValue(value)));
  if (format == ReadoutFormat::kReadoutTime) {
    // Before the first resume neither is known yet; the clock's own rate stands in.
    const double ratio = rates.rateRatio > 0.0f ? rates.rateRatio : 1.0;
    const double rate = rates.sampleRate > 0.0f ? rates.sampleRate : kClockRate;
    const auto milliseconds = static_cast<float>(readoutValue(value) * ratio / (rate * 0.001) + 1.0);
    formatReadoutNumber(milliseconds, text);
  } else if (format == ReadoutFormat::kReadoutBlock) {
    formatReadoutNumber(static_cast<float>(readoutValue(value)), text);
  }
  if (format != ReadoutFormat::kReadoutInteger) {
    addUnit(text);
  }
}

void TriggerEditor::showReadout(int parameter, float value) {
  const ReadoutFormat format = readoutFormat(parameter);
  const float shown = format == ReadoutFormat::kReadoutBlock ? edited.parameters().value(kBlockCount) : value;
  const DisplayState& display = edited.display();
  formatReadout(format, shown, {display.rateRatio.get(), display.sampleRate.get()}, readoutText);
  readoutVisible = true;
}

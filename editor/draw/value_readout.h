// The readout: a parameter's value as the short text the scope shows in large glyphs, in
// milliseconds for the two time parameters. showReadout itself is a member of TriggerEditor.
#pragma once

enum class ReadoutFormat {
  kReadoutInteger,
  kReadoutTime,  // clock units shown in milliseconds
  kReadoutBlock, // the processed block's sample count, with two decimals and the unit
};

ReadoutFormat readoutFormat(int parameter);

// The rate ratio and the sample rate of the last resume, which the time format reads; 0 before the
// first resume, when the clock's own rate stands in.
struct ReadoutRates {
  float rateRatio;
  float sampleRate;
};

// The readout's text for `value` in `format`, in large-glyph codes (the decimal point ':', the unit
// ';'), at most 9 bytes with the terminator. The block format shows `value` as the badge's count.
void formatReadout(ReadoutFormat format, float value, ReadoutRates rates, char* text);

// Writes x as 8 characters with ':' as the decimal separator, the fraction truncated; a number whose
// whole part has more than 7 digits (6 when negative) leaves the text as it was.
void formatReadoutNumber(float x, char* text);

// The largest value a readout shows; larger ones, and values below 0 or not a number, show the
// nearest end, so that every readout fits the scope.
inline constexpr double kReadoutHighest = 9999999.0;

// Reads the fuzzer's input as the arguments of host calls (host_call_codes.h). Past the end every
// read gives zeros, so any input, however cut, is a valid sequence of calls.
#pragma once

#include "tests/fuzz/host_call_codes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzReader {
public:
  FuzzReader(const std::uint8_t* data, std::size_t size) : next(data), end(data + size) {}

  bool empty() const { return next == end; }

  std::uint8_t byte() { return empty() ? 0 : *next++; }

  // The next sizeof(T) bytes as they lie, zero-filled past the end.
  template <typename T> T raw() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) {
      b = byte();
    }
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

  // 0 .. count - 1 from one byte.
  int below(int count) { return byte() % count; }

  float anyFloat() {
    const int selector = byte();
    if (selector < kNormalisedCodes) {
      return float(selector) / float(kNormalisedCodes - 1);
    }
    if (selector < kNormalisedCodes + kSpecialFloatCount) {
      return kSpecialFloats[selector - kNormalisedCodes];
    }
    return raw<float>();
  }

  // Sane values lie in 0 .. saneCount - 1; the rest are the special and raw values of the width T.
  template <typename T> T anyInteger(std::int64_t saneCount) {
    const int selector = byte();
    if (selector < kSaneIntegerCodes) {
      return T(selector % saneCount);
    }
    if (selector < kSaneIntegerCodes + kSpecialIntegerCount) {
      return T(kSpecialIntegers[selector - kSaneIntegerCodes]);
    }
    return raw<T>();
  }

  std::int16_t coordinate(int windowExtent) {
    const int selector = byte();
    if (selector < kSaneCoordinateCodes) {
      return std::int16_t(selector * windowExtent / kSaneCoordinateCodes);
    }
    if (selector < kSaneCoordinateCodes + kSpecialCoordinateCount) {
      return kSpecialCoordinates[selector - kSaneCoordinateCodes];
    }
    return raw<std::int16_t>();
  }

private:
  const std::uint8_t* next;
  const std::uint8_t* end;
};

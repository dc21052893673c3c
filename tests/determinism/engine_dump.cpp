// Prints one hash per group of stored engine results: the velocity curves, the runtime-independent
// functions over a grid, the filter coefficients over the parameter ranges, and a reference signal
// through every filter type. Every build (native, 32-bit and 64-bit Windows) must print the same.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/deterministic_math.h"
#include "engine/trigger_filter.h"
#include "engine/velocity_curves.h"

namespace {

// Passed to every design call. The last of kResonances and the end of resonanceSweep equal it, so
// the upper limit itself is exercised.
constexpr float kResonanceMaximum = 924.0f;
constexpr float kResonances[] = {1.0f, 300.0f, 924.0f};
constexpr float kFrequencies[] = {20.0f, 100.0f, 1000.0f, 5000.0f, 11025.0f, 20000.0f};

// FNV-1a, 64 bits, over the bytes of each value added.
class Hash {
public:
  // Hashes the bytes as they lie in memory, so results must agree to the last bit: even 0.0 and
  // -0.0 differ. T must be trivially copyable, and its layout counts as much as its values.
  template <typename T> void add(const T& value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (unsigned char byte : bytes) {
      // The multiplication wraps modulo 2^64 by design. Each step builds on the state before it,
      // so the order of add calls is part of the result.
      state = (state ^ byte) * 0x100000001b3ull;
    }
  }
  std::uint64_t value() const { return state; }

private:
  std::uint64_t state = 0xcbf29ce484222325ull;
};

struct Line {
  std::string name;
  std::uint64_t hash;
};

// Types below 2 are read from passSection, the others from notchSection. Adding the coefficients
// one by one keeps the filter's other members out of the hash; reordering either list changes the
// stored results.
void addCoefficients(Hash& hash, const TriggerFilter& filter, float type) {
  if (type < 2.0f) {
    const PassSection& s = filter.passSection;
    for (float c : {s.c0, s.c1, s.c2, s.d1, s.d2}) {
      hash.add(c);
    }
  } else {
    const NotchSection& s = filter.notchSection;
    for (float c : {s.b0, s.b1, s.a1, s.a2}) {
      hash.add(c);
    }
  }
}

Line curveTable() {
  // Static storage keeps the table off the stack.
  static VelocityCurveTable curves;
  buildVelocityCurves(curves);
  Hash hash;
  hash.add(curves);
  return {"velocity curves", hash.value()};
}

Line functionGrid() {
  Hash hash;
  for (int i = -40000; i <= 40000; ++i) {
    // Multiplying afresh, rather than adding up steps, keeps rounding errors from accumulating. x
    // runs from -4 to 4, so tan is tried over about ±6.4, cos over ±12.8 and exp2 over ±108, while
    // log2 gets -3 to 5 and so meets arguments that have no logarithm.
    const double x = i * 0.0001;
    hash.add(deterministicTan(x * 1.6));
    hash.add(deterministicCos(x * 3.2));
    hash.add(deterministicLog2(1.0 + x));
    hash.add(deterministicExp2(x * 27.0));
  }
  return {"tan cos log2 exp2 grid", hash.value()};
}

// One filter is redesigned along the whole sweep and replaced for the next resonance: 3 * 19981
// designs for each type.
Line frequencySweep(float type) {
  Hash hash;
  for (float resonance : kResonances) {
    TriggerFilter filter;
    for (int frequency = 20; frequency <= 20000; ++frequency) {
      filter.design(float(frequency), resonance, kResonanceMaximum, type, false);
      addCoefficients(hash, filter, type);
    }
  }
  return {"type " + std::to_string(int(type)) + " coefficients, frequencies 20..20000", hash.value()};
}

// The counterpart of frequencySweep, with resonance in the inner loop: 6 * 924 designs.
Line resonanceSweep(float type) {
  Hash hash;
  for (float frequency : kFrequencies) {
    TriggerFilter filter;
    for (int resonance = 1; resonance <= 924; ++resonance) {
      filter.design(frequency, float(resonance), kResonanceMaximum, type, false);
      addCoefficients(hash, filter, type);
    }
  }
  return {"type " + std::to_string(int(type)) + " coefficients, resonances 1..924", hash.value()};
}

// Noise from a linear congruential generator with a decaying stroke every 1000 samples, some of
// them beyond full scale so that the notch's limit is reached.
std::vector<float> referenceSignal() {
  std::vector<float> signal(20000);
  std::uint32_t seed = 12345;
  float stroke = 0.0f;
  for (std::size_t n = 0; n < signal.size(); ++n) {
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly once centred on zero; the scale then
    // gives noise from -0.05 to just under 0.05.
    const float noise = float(std::int32_t(seed >> 8) - (1 << 23)) * (0.05f / float(1 << 23));
    if (n % 1000 == 0) {
      // Strokes start at -1.5, -0.5 and 0.5 in turn, repeating every 3000 samples. By the next
      // one, the decay has brought each down to under 1 percent.
      stroke = float(n % 3000) * 0.001f - 1.5f;
    }
    stroke *= 0.995f;
    // The sign flips from sample to sample and even samples are weaker: before noise, the first
    // two are about 1.04 and -1.49.
    signal[n] = noise + stroke * ((n & 1) != 0 ? 1.0f : -0.7f);
  }
  return signal;
}

Line filteredSignal(int type) {
  const std::vector<float> signal = referenceSignal();
  Hash hash;
  for (float frequency : kFrequencies) {
    for (float resonance : kResonances) {
      // A fresh filter for each pair keeps one run's state from leaking into the next.
      TriggerFilter filter;
      filter.design(frequency, resonance, kResonanceMaximum, float(type), true);
      for (float x : signal) {
        hash.add(filter.run(x, type));
      }
      // Adds the filter's final bytes too, so a difference in its state counts even if no output
      // sample has shown it.
      hash.add(filter);
    }
  }
  return {"type " + std::to_string(type) + " reference signal output", hash.value()};
}

// The order of the lines is fixed, since compare matches them by position; a new group shifts
// those after it and needs a new stored file. The loops rely on the filter type constants being
// consecutive.
std::vector<std::string> dump() {
  std::vector<Line> lines = {curveTable(), functionGrid()};
  for (int type = kFilterHighPass; type <= kFilterNotch; ++type) {
    lines.push_back(frequencySweep(float(type)));
  }
  for (int type : {kFilterBandPass, kFilterNotch}) {
    lines.push_back(resonanceSweep(float(type)));
  }
  // Runs on to kFilterOff, which the coefficient sweeps leave out.
  for (int type = kFilterHighPass; type <= kFilterOff; ++type) {
    lines.push_back(filteredSignal(type));
  }
  std::vector<std::string> text;
  for (const Line& line : lines) {
    // Sixteen digits and the terminator; leading zeros are kept so that the columns line up.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(line.hash));
    text.push_back(std::string(hex) + "  " + line.name);
  }
  return text;
}

// ok tells a file that cannot be opened from an empty one, as both give no lines.
std::vector<std::string> readLines(const char* path, bool& ok) {
  std::vector<std::string> lines;
  std::FILE* file = std::fopen(path, "r");
  ok = file != nullptr;
  if (!ok) {
    return lines;
  }
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
    std::string line = buffer;
    // Dropping '\r' as well lets a file with Windows line ends match on every platform.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
      line.pop_back();
    }
    lines.push_back(line);
  }
  std::fclose(file);
  return lines;
}

// Prints every difference and returns the number of them.
int compare(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // A different number of lines counts as one difference, on top of those found in the part both
  // lists share.
  int differences = actual.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    if (actual[i] != expected[i]) {
      std::printf("differs: expected %s\n", expected[i].c_str());
      ++differences;
    }
  }
  if (actual.size() != expected.size()) {
    std::printf("differs: %zu lines, %zu expected\n", actual.size(), expected.size());
  }
  return differences;
}

void printHelp() {
  std::printf("usage: engine_dump [--compare FILE]\n"
              "Prints FNV-1a 64 hashes of the velocity curve table, of tan, cos, log2 and exp2 over a\n"
              "grid, of the filter coefficients for every whole frequency 20..20000 Hz (each type, three\n"
              "resonances) and every resonance 1..924 (band-pass and notch, six frequencies), and of a\n"
              "reference signal filtered by each type. With --compare FILE it also compares the lines\n"
              "with FILE and exits with 1 when any differs.\n");
}

} // namespace

// Exits with 0 for success or help, 1 for a difference, and 2 for wrong arguments or an unreadable
// file.
int main(int argc, char** argv) {
  const std::string option = argc > 1 ? argv[1] : "";
  // Past this test the arguments are either none or exactly --compare FILE, which is why argc
  // alone decides below.
  if (option == "--help" || (argc > 1 && !(option == "--compare" && argc == 3))) {
    printHelp();
    return option == "--help" ? 0 : 2;
  }
  const std::vector<std::string> lines = dump();
  for (const std::string& line : lines) {
    std::printf("%s\n", line.c_str());
  }
  if (argc == 3) {
    bool readable = false;
    const std::vector<std::string> expected = readLines(argv[2], readable);
    if (!readable) {
      std::printf("cannot read %s\n", argv[2]);
      return 2;
    }
    return compare(lines, expected) == 0 ? 0 : 1;
  }
  return 0;
}

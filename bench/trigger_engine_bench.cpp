// processReplacing throughput in samples per second, by sample rate, block size and input, beside
// the floor kernel: the band-pass recurrence alone, its state in registers, the same arithmetic.
// The detector's loop-carried work sits on the same recurrence, so no block routine can beat it;
// the table at the end gives each case as a share of the floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "plugin/trigger_effect.h"

namespace {

enum class Input : int { kSilence, kStrokes, kNoise };
constexpr const char* kInputNames[] = {"silence", "strokes", "noise"};
constexpr int kSignalSeconds = 2;

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// Dense strokes: a decaying 180 Hz burst every 50 ms, alternating loud and soft, over faint noise.
std::vector<float> makeSignal(Input input, int sampleRate) {
  std::vector<float> signal(static_cast<std::size_t>(sampleRate * kSignalSeconds), 0.0f);
  std::uint32_t seed = 12345;
  auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
  };
  const int strokeSpacing = sampleRate / 20;
  for (std::size_t i = 0; i < signal.size(); ++i) {
    if (input == Input::kNoise) {
      signal[i] = noise();
    } else if (input == Input::kStrokes) {
      const int sinceStroke = static_cast<int>(i) % strokeSpacing;
      const int stroke = static_cast<int>(i) / strokeSpacing;
      const double t = double(sinceStroke) / sampleRate;
      const double amplitude = (stroke % 2 == 0 ? 0.9 : 0.3) * std::exp(-t * 60.0);
      signal[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * 180.0 * t)) + 0.001f * noise();
    }
  }
  return signal;
}

void processReplacingThroughput(benchmark::State& state) {
  const int sampleRate = static_cast<int>(state.range(0));
  const int blockSize = static_cast<int>(state.range(1));
  const auto input = static_cast<Input>(state.range(2));
  auto effect = std::make_unique<TriggerEffect>(benchHost);
  effect->setSampleRate(static_cast<float>(sampleRate));
  effect->resume();
  const std::vector<float> signal = makeSignal(input, sampleRate);
  std::vector<float> output(static_cast<std::size_t>(blockSize));
  float* outputs[] = {output.data()};
  std::size_t position = 0;
  for (auto _ : state) {
    if (position + static_cast<std::size_t>(blockSize) > signal.size()) {
      position = 0;
    }
    float* inputs[] = {const_cast<float*>(signal.data() + position)};
    effect->processReplacing(inputs, outputs, blockSize);
    benchmark::DoNotOptimize(output.data());
    position += static_cast<std::size_t>(blockSize);
  }
  state.SetItemsProcessed(state.iterations() * blockSize);
  state.SetLabel(kInputNames[static_cast<int>(input)]);
}

// The band-pass recurrence as the filter runs it, with the coefficients the default settings
// design, but every value in registers and nothing else in the loop.
void floorKernel(benchmark::State& state) {
  const std::vector<float> signal = makeSignal(Input::kStrokes, 44100);
  const float b0 = 0.98852f, b1 = 0.41508f, a1 = 0.41989f, a2 = 0.97719f;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (auto _ : state) {
    double sum = 0.0;
    for (float x : signal) {
      const double y =
          double(b0) * (double(x) + x2) + double(b1) * x1 - double(a1) * y1 - double(a2) * y2 + 1e-25;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = float(y);
      const double limited = y > 1.0 ? 1.0 : (y < -1.0 ? -1.0 : y);
      sum += x - limited;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(signal.size()));
}

BENCHMARK(floorKernel);
BENCHMARK(processReplacingThroughput)
    ->ArgNames({"rate", "block", "input"})
    ->ArgsProduct({{44100, 96000},
                   {32, 64, 256, 1024, 4096},
                   {int(Input::kSilence), int(Input::kStrokes), int(Input::kNoise)}});

// The console report, then every case's throughput as a share of the floor kernel's. With
// repetitions, the best of each case counts: on a shared machine the slower runs measure the others.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto rate = run.counters.find("items_per_second");
      if (run.run_type != Run::RT_Iteration || rate == run.counters.end()) {
        continue;
      }
      const std::string name = run.benchmark_name() + " " + run.report_label;
      auto known =
          std::find_if(throughput.begin(), throughput.end(), [&](const auto& t) { return t.first == name; });
      if (known == throughput.end()) {
        throughput.emplace_back(name, rate->second.value);
      } else {
        known->second = std::max(known->second, double(rate->second.value));
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (throughput.empty() || throughput.front().first.rfind("floorKernel", 0) != 0) {
      return;
    }
    const double floor = throughput.front().second;
    std::printf("\nfloor kernel: %.1f M samples/s\n", floor / 1e6);
    for (std::size_t i = 1; i < throughput.size(); ++i) {
      std::printf("%-70s %7.1f M samples/s  %5.1f %% of the floor\n", throughput[i].first.c_str(),
                  throughput[i].second / 1e6, 100.0 * throughput[i].second / floor);
    }
  }

private:
  std::vector<std::pair<std::string, double>> throughput;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

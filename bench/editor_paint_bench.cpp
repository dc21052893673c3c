// The cost of the timer's paint: one partial paint that rebuilds the scope, in each view, beside
// the floor of every paint, one copy of the whole background into the window. The timer allows
// 50 ms per tick; a paint must take a small part of it.
#include "editor/draw/artwork_regions.h"
#include "editor/trigger_editor.h"
#include "platform/win32/native_test_hooks.h"
#include "plugin/trigger_effect.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

VstIntPtr VSTCALLBACK silentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// An open editor whose scope has a full picture to draw: levels and envelope in every column, a
// readout, the lamps lit.
struct PaintedEditor {
  PaintedEditor() {
    editor.open(parent);
    effect->display().capture.scopeMode.set(ScopeMode::kScopeModeScope);
    for (int x = 0; x < kCaptureColumns; ++x) {
      effect->display().capture.levelTrace[x].set(static_cast<float>(x % 64) / 64.0f);
      effect->display().capture.envelopeTrace[x].set(0.5f);
    }
    effect->display().lastVelocity.set(100);
    effect->display().hitIndicators[0].set(1.0f);
    editor.showReadout(kPeakScan, 120.0f);
  }
  ~PaintedEditor() {
    editor.close();
    DestroyWindow(parent);
  }

  HWND parent = nativeCreateParentWindow(kEditorWidth, kEditorHeight);
  std::unique_ptr<TriggerEffect> effect = std::make_unique<TriggerEffect>(silentHost);
  TriggerEditor& editor = *effect->triggerEditor();
};

void partialPaintWithScope(benchmark::State& state, float traceView) {
  PaintedEditor painted;
  painted.effect->parameters().setValue(kScopeTrace, traceView);
  painted.effect->parameters().setValue(kScopeCurve, 1.0f - traceView);
  for (auto _ : state) {
    painted.effect->display().capture.scopeRedraw.set(ScopeRedraw::kRedrawRequested);
    painted.editor.paintEditor(false);
  }
}

void BM_PartialPaintRebuildingTheTraceView(benchmark::State& state) {
  partialPaintWithScope(state, 1.0f);
}
void BM_PartialPaintRebuildingTheCurveView(benchmark::State& state) {
  partialPaintWithScope(state, 0.0f);
}

void BM_PartialPaintWithoutScope(benchmark::State& state) {
  PaintedEditor painted;
  for (auto _ : state) {
    painted.editor.paintEditor(false);
  }
}

// The floor: one whole-window copy, the least any paint does.
void BM_WholeBackgroundCopy(benchmark::State& state) {
  PaintedEditor painted;
  HDC window = GetDC(painted.editor.window());
  HDC background = CreateCompatibleDC(window);
  HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(kBackgroundResourceId));
  HGDIOBJ old = SelectObject(background, bitmap);
  for (auto _ : state) {
    BitBlt(window, 0, 0, kEditorWidth, kEditorHeight, background, 0, 0, SRCCOPY);
  }
  SelectObject(background, old);
  DeleteObject(bitmap);
  DeleteDC(background);
  ReleaseDC(painted.editor.window(), window);
}

} // namespace

BENCHMARK(BM_PartialPaintRebuildingTheTraceView);
BENCHMARK(BM_PartialPaintRebuildingTheCurveView);
BENCHMARK(BM_PartialPaintWithoutScope);
BENCHMARK(BM_WholeBackgroundCopy);
BENCHMARK_MAIN();

// An effect with its editor open in a native parent window, and what the tests compare the window
// with: fresh copies of the two bitmaps.
#pragma once

#include "editor/draw/artwork_regions.h"
#include "editor/trigger_editor.h"
#include "platform/win32/native_test_hooks.h"
#include "plugin/trigger_effect.h"

#include <gtest/gtest.h>

#include <memory>

VstIntPtr VSTCALLBACK silentHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt);

// One of the module's bitmaps, loaded on its own, as the editor loads it.
class Artwork {
public:
  explicit Artwork(int resourceId);
  ~Artwork();
  Artwork(const Artwork&) = delete;
  Artwork& operator=(const Artwork&) = delete;

  COLORREF pixel(int x, int y) const { return GetPixel(dc, x, y); }

private:
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class OpenEditor : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  TriggerEditor& editor() const { return *effect->triggerEditor(); }
  float value(int parameter) const { return effect->parameters().value(parameter); }
  void setValue(int parameter, float value) { effect->parameters().setValue(parameter, value); }
  TriggerEngine& engine() { return effect->engine(); }
  DisplayState& display() { return effect->display(); }

  // The scope as the user sees it once the title picture is gone, rebuilt at the next paint.
  void showScope();
  void paintScope();

  COLORREF windowPixel(int x, int y) const { return nativeWindowPixel(editor().window(), x, y); }
  COLORREF scopePixel(int x, int y) const { return windowPixel(kScopeWindow.x + x, kScopeWindow.y + y); }
  // Paints a white rectangle straight into the window, to see what a paint leaves alone.
  void scribble(int x, int y, int width, int height);

  // Whether the window shows `region` of the sprite sheet with its top-left pixel at (x, y).
  ::testing::AssertionResult windowShowsSprite(const ArtworkRegion& region, int x, int y) const;
  ::testing::AssertionResult scopeShowsSprite(const ArtworkRegion& region, int x, int y) const {
    return windowShowsSprite(region, kScopeWindow.x + x, kScopeWindow.y + y);
  }
  // The clean grid's pixel at scope position (x, y).
  COLORREF gridPixel(int x, int y) const { return sprites.pixel(kScopeGrid.x + x, kScopeGrid.y + y); }

  std::unique_ptr<TriggerEffect> effect = std::make_unique<TriggerEffect>(silentHost);
  Artwork sprites{kSpriteSheetResourceId};
  Artwork background{kBackgroundResourceId};
  HWND parent = nullptr;
};

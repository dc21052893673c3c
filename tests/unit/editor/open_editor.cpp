/*
 * Opens an effect's editor in a native parent window for each test and closes it again afterwards.
 * Paints are requested by calling the editor directly, and the resulting window pixels are
 * compared with bitmaps loaded separately, so drawing into the editor's own sprite sheet cannot
 * alter the expected picture.
 */
#include "open_editor.h"

VstIntPtr VSTCALLBACK silentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

Artwork::Artwork(int resourceId)
    : dc(CreateCompatibleDC(nullptr)), bitmap(LoadBitmapA(nullptr, MAKEINTRESOURCEA(resourceId))),
      old(SelectObject(dc, bitmap)) {}

// The bitmap must be selected out before it is deleted, because GDI does not delete one that a
// device context still holds.
Artwork::~Artwork() {
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void OpenEditor::SetUp() {
  parent = nativeCreateParentWindow(kEditorWidth, kEditorHeight);
  ASSERT_TRUE(editor().open(parent));
}

void OpenEditor::TearDown() {
  editor().close();
  DestroyWindow(parent);
}

void OpenEditor::showScope() {
  display().capture.scopeMode.set(ScopeMode::kScopeModeScope);
  paintScope();
}

void OpenEditor::paintScope() {
  // A paint rebuilds the scope only when a redraw is pending, so the request has to come first.
  display().capture.scopeRedraw.set(ScopeRedraw::kRedrawRequested);
  editor().paintEditor(false);
}

void OpenEditor::scribble(int x, int y, int width, int height) {
  HDC dc = GetDC(editor().window());
  BitBlt(dc, x, y, width, height, nullptr, 0, 0, WHITENESS);
  ReleaseDC(editor().window(), dc);
}

::testing::AssertionResult OpenEditor::windowShowsSprite(const ArtworkRegion& region, int x, int y) const {
  for (int dy = 0; dy < region.height; ++dy) {
    for (int dx = 0; dx < region.width; ++dx) {
      const COLORREF shown = windowPixel(x + dx, y + dy);
      const COLORREF expected = sprites.pixel(region.x + dx, region.y + dy);
      if (shown != expected) {
        return ::testing::AssertionFailure()
               << "window (" << x + dx << ", " << y + dy << ") is " << std::hex << shown << ", sprite ("
               << std::dec << region.x + dx << ", " << region.y + dy << ") is " << std::hex << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

/*
 * Opens and closes the trigger editor on a native layer that counts windows, classes, device
 * contexts, bitmaps and timers, and checks that closing brings the counts back. The first group of
 * tests takes a count, opens, closes and compares, including closes that come twice, too late or
 * not at all. The second starts with an open editor, sends it window messages and reads window
 * pixels to see what was painted. Open editors share one window class, so a window left behind by
 * one test can upset the next.
 */
#include "editor/editor_window.h"

#include "editor_internals.h"
#include "open_editor.h"
#include "plugin/module.h"

#include <memory>

namespace {

bool classRegistered() {
  WNDCLASSA found{};
  return nativeFindClass(static_cast<HINSTANCE>(moduleInstance), kEditorClassName, &found) == TRUE;
}

class EditorWindow : public ::testing::Test {
protected:
  // The effect is a local of the test body, so it and its editor are gone before the parent window
  // is destroyed here.
  void TearDown() override { DestroyWindow(parent); }

  std::unique_ptr<TriggerEffect> makeEffect() { return std::make_unique<TriggerEffect>(silentHost); }

  HWND parent = nativeCreateParentWindow(kEditorWidth, kEditorHeight);
};

TEST_F(EditorWindow, OpenMakesTheChildWindowItsResourcesAndTheTimer) {
  auto effect = makeEffect();
  TriggerEditor& editor = *effect->triggerEditor();
  // Taken after the parent window and the effect exist, so later differences come from the editor
  // alone.
  const NativeObjectCounts before = nativeObjectCounts();
  ASSERT_TRUE(editor.open(parent));

  const NativeWindowInfo info = nativeWindowInfo(editor.window());
  EXPECT_TRUE(info.alive);
  EXPECT_EQ(info.parent, parent);
  EXPECT_EQ(info.className, "Vorixclass");
  EXPECT_EQ(info.title, "Vorixtrigger");
  EXPECT_EQ(info.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(info.exStyle, 0u);
  EXPECT_EQ(info.x, 0);
  EXPECT_EQ(info.y, 0);
  EXPECT_EQ(info.width, kEditorWidth);
  EXPECT_EQ(info.height, kEditorHeight);
  // This pointer is how the window procedure finds its editor; without it messages get default
  // handling.
  EXPECT_EQ(reinterpret_cast<TriggerEditor*>(GetWindowLongPtrA(editor.window(), GWLP_USERDATA)), &editor);
  EXPECT_EQ(nativeTimerPeriod(editor.window(), editor.timer()), 50u);
  EXPECT_EQ(nativeBitmapSize(EditorInternals::spriteBitmap(editor)).width, kSpriteSheetWidth);
  EXPECT_EQ(nativeBitmapSize(EditorInternals::backgroundBitmap(editor)).height, kBackgroundHeight);
  EXPECT_TRUE(editor.isOpen());
  EXPECT_TRUE(EditorInternals::resourcesHeld(editor));

  const NativeObjectCounts open = nativeObjectCounts();
  EXPECT_EQ(open.windows, before.windows + 1);
  EXPECT_EQ(open.classes, before.classes + 1);
  EXPECT_EQ(open.deviceContexts, before.deviceContexts + 3);
  EXPECT_EQ(open.bitmaps, before.bitmaps + 2);
  EXPECT_EQ(open.timers, before.timers + 1);

  editor.close();
  EXPECT_EQ(nativeObjectCounts(), before);
  EXPECT_FALSE(editor.isOpen());
  EXPECT_FALSE(EditorInternals::resourcesHeld(editor));
}

TEST_F(EditorWindow, TheClassHasNoStylesNoCursorAndTheButtonFaceBrush) {
  auto effect = makeEffect();
  effect->triggerEditor()->open(parent);
  WNDCLASSA registered{};
  ASSERT_TRUE(nativeFindClass(static_cast<HINSTANCE>(moduleInstance), kEditorClassName, &registered));
  EXPECT_EQ(registered.style, 0u);
  EXPECT_EQ(registered.lpfnWndProc, &editorWindowProc);
  EXPECT_EQ(registered.cbClsExtra, 0);
  // No extra window bytes are needed because the editor's address is kept in GWLP_USERDATA.
  EXPECT_EQ(registered.cbWndExtra, 0);
  EXPECT_EQ(registered.hIcon, nullptr);
  EXPECT_EQ(registered.hCursor, nullptr);
  EXPECT_EQ(registered.hbrBackground, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(registered.lpszMenuName, nullptr);
  effect->triggerEditor()->close();
}

TEST_F(EditorWindow, ClosingTwiceOrWithoutOpeningReleasesNothingTwice) {
  auto effect = makeEffect();
  TriggerEditor& editor = *effect->triggerEditor();
  const NativeObjectCounts before = nativeObjectCounts();
  editor.close();
  EXPECT_EQ(nativeObjectCounts(), before);
  editor.open(parent);
  editor.close();
  editor.close();
  EXPECT_EQ(nativeObjectCounts(), before);
  EXPECT_EQ(openEditorWindows(), 0);
}

TEST_F(EditorWindow, TheClassLivesFromTheFirstOpenToTheLastClose) {
  auto first = makeEffect();
  auto second = makeEffect();
  EXPECT_FALSE(classRegistered());
  first->triggerEditor()->open(parent);
  EXPECT_TRUE(classRegistered());
  second->triggerEditor()->open(parent);
  EXPECT_EQ(openEditorWindows(), 2);
  first->triggerEditor()->close();
  EXPECT_TRUE(classRegistered());
  // The second editor has to keep working after the first has closed: its tick runs and its window
  // still gives a readable pixel, where a failed read returns CLR_INVALID.
  second->triggerEditor()->timerTick();
  EXPECT_NE(nativeWindowPixel(second->triggerEditor()->window(), 30, 20), CLR_INVALID);
  second->triggerEditor()->close();
  EXPECT_FALSE(classRegistered());
  EXPECT_EQ(openEditorWindows(), 0);
}

TEST_F(EditorWindow, ReopeningMakesEverythingAnew) {
  auto effect = makeEffect();
  TriggerEditor& editor = *effect->triggerEditor();
  const NativeObjectCounts before = nativeObjectCounts();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(editor.open(parent));
    editor.paintEditor(true);
    EXPECT_EQ(nativeObjectCounts().windows, before.windows + 1);
    EXPECT_NE(editor.controlAt(16, 16), kControlNone) << "hit maps built";
    editor.close();
  }
  EXPECT_EQ(nativeObjectCounts(), before);
}

TEST_F(EditorWindow, OpeningAgainWithoutClosingReplacesTheWindow) {
  auto effect = makeEffect();
  TriggerEditor& editor = *effect->triggerEditor();
  const NativeObjectCounts before = nativeObjectCounts();
  editor.open(parent);
  const NativeObjectCounts once = nativeObjectCounts();
  editor.open(parent);
  // Equal to the count after one open, so the second open has to release the first set of window,
  // timer, contexts and bitmaps and not add another.
  EXPECT_EQ(nativeObjectCounts(), once);
  EXPECT_EQ(openEditorWindows(), 1);
  editor.close();
  EXPECT_EQ(nativeObjectCounts(), before);
  EXPECT_EQ(openEditorWindows(), 0);
}

// The host destroyed its window (and the editor's with it) before closing.
TEST_F(EditorWindow, ClosingAfterTheHostDestroyedTheWindowReleasesTheRest) {
  auto effect = makeEffect();
  // Counted before ownParent is made, because that window is gone again by the final comparison.
  const NativeObjectCounts before = nativeObjectCounts();
  HWND ownParent = nativeCreateParentWindow(kEditorWidth, kEditorHeight);
  effect->triggerEditor()->open(ownParent);
  // Destroying a parent also destroys its children, so close() meets a window that is already gone
  // and still has to give back the bitmaps, contexts and class.
  DestroyWindow(ownParent);
  effect->triggerEditor()->close();
  EXPECT_EQ(nativeObjectCounts(), before);
  EXPECT_EQ(openEditorWindows(), 0);
}

// A window that no longer leads to the editor (a handle taken by another window) is left alone.
TEST_F(EditorWindow, CloseLeavesAWindowThatIsNoLongerTheEditorsAlone) {
  auto effect = makeEffect();
  TriggerEditor& editor = *effect->triggerEditor();
  editor.open(parent);
  HWND window = editor.window();
  const UINT_PTR timer = editor.timer();
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  editor.close();
  EXPECT_TRUE(nativeWindowInfo(window).alive);
  EXPECT_EQ(nativeTimerPeriod(window, timer), 50u);
  EXPECT_EQ(nativeObjectCounts().bitmaps, 0);
  // The class could not go while that window exists; it goes with it here.
  DestroyWindow(window);
  EXPECT_TRUE(classRegistered());
  // A class cannot be unregistered while one of its windows exists, so this follows DestroyWindow.
  // Left registered, it would fail the first check of TheClassLivesFromTheFirstOpenToTheLastClose
  // if that ran later in the same process.
  UnregisterClassA(kEditorClassName, static_cast<HINSTANCE>(moduleInstance));
}

TEST_F(EditorWindow, AnEditorDestroyedWithItsWindowOpenLeavesNothingBehind) {
  const NativeObjectCounts before = nativeObjectCounts();
  auto effect = makeEffect();
  effect->triggerEditor()->open(parent);
  effect.reset();
  EXPECT_EQ(nativeObjectCounts(), before);
  EXPECT_EQ(openEditorWindows(), 0);
}

TEST_F(EditorWindow, CloseEndsAGestureInProgress) {
  auto effect = makeEffect();
  TriggerEditor& editor = *effect->triggerEditor();
  editor.open(parent);
  EditorInternals::setGesture(editor, 7);
  EditorInternals::setKnobQuadrant(editor, KnobQuadrant::kLeftBelow);
  editor.close();
  EXPECT_EQ(editor.gesture(), 0);
  EXPECT_EQ(EditorInternals::knobQuadrant(editor), KnobQuadrant::kNone);
}

class WindowProcedure : public OpenEditor {
protected:
  // SendMessageA returns only after the window procedure has handled the message, so pixels and
  // capture can be checked at once.
  LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(editor().window(), message, wParam, lParam);
  }
  // A timer tick leaves this point alone and a full paint fills it with background, so it tells
  // the two apart; kNoteDigits lies in a field that a tick repaints.
  static constexpr ArtworkPoint kBare{4, 4};
  static constexpr ArtworkPoint kNoteDigits{kNoteField.digits.x + 8, kNoteField.digits.y + 3};
};

TEST_F(WindowProcedure, PaintAndEraseDrawEverythingAndEraseAnswersOne) {
  for (UINT message : {static_cast<UINT>(WM_PAINT), static_cast<UINT>(WM_ERASEBKGND)}) {
    scribble(0, 0, kEditorWidth, kEditorHeight);
    const LRESULT result = send(message);
    EXPECT_EQ(windowPixel(kBare.x, kBare.y), background.pixel(kBare.x, kBare.y));
    // A nonzero answer to WM_ERASEBKGND tells Windows that the background has been erased.
    EXPECT_EQ(result, message == WM_ERASEBKGND ? 1 : 0);
  }
}

TEST_F(WindowProcedure, OnlyTheEditorsOwnTimerPaints) {
  scribble(0, 0, kEditorWidth, kEditorHeight);
  // A neighbouring id plays a foreign timer: the scribbled white has to survive it and go only
  // when the editor's own timer fires.
  send(WM_TIMER, editor().timer() + 1);
  EXPECT_EQ(windowPixel(kNoteDigits.x, kNoteDigits.y), kWhite);
  nativeFireTimers(editor().window());
  EXPECT_NE(windowPixel(kNoteDigits.x, kNoteDigits.y), kWhite);
  EXPECT_EQ(windowPixel(kBare.x, kBare.y), kWhite) << "a tick paints without the background";
}

TEST_F(WindowProcedure, WithoutTheEditorInItsUserDataTheWindowGetsDefaultHandling) {
  SetWindowLongPtrA(editor().window(), GWLP_USERDATA, 0);
  scribble(0, 0, kEditorWidth, kEditorHeight);
  EXPECT_EQ(send(WM_ERASEBKGND), 0);
  send(WM_PAINT);
  EXPECT_EQ(windowPixel(kBare.x, kBare.y), kWhite);
  // The link is put back because close() leaves a window alone that does not lead to its editor,
  // and this one could then outlive the test.
  SetWindowLongPtrA(editor().window(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&editor()));
}

TEST_F(WindowProcedure, MouseMessagesCaptureAndReleaseAndSetTheArrow) {
  send(WM_MOUSEMOVE, 0, MAKELPARAM(kBare.x, kBare.y));
  EXPECT_EQ(nativeCurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
  for (auto [press, release] :
       {std::pair{WM_LBUTTONDOWN, WM_LBUTTONUP}, std::pair{WM_RBUTTONDOWN, WM_RBUTTONUP}}) {
    send(press, 0, MAKELPARAM(kBare.x, kBare.y));
    // Capture keeps mouse messages coming while a drag leaves the window, so each button has to
    // take it on press and give it up on release.
    EXPECT_EQ(GetCapture(), editor().window());
    send(release, 0, MAKELPARAM(kBare.x, kBare.y));
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST(PointerPosition, BothHalvesAreSigned16BitNumbers) {
  struct Case {
    LPARAM lParam;
    int x;
    int y;
  };
  const Case cases[] = {
      {MAKELPARAM(10, 20), 10, 20},
      {MAKELPARAM(-5, 300), -5, 300},
      {MAKELPARAM(0xFFFF, 0x8000), -1, -32768},
      {MAKELPARAM(32767, -2), 32767, -2},
  };
  for (const Case& c : cases) {
    // While the mouse is captured it can be left of or above the window, which gives negative
    // coordinates. Read as unsigned, -5 would come out as 65531; 0xFFFF and 0x8000 have to become
    // -1 and -32768.
    const PointerPosition position = pointerPosition(c.lParam);
    EXPECT_EQ(position.x, c.x);
    EXPECT_EQ(position.y, c.y);
  }
}

} // namespace

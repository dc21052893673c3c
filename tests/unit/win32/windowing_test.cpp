/*
 * Checks the window half of the Win32 layer: class registration, creation and destruction, user
 * data, lookup, timers, mouse capture, the cursor and mouse message parameters. Windows of the
 * test class run recordingProc, which appends each message to the global delivered list; many
 * tests act on a window and then compare that list with the messages they expect. The Windowing
 * fixture resets the globals that steer the procedure, registers the class and makes the host
 * window before each test, and afterwards checks that the object counts are back where they began.
 */
#include "platform/win32/native_test_hooks.h"
#include "platform/win32/native_windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Delivered {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LONG_PTR userData; // the window's user data as the message arrived
};

// Global because a window procedure is a plain function and cannot reach the fixture. Creation
// messages land here too, so tests that check positions or counts clear it after making their
// windows.
std::vector<Delivered> delivered;
// What the recording procedure answers to creation messages; the default gives default handling.
LRESULT answerToNcCreate = -2;
// -2 means no answer of its own, because the refusals under test, FALSE for WM_NCCREATE and -1 for
// WM_CREATE, have to remain usable as answers.
LRESULT answerToCreate = -2;
CREATESTRUCTA lastCreation{};
// A timer that the procedure kills on its first WM_TIMER, to show delivery checks as it goes.
UINT_PTR timerKilledOnTick = 0;

// Records first and acts afterwards, so userData holds the value from before the handling, and a
// message stands in the list ahead of those its handling causes. A set answer returns early and
// skips DefWindowProcA, while WM_TIMER still goes on to it after the kill.
LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  delivered.push_back({window, message, wParam, lParam, GetWindowLongPtrA(window, GWLP_USERDATA)});
  if (message == WM_NCCREATE || message == WM_CREATE) {
    lastCreation = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
    const LRESULT answer = message == WM_NCCREATE ? answerToNcCreate : answerToCreate;
    if (answer != -2) {
      return answer;
    }
  }
  if (message == WM_TIMER && timerKilledOnTick != 0) {
    KillTimer(window, timerKilledOnTick);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<UINT> messagesOf(HWND window) {
  std::vector<UINT> messages;
  for (const Delivered& message : delivered) {
    if (message.window == window) {
      messages.push_back(message.message);
    }
  }
  return messages;
}

constexpr char kClassName[] = "NativeLayerTest";

// A registered class with the recording procedure and a host window for children; at the end
// everything is gone again, and the test checks that it is.
class Windowing : public ::testing::Test {
protected:
  void SetUp() override {
    // Counted before the class and the host exist, so that TearDown compares against a state
    // without them. Inside a test body the host is already one window more than this.
    before = nativeObjectCounts();
    delivered.clear();
    answerToNcCreate = answerToCreate = -2;
    timerKilledOnTick = 0;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = recordingProc;
    windowClass.hInstance = nullptr;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    host = nativeCreateParentWindow(400, 300);
  }

  // The window goes first because a class that still has windows cannot be unregistered; children
  // left by a test go with the host. A test that unregisters the class must register it again, or
  // the expectation here fails.
  void TearDown() override {
    DestroyWindow(host);
    EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    EXPECT_EQ(nativeObjectCounts(), before);
  }

  HWND makeChild(const char* title = "child") {
    return CreateWindowExA(0, kClassName, title, WS_CHILD | WS_VISIBLE, 0, 0, 224, 192, host, nullptr,
                           nullptr, nullptr);
  }

  NativeObjectCounts before;
  HWND host = nullptr;
};

TEST_F(Windowing, ClassIsRegisteredOncePerNameAndInstanceAndStaysWhileItHasWindows) {
  WNDCLASSA again{};
  again.lpfnWndProc = DefWindowProcA;
  again.lpszClassName = "NATIVELAYERTEST";
  EXPECT_EQ(RegisterClassA(&again), 0) << "class names ignore case";
  // An arbitrary non-null value that serves as a second instance, since a class is told apart by
  // name and instance together.
  auto otherInstance = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x1000});
  again.hInstance = otherInstance;
  EXPECT_NE(RegisterClassA(&again), 0) << "another module may use the same name";
  EXPECT_TRUE(UnregisterClassA("NATIVELAYERTEST", otherInstance));

  WNDCLASSA found{};
  ASSERT_TRUE(nativeFindClass(nullptr, kClassName, &found));
  // The refused registration above offered DefWindowProcA, so finding recordingProc shows that it
  // left the existing class unchanged.
  EXPECT_EQ(found.lpfnWndProc, recordingProc);
  EXPECT_EQ(found.hbrBackground, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_STREQ(found.lpszClassName, kClassName);

  HWND child = makeChild();
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(UnregisterClassA(kClassName, nullptr)) << "the class has a window";
  DestroyWindow(child);
  EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
  EXPECT_FALSE(UnregisterClassA(kClassName, nullptr));
  EXPECT_EQ(makeChild(), nullptr) << "no class, no window";
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = recordingProc;
  windowClass.lpszClassName = kClassName;
  EXPECT_NE(RegisterClassA(&windowClass), 0);
}

TEST_F(Windowing, CreationSendsItsMessagesBeforeTheUserDataIsSet) {
  int marker = 0;
  HWND child = CreateWindowExA(0, kClassName, "Title", WS_CHILD | WS_VISIBLE, 3, 4, 224, 192, host, nullptr,
                               nullptr, &marker);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(messagesOf(child), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  for (const Delivered& message : delivered) {
    // Both creation messages still see 0, so a procedure that keeps its object in the user data
    // has to cope with finding none there and can take it from lpCreateParams instead.
    EXPECT_EQ(message.userData, 0);
  }
  EXPECT_EQ(lastCreation.lpCreateParams, &marker);
  EXPECT_EQ(lastCreation.hwndParent, host);
  EXPECT_EQ(lastCreation.cx, 224);
  EXPECT_EQ(lastCreation.cy, 192);
  EXPECT_STREQ(lastCreation.lpszName, "Title");

  const NativeWindowInfo info = nativeWindowInfo(child);
  EXPECT_TRUE(info.alive);
  EXPECT_EQ(info.parent, host);
  EXPECT_EQ(info.className, kClassName);
  EXPECT_EQ(info.title, "Title");
  EXPECT_EQ(info.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(info.x, 3);
  EXPECT_EQ(info.y, 4);
  EXPECT_EQ(info.width, 224);
  EXPECT_EQ(info.height, 192);
}

TEST_F(Windowing, CreationFailsWithoutAParentOrWhenTheProcedureRefuses) {
  EXPECT_EQ(CreateWindowExA(0, kClassName, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr)
      << "a child window needs a parent";
  EXPECT_TRUE(delivered.empty());

  answerToNcCreate = FALSE;
  EXPECT_EQ(makeChild(), nullptr);
  EXPECT_EQ(delivered.back().message, static_cast<UINT>(WM_NCDESTROY));
  answerToNcCreate = -2;
  answerToCreate = -1;
  delivered.clear();
  EXPECT_EQ(makeChild(), nullptr);
  // The full run is WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY: a refused WM_CREATE still
  // brings both ending messages. ASSERT guards the indexed reads that follow.
  ASSERT_EQ(delivered.size(), 4U);
  EXPECT_EQ(delivered[2].message, static_cast<UINT>(WM_DESTROY));
  EXPECT_EQ(delivered[3].message, static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(nativeObjectCounts().windows, before.windows + 1) << "only the host is left";
}

TEST_F(Windowing, UserDataIsKeptPerWindow) {
  HWND first = makeChild();
  HWND second = makeChild();
  int a = 0;
  int b = 0;
  EXPECT_EQ(SetWindowLongPtrA(first, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&a)), 0);
  EXPECT_EQ(SetWindowLongPtrA(second, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&b)), 0);
  EXPECT_EQ(GetWindowLongPtrA(first, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&a));
  EXPECT_EQ(SetWindowLongPtrA(first, GWLP_USERDATA, 0), reinterpret_cast<LONG_PTR>(&a))
      << "returns what it held";
  EXPECT_EQ(GetWindowLongPtrA(first, GWLP_USERDATA), 0);
  EXPECT_EQ(GetWindowLongPtrA(second, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&b));
  SendMessageA(second, WM_PAINT, 0, 0);
  EXPECT_EQ(delivered.back().userData, reinterpret_cast<LONG_PTR>(&b)) << "the procedure finds it";
}

TEST_F(Windowing, ChildWindowsAreFoundByClassAndTitleInTheOrderTheyWereMade) {
  HWND first = makeChild("first");
  HWND second = makeChild("second");
  // Same class and title as the first child, but one level down. The search that continues after
  // second must return null although this window was made later, because a search covers direct
  // children alone.
  HWND grandchild =
      CreateWindowExA(0, kClassName, "first", WS_CHILD, 0, 0, 8, 8, first, nullptr, nullptr, nullptr);
  EXPECT_EQ(FindWindowExA(host, nullptr, kClassName, nullptr), first);
  // The second argument is the child after which the search goes on, so passing the last result
  // steps through the matches until null.
  EXPECT_EQ(FindWindowExA(host, first, kClassName, nullptr), second);
  EXPECT_EQ(FindWindowExA(host, second, kClassName, nullptr), nullptr);
  EXPECT_EQ(FindWindowExA(host, nullptr, "nativelayertest", "SECOND"), second) << "names ignore case";
  EXPECT_EQ(FindWindowExA(host, nullptr, nullptr, "first"), first);
  EXPECT_EQ(FindWindowExA(first, nullptr, nullptr, nullptr), grandchild);
  EXPECT_EQ(FindWindowExA(host, nullptr, "OtherClass", nullptr), nullptr);
  EXPECT_EQ(FindWindowExA(nullptr, nullptr, nullptr, nullptr), host) << "top-level windows have no parent";
}

TEST_F(Windowing, DestroyingAWindowTakesItsChildrenAndEndsItsMessages) {
  HWND child = makeChild();
  HWND grandchild =
      CreateWindowExA(0, kClassName, "", WS_CHILD, 0, 0, 8, 8, child, nullptr, nullptr, nullptr);
  ASSERT_NE(grandchild, nullptr);
  delivered.clear();
  EXPECT_TRUE(DestroyWindow(host));
  // TearDown passes host to DestroyWindow again; null keeps it from using the handle of a window
  // that is gone.
  host = nullptr;
  EXPECT_EQ(messagesOf(child), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(messagesOf(grandchild), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  // Each iterator points to a window's first record, so the smaller one was delivered earlier.
  // This works because the list was cleared just before the destruction.
  EXPECT_LT(
      std::find_if(delivered.begin(), delivered.end(), [&](const Delivered& m) { return m.window == child; }),
      std::find_if(delivered.begin(), delivered.end(),
                   [&](const Delivered& m) { return m.window == grandchild; }))
      << "a window hears of its end before its children";
  EXPECT_FALSE(nativeWindowInfo(child).alive);
  EXPECT_FALSE(DestroyWindow(child));
  delivered.clear();
  EXPECT_EQ(SendMessageA(child, WM_PAINT, 0, 0), 0);
  EXPECT_TRUE(delivered.empty());
}

TEST_F(Windowing, TimersPostTheirIdentifierWhenTimeIsAdvanced) {
  HWND child = makeChild();
  EXPECT_EQ(SetTimer(child, 1, 50, nullptr), 1U);
  EXPECT_EQ(SetTimer(child, 7, 20, nullptr), 7U);
  EXPECT_EQ(SetTimer(child, 1, 50, nullptr), 1U) << "setting it again restarts the same timer";
  EXPECT_EQ(nativeObjectCounts().timers, before.timers + 2);
  EXPECT_EQ(nativeTimerPeriod(child, 1), 50U);
  delivered.clear();
  // Each timer ticks once per call whatever its period, so timer 7 with its 20 comes neither more
  // often nor earlier than timer 1 with its 50. The result is the number of messages delivered.
  EXPECT_EQ(nativeFireTimers(child), 2);
  ASSERT_EQ(delivered.size(), 2U);
  EXPECT_EQ(delivered[0].message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(delivered[0].wParam, 1U);
  EXPECT_EQ(delivered[1].wParam, 7U);

  EXPECT_TRUE(KillTimer(child, 1));
  EXPECT_FALSE(KillTimer(child, 1));
  EXPECT_EQ(nativeTimerPeriod(child, 1), 0U);
  delivered.clear();
  EXPECT_EQ(nativeFireTimers(child), 1);
  EXPECT_EQ(delivered.at(0).wParam, 7U);

  EXPECT_EQ(SetTimer(nullptr, 2, 50, nullptr), 0U) << "timers belong to a window here";
  DestroyWindow(child);
  EXPECT_EQ(nativeObjectCounts().timers, before.timers) << "timers go with their window";
  EXPECT_EQ(nativeFireTimers(child), 0);
}

TEST_F(Windowing, TimerKilledByAnEarlierTickIsNotDelivered) {
  HWND child = makeChild();
  SetTimer(child, 1, 50, nullptr);
  SetTimer(child, 2, 50, nullptr);
  // Timer 1 ticks first and its handling kills timer 2, so one message is expected. A layer that
  // gathered the timers and delivered them without looking again would give two.
  timerKilledOnTick = 2;
  delivered.clear();
  EXPECT_EQ(nativeFireTimers(child), 1);
  EXPECT_EQ(delivered.size(), 1U);
  KillTimer(child, 1);
}

TEST_F(Windowing, CaptureIsHeldByOneWindowUntilReleasedOrDestroyed) {
  HWND first = makeChild();
  HWND second = makeChild();
  // Drops a capture that might still be held from before, so that the first SetCapture can be
  // expected to return null.
  ReleaseCapture();
  EXPECT_EQ(SetCapture(first), nullptr);
  EXPECT_EQ(GetCapture(), first);
  EXPECT_EQ(SetCapture(second), first) << "returns the window that had it";
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(second);
  DestroyWindow(second);
  EXPECT_EQ(GetCapture(), nullptr);
  // Null here could also mean that nobody held the capture before, so GetCapture has to confirm
  // that the call changed nothing.
  EXPECT_EQ(SetCapture(second), nullptr);
  EXPECT_EQ(GetCapture(), nullptr) << "a window that is gone cannot take it";
}

TEST_F(Windowing, StandardArrowIsOneSharedCursor) {
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  const HCURSOR previous = SetCursor(arrow);
  EXPECT_EQ(nativeCurrentCursor(), arrow);
  EXPECT_EQ(SetCursor(previous), arrow);
  EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE))) << "a system brush is never really deleted";
  EXPECT_NE(GetSysColorBrush(COLOR_BTNFACE), nullptr);
}

// Mouse messages carry x and y as the two signed 16-bit halves of the low 32 bits of lParam, the
// upper bits clear, as on 64-bit Windows.
TEST_F(Windowing, PointerPositionsSurviveTheMessageWithTheirSign) {
  HWND child = makeChild();
  // In bits, x fills the low half and y the high one: -5 is 0xFFFB and 300 is 0x012C, together
  // 0x012CFFFB.
  const struct {
    int x;
    int y;
    std::uint32_t bits;
  } positions[] = {{0, 0, 0x00000000},
                   {223, 191, 0x00BF00DF},
                   {-1, -1, 0xFFFFFFFF},
                   {-5, 300, 0x012CFFFB},
                   {32767, -32768, 0x80007FFF}};
  for (const UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}) {
    for (const auto& position : positions) {
      delivered.clear();
      SendMessageA(child, message, 0, MAKELPARAM(position.x, position.y));
      ASSERT_EQ(delivered.size(), 1U);
      const LPARAM lParam = delivered[0].lParam;
      // bits is unsigned, so widening it to a 64-bit LPARAM leaves the upper half clear: for -1,
      // -1 the message must carry 4294967295, not -1.
      EXPECT_EQ(lParam, static_cast<LPARAM>(position.bits));
      // LOWORD and HIWORD give unsigned halves. The cast to a signed 16-bit type turns 0xFFFB,
      // which is 65531, back into -5; without it, positions left of or above the window would read
      // as large positive ones.
      EXPECT_EQ(static_cast<std::int16_t>(LOWORD(lParam)), position.x);
      EXPECT_EQ(static_cast<std::int16_t>(HIWORD(lParam)), position.y);
    }
  }
}

} // namespace

// The program-name editor: opened by a double click on the program display,
// typed into, stored with Enter, closed by any other press.
#include "pointer_fixture.h"

namespace korvast::testing {
namespace {

using platform::TKey;
using platform::TMouseButton;

class TNameTest : public TPointerTest {
 protected:
  // A double click as the window reports it: press, release, the double
  // click with its own press, release.
  void DoubleClick(int32_t x, int32_t y) {
    Win().Move(x, y);
    Win().Press(TMouseButton::mbLeft, x, y);
    Win().Release(TMouseButton::mbLeft, x, y);
    Win().DoublePress(x, y);
    Win().Release(TMouseButton::mbLeft, x, y);
  }
  void Clear() {
    Win().KeyDown(TKey::kEnd);
    for (size_t i = FForm->Edit.Text.size(); i > 0; --i) Win().KeyDown(TKey::kBackspace);
  }
  std::string HostProgramName() {
    char name[kMaxProgNameLen + 1] = {};
    Dispatch(FEffect, vst2::effGetProgramName, 0, 0, name);
    return name;
  }
  static constexpr size_t kMaxProgNameLen = 24;
};

TEST_F(TNameTest, DoubleClickOpensTheBoxWithTheFullName) {
  Dispatch(FEffect, vst2::effSetProgram, 0, 5);
  Rest();
  DoubleClick(270, 100);
  ASSERT_TRUE(FForm->Edit.Visible);
  EXPECT_EQ(FForm->Edit.Text, "Mix: Not so Subtle Smile");
  EXPECT_EQ(FForm->Edit.SelStart, 24);
  EXPECT_EQ(FForm->FReadout, "Mix: Not so Subtle Smile");
  EXPECT_FALSE(FForm->FEditJustOpened);  // its press was the one swallowed
  EXPECT_GT(Win().KeyboardFocusTaken(), 0);
  // Elsewhere a double click opens nothing.
  Win().Press(TMouseButton::mbLeft, 0, 130);
  EXPECT_FALSE(FForm->Edit.Visible);
  DoubleClick(100, 240);
  EXPECT_FALSE(FForm->Edit.Visible);
}

TEST_F(TNameTest, TypingAndEnterRenameTheProgram) {
  Dispatch(FEffect, vst2::effSetProgram, 0, 9);
  Rest();
  DoubleClick(270, 100);
  Clear();
  EXPECT_EQ(FForm->Edit.Text, "");
  Win().Type("Mix: Warm");
  EXPECT_EQ(FForm->FReadout, "Mix: Warm");
  Win().KeyDown(TKey::kEnter);
  EXPECT_FALSE(FForm->Edit.Visible);
  EXPECT_EQ(Mod().CurrentProgramName(), "Mix: Warm");
  EXPECT_EQ(HostProgramName(), "Mix: Warm");
  EXPECT_EQ(FForm->FReadout, "Mix: Warm");  // as typed, until the next change
  // The menu lists it under "Mix" now.
  Win().Move(270, 100);
  Win().Press(TMouseButton::mbRight, 270, 100);
  const platform::TMenuItem& mix = Win().ShownMenu().Items[1];
  ASSERT_EQ(mix.Caption, "Mix");
  bool listed = false;
  for (const platform::TMenuItem& item : mix.Items) listed |= item.Caption == "Warm" && item.Tag == 9 && item.Checked;
  EXPECT_TRUE(listed);
  Win().DismissMenu();
}

TEST_F(TNameTest, CaretKeysEditWhereTheCaretIs) {
  DoubleClick(270, 100);
  Clear();
  Win().Type("Bass");
  Win().KeyDown(TKey::kHome);
  Win().Type("X");
  Win().KeyDown(TKey::kRight);
  Win().KeyDown(TKey::kDelete);  // the first "a"
  Win().KeyDown(TKey::kLeft);
  Win().KeyDown(TKey::kLeft);
  Win().KeyDown(TKey::kLeft);  // before the start stays at the start
  Win().Type("<");
  Win().KeyDown(TKey::kEnd);
  Win().Type(">");
  EXPECT_EQ(FForm->Edit.Text, "<XBss>");
  EXPECT_EQ(FForm->Edit.SelStart, 6);
  // Escape belongs to the box and closes nothing; control characters go nowhere.
  Win().KeyDown(TKey::kEscape);
  Win().Type("\x1B\x07");
  EXPECT_TRUE(FForm->Edit.Visible);
  EXPECT_EQ(FForm->Edit.Text, "<XBss>");
}

TEST_F(TNameTest, AnyOtherPressClosesWithoutRenaming) {
  const std::string name = Mod().CurrentProgramName();
  DoubleClick(270, 100);
  Win().Type("xyz");
  // Presses in the box itself are the box's.
  Win().Press(TMouseButton::mbLeft, 300, 95);
  Win().Release(TMouseButton::mbLeft, 300, 95);
  EXPECT_TRUE(FForm->Edit.Visible);
  Win().Press(TMouseButton::mbLeft, 0, 130);
  EXPECT_FALSE(FForm->Edit.Visible);
  EXPECT_EQ(Mod().CurrentProgramName(), name);
  // Keys no longer edit anything.
  Win().Type("abc");
  Win().KeyDown(TKey::kEnter);
  EXPECT_EQ(Mod().CurrentProgramName(), name);
}

TEST_F(TNameTest, EmptyAndLongNames) {
  DoubleClick(270, 100);
  Clear();
  Win().KeyDown(TKey::kEnter);
  EXPECT_EQ(Mod().CurrentProgramName(), "");
  DoubleClick(270, 100);
  const std::string sixty(60, 'n');
  Win().Type(sixty);
  EXPECT_EQ(FForm->Edit.Text, sixty);  // the box takes them all
  Win().KeyDown(TKey::kEnter);
  EXPECT_EQ(Mod().CurrentProgramName(), std::string(50, 'n'));
  // The host's buffer gets no more than it holds.
  EXPECT_EQ(HostProgramName(), std::string(23, 'n'));
}

TEST_F(TNameTest, HoverTextsShowInTheBoxsPlaceUntilTheNextKey) {
  DoubleClick(270, 100);
  SetValue(1, 6.0f);
  EXPECT_EQ(HoverAt(Centre(rLowPush)), "Low Push: 6 dB");
  EXPECT_TRUE(FForm->Edit.Visible);
  Win().KeyDown(TKey::kEnd);
  EXPECT_EQ(FForm->FReadout, FForm->Edit.Text);
}

}  // namespace
}  // namespace korvast::testing

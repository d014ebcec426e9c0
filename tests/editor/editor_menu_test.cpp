// The program menu: its items built from the programs (categories as
// submenus, the marks, the odd names), and choosing from it.
#include <vector>

#include "editor/program_menu.h"
#include "pointer_fixture.h"

namespace korvast::testing {
namespace {

using platform::TMenuItem;
using platform::TMouseButton;

// Reads one level only; the captions inside submenus need a call of their own.
std::vector<std::string> Captions(const TMenuItem& level) {
  std::vector<std::string> captions;
  for (const TMenuItem& item : level.Items) captions.push_back(item.Caption);
  return captions;
}

// The position in the list is the program number, which the menu items carry as their Tag.
std::vector<std::string> FactoryNames(TKorvastDataModule& module) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < module.numPrograms(); ++i) names.push_back(module.Programs(i).DisplayName());
  return names;
}

class TMenuTest : public TPointerTest {
 protected:
  // A right press on the program display opens the menu at the pointer.
  void OpenMenu() {
    Win().Move(270, 100);
    Win().Press(TMouseButton::mbRight, 270, 100);
  }
};

TEST_F(TMenuTest, FactoryProgramsByCategory) {
  const TMenuItem menu = BuildProgramMenu(FactoryNames(Mod()), 0);
  using TList = std::vector<std::string>;
  // Program 0 has no category and stays a plain item; the seven submenus follow in the order their
  // categories first appear.
  EXPECT_EQ(Captions(menu), (TList{"Default", "Mix", "Drums", "Bass", "Guitar", "Voice", "DJ", "Special"}));
  const TList kMix{"Just Colour", "Slightly Brighter", "Gross Smile", "Subtle Smile", "Not so Subtle Smile",
                   "Little Heaven", "Korvast Radio", "Smooth Lowcut", "The 60's", "The 70's", "The 80's", "The 90's"};
  const TList kDrums{"Monster Kick", "Snare", "HiHat", "Tom", "Cymbals"};
  const TList kBass{"Light", "Jungle Bass", "Out of the Way", "60Hz Bump", "80Hz Bump", "100Hz Bump"};
  const TList kGuitar{"Electric A", "Electric B"};
  const TList kVoice{"Phone", "Post", "Pre", "Air", "Body", "Character", "Presence"};
  const TList kDj{"Hi Kill", "Lo Kill"};
  const TList kSpecial{"Pemmle", "Garvotti", "Swinfrey", "Pasta", "Pizza Pommes", "Next Door", "Meatball+Confetti",
                       "Dobbletack", "Munchwig", "good sound plssss"};
  const TList* kSubmenus[] = {&kMix, &kDrums, &kBass, &kGuitar, &kVoice, &kDj, &kSpecial};
  // Starts at 1 because program 0 is the plain "Default" item, and runs on across the submenus:
  // Mix holds 1 to 12, Drums 13 to 17, and so on.
  int32_t tag = 1;
  for (size_t i = 0; i < std::size(kSubmenus); ++i) {
    // The + 1 steps over "Default" at the top level.
    const TMenuItem& submenu = menu.Items[i + 1];
    EXPECT_EQ(Captions(submenu), *kSubmenus[i]) << submenu.Caption;
    EXPECT_TRUE(submenu.RadioItem);
    for (const TMenuItem& item : submenu.Items) {
      EXPECT_EQ(item.Tag, tag++) << item.Caption;  // program order
      EXPECT_TRUE(item.RadioItem && item.Items.empty());
    }
  }
  // The submenus hold 12 + 5 + 6 + 2 + 7 + 2 + 10 = 44 programs, so the tag ends one past program
  // 44.
  EXPECT_EQ(tag, 45);
  // Program 0 current: only "Default" is marked.
  EXPECT_TRUE(menu.Items[0].Checked);
  for (size_t i = 1; i < menu.Items.size(); ++i) EXPECT_FALSE(menu.Items[i].Checked);
  // Program 14, "Drums: Snare": the item and its submenu.
  const TMenuItem snare = BuildProgramMenu(FactoryNames(Mod()), 14);
  EXPECT_FALSE(snare.Items[0].Checked);
  EXPECT_TRUE(snare.Items[2].Checked);
  // Drums begins at program 13, so program 14 is its second item.
  EXPECT_TRUE(snare.Items[2].Items[1].Checked);
  EXPECT_EQ(snare.Items[2].Items[1].Caption, "Snare");
}

TEST_F(TMenuTest, OddNames) {
  std::vector<std::string> names = FactoryNames(Mod());
  names[1] = "Bass:Deep Sub Bass Extreme";  // no blank after the colon
  names[44] = "mix: Extra";                 // another case of the category
  names[43] = "Default: X";                 // the uncategorised "Default" takes it
  names[42] = "Mix & Match: One";
  names[41] = "mix && match: Two";
  names[40] = "Ends in a colon:";
  const TMenuItem menu = BuildProgramMenu(names, 1);
  // Compares exactly, case included, unlike SameMenuCaption; that is how the test can tell "Mix"
  // from "mix".
  const auto find = [&](const std::string& caption) -> const TMenuItem* {
    for (const TMenuItem& item : menu.Items) {
      if (item.Caption == caption) return &item;
    }
    return nullptr;
  };
  ASSERT_NE(find("Mix"), nullptr);
  ASSERT_NE(find("Bass"), nullptr);
  ASSERT_NE(find("Default"), nullptr);
  // Program 44 joined the existing submenu, which keeps the spelling of the program that created
  // it.
  EXPECT_EQ(find("mix"), nullptr);
  // "Bass" first appears with program 1 now, so it comes before "Mix".
  EXPECT_EQ(Captions(menu)[1], "Bass");
  // The split drops the colon and the one character after it, whatever that is; here it is the D
  // and not a blank.
  EXPECT_EQ(find("Bass")->Items[0].Caption, "eep Sub Bass Extreme");
  EXPECT_TRUE(find("Bass")->Checked);
  EXPECT_EQ(find("Mix")->Items.back().Caption, "Extra");
  EXPECT_EQ(find("Mix")->Items.back().Tag, 44);
  // The former plain item for program 0 now serves as the submenu, and its only entry is program
  // 43.
  EXPECT_EQ(find("Default")->Items.size(), 1u);
  EXPECT_EQ(find("Default")->Items[0].Caption, "X");
  EXPECT_EQ(find("Default")->Items[0].Tag, 43);
  // Accelerator marks do not count when captions are compared.
  ASSERT_NE(find("Mix & Match"), nullptr);
  // A single item shows that program 41's "mix && match" did not merge with this one: a doubled
  // ampersand stands for a literal one, while a single ampersand is a mark and is dropped.
  EXPECT_EQ(find("Mix & Match")->Items.size(), 1u);
  ASSERT_NE(find("Ends in a colon"), nullptr);
  // With nothing after the colon the category is still split off, leaving an item with an empty
  // caption.
  EXPECT_EQ(find("Ends in a colon")->Items[0].Caption, "");
  EXPECT_TRUE(SameMenuCaption("MIX", "&mix"));
  EXPECT_TRUE(SameMenuCaption("R&&B", "r&&b"));
  // The bytes C4 and E4 are the upper and lower case of one letter. The h after them is no hex
  // digit, so it ends the escape.
  EXPECT_TRUE(SameMenuCaption("\xC4hre", "\xE4hre"));  // Windows-1252 letters fold too
}

TEST_F(TMenuTest, RightPressOnTheProgramDisplayOpensTheMenuAtThePointer) {
  Dispatch(FEffect, vst2::effSetProgram, 0, 14);
  Rest();
  OpenMenu();
  ASSERT_TRUE(Win().MenuOpen());
  // The menu's position is in screen coordinates: the window's origin plus the client point of the
  // press.
  EXPECT_EQ(Win().ShownMenuAt().X, platform::THeadlessEditorWindow::kScreenOrigin.X + 270);
  EXPECT_EQ(Win().ShownMenuAt().Y, platform::THeadlessEditorWindow::kScreenOrigin.Y + 100);
  EXPECT_TRUE(Win().ShownMenu().Items[2].Items[1].Checked);
  EXPECT_NE(Win().ShownMenuLook(), nullptr);
  // The argument is the item's Tag, so 3 picks "Gross Smile", the third entry under Mix.
  Win().ChooseMenuItem(3);
  EXPECT_FALSE(Win().MenuOpen());
  EXPECT_EQ(Mod().CurrentProgram(), 3);
  // The press that opened the menu must not leave a drag behind, even though the button's release
  // only comes afterwards.
  EXPECT_EQ(FForm->FDragTarget, 0);
  EXPECT_FALSE(Win().PointerHidden());
  EXPECT_EQ(FForm->FReadout, "Mix: Gross Smile");
  Win().Release(TMouseButton::mbRight, 270, 100);
  // Closed without a choice: nothing changes.
  OpenMenu();
  Win().DismissMenu();
  EXPECT_EQ(Mod().CurrentProgram(), 3);
  EXPECT_EQ(FForm->FDragTarget, 0);
  // Counts both openings, the one that ended in a choice and the one dismissed.
  EXPECT_EQ(Win().MenusShown(), 2);
}

TEST_F(TMenuTest, ChoosingTheCurrentProgramAppliesItAgain) {
  Dispatch(FEffect, vst2::effSetProgram, 0, 7);
  Rest();
  // A stored value the filters do not follow yet.
  Mod().Programs(7).SetValue(10, 3000.0f);
  OpenMenu();
  Win().ChooseMenuItem(7);
  EXPECT_EQ(Mod().CurrentProgram(), 7);
  // Parameter 10 is the Mid Freq knob, which drives this filter. Were choosing the current program
  // skipped as no change, the frequency would not have become 3000.
  EXPECT_EQ(Mod().FChannels[0].Filters[5]->Frequency(), 3000.0f);
  // The full count of 11 shows that the fade started afresh, although the program number stayed
  // the same.
  EXPECT_EQ(FForm->FAnimCount, 11);
}

}  // namespace
}  // namespace korvast::testing

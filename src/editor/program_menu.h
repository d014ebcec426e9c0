// The program menu's items, built from the programs' names each time it
// opens: names "Category: Name" go into a submenu per category, in the order
// the categories first appear; every item is a radio item, the current
// program and the submenu that holds it checked, each program's tag its index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/popup_menu.h"

namespace korvast {

platform::TMenuItem BuildProgramMenu(const std::vector<std::string>& names, int32_t current);

// Menu captions compared as the menu compares them: without regard to case
// (Windows-1252 letters) and without accelerator marks ("&"; "&&" is "&").
bool SameMenuCaption(const std::string& a, const std::string& b);

}  // namespace korvast

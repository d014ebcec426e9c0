// Building the program menu.
#include "editor/program_menu.h"

namespace korvast {

namespace {

// Windows-1252's letters fold to lower case: A-Z, and A-grave to Thorn but
// the multiplication sign, plus the three upper-row capitals.
unsigned char Folded(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

std::string Comparable(const std::string& caption) {
  std::string text;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        text += '&';
        ++i;
      }
      continue;
    }
    text += char(Folded(static_cast<unsigned char>(caption[i])));
  }
  return text;
}

platform::TMenuItem RadioItem(const std::string& caption, int32_t tag) {
  platform::TMenuItem item;
  item.Caption = caption;
  item.RadioItem = true;
  item.Tag = tag;
  return item;
}

}  // namespace

bool SameMenuCaption(const std::string& a, const std::string& b) { return Comparable(a) == Comparable(b); }

platform::TMenuItem BuildProgramMenu(const std::vector<std::string>& names, int32_t current) {
  platform::TMenuItem root;
  // The item that holds the current program: its submenu, or the top level.
  int32_t holder = -1;
  constexpr int32_t kTopLevel = -2;
  for (int32_t i = 0; i < int32_t(names.size()); ++i) {
    const std::string& name = names[size_t(i)];
    const size_t colon = name.find(':');
    platform::TMenuItem item = RadioItem(name, i);
    int32_t parent = kTopLevel;
    if (colon != std::string::npos) {
      const std::string category = name.substr(0, colon);
      // The character right after the colon goes, whatever it is.
      item.Caption = colon + 2 <= name.size() ? name.substr(colon + 2) : std::string();
      // Every top-level item counts, programs without a category included.
      for (size_t t = 0; t < root.Items.size(); ++t) {
        if (SameMenuCaption(root.Items[t].Caption, category)) {
          parent = int32_t(t);
          break;
        }
      }
      if (parent == kTopLevel) {
        root.Items.push_back(RadioItem(category, 0));
        parent = int32_t(root.Items.size()) - 1;
      }
    }
    item.Checked = i == current;
    if (item.Checked) holder = parent;
    (parent == kTopLevel ? root : root.Items[size_t(parent)]).Items.push_back(item);
  }
  if (holder >= 0) root.Items[size_t(holder)].Checked = true;
  return root;
}

}  // namespace korvast

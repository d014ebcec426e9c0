// The program menu (built at every opening, a choice selects the program)
// and the program-name editor (opened by a double click on the program
// display, typed into, stored with Enter).
#include <algorithm>

#include "editor/korvast_gui.h"
#include "editor/program_menu.h"
#include "module/korvast_data_module.h"

namespace korvast {

namespace {
constexpr char kEnterKey = '\r';
}  // namespace

void TFmKorvast::PopupPresetPopup(void*) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < FModule->numPrograms(); ++i) names.push_back(FModule->Programs(i).DisplayName());
  PopupPreset.Items = BuildProgramMenu(names, FModule->CurrentProgram());
}

void TFmKorvast::PopupPresetAt(platform::TScreenPoint screen) {
  if (!FWindow) {
    FDragTarget = 0;
    return;
  }
  PopupPresetPopup(&PopupPreset);
  FWindow->PopupMenu(PopupPreset.Items, screen, FMenuLook);
}

void TFmKorvast::WindowMenuClosed(int32_t tag) {
  FDragTarget = 0;
  SetPointerHidden(false);
  if (tag == platform::kNoMenuChoice) return;
  try {
    PresetItemClick(tag);
  } catch (...) {
  }
}

// Also the current program again: its stored values are applied anew.
void TFmKorvast::PresetItemClick(int32_t tag) {
  if (FModule != nullptr && tag >= 0 && tag < FModule->numPrograms()) SelectProgram(tag);
}

void TFmKorvast::BackgroundDblClick(void*) {
  if (FModule == nullptr || !FWindow) return;
  platform::TScreenPoint pointer{};
  if (!FWindow->GetCursorPos(pointer)) return;
  const platform::TScreenPoint client = FWindow->ScreenToClient(pointer);
  if (!FPresetRect.Contains(client.X, client.Y)) return;
  FEditJustOpened = true;
  const std::string name = FModule->CurrentProgramName();  // category and all
  SetEditText(name, int32_t(name.size()));
  Edit.Visible = true;
  FWindow->FocusKeyboard();
  Edit.SelStart = int32_t(Edit.Text.size());
  FModule->UpdateDisplay();
}

void TFmKorvast::EditChange(void*) {
  FPrevReadout = FReadout;
  FReadout = Edit.Text;
  Background.Invalidate();
}

void TFmKorvast::EditKeyDown(void* sender, platform::TKey, uint32_t) { EditChange(sender); }

// Enter stores the name; every other character, Escape too, is the box's.
void TFmKorvast::EditKeyPress(void*, char key) {
  if (key != kEnterKey) {
    EditBoxChar(key);
    return;
  }
  FModule->SetCurrentProgramName(Edit.Text);  // keeps the first 50 characters
  HideEdit();
}

void TFmKorvast::WindowKeyDown(platform::TKey key, uint32_t shift) {
  if (!Edit.Visible) return;
  try {
    EditKeyDown(&Edit, key, shift);
    if (key == platform::TKey::kEnter) {
      EditKeyPress(&Edit, kEnterKey);
    } else {
      EditBoxKey(key);
    }
  } catch (...) {
  }
}

void TFmKorvast::WindowChar(char character) {
  if (!Edit.Visible) return;
  try {
    EditKeyPress(&Edit, character);
  } catch (...) {
  }
}

void TFmKorvast::SetEditText(const std::string& text, int32_t caret) {
  const bool changed = text != Edit.Text;
  Edit.Text = text;
  Edit.SelStart = std::clamp(caret, 0, int32_t(text.size()));
  if (changed) EditChange(&Edit);
}

void TFmKorvast::EditBoxKey(platform::TKey key) {
  const int32_t length = int32_t(Edit.Text.size());
  const int32_t caret = std::clamp(Edit.SelStart, 0, length);
  switch (key) {
    case platform::TKey::kBackspace:
      if (caret > 0) SetEditText(Edit.Text.substr(0, size_t(caret - 1)) + Edit.Text.substr(size_t(caret)), caret - 1);
      break;
    case platform::TKey::kDelete:
      if (caret < length) SetEditText(Edit.Text.substr(0, size_t(caret)) + Edit.Text.substr(size_t(caret + 1)), caret);
      break;
    case platform::TKey::kLeft:
      Edit.SelStart = std::max(caret - 1, 0);
      break;
    case platform::TKey::kRight:
      Edit.SelStart = std::min(caret + 1, length);
      break;
    case platform::TKey::kHome:
      Edit.SelStart = 0;
      break;
    case platform::TKey::kEnd:
      Edit.SelStart = length;
      break;
    default:
      break;
  }
  Background.Invalidate();
}

// Printable characters go in at the caret; control characters (Escape
// among them) change nothing.
void TFmKorvast::EditBoxChar(char character) {
  if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) return;
  const int32_t caret = std::clamp(Edit.SelStart, 0, int32_t(Edit.Text.size()));
  SetEditText(Edit.Text.substr(0, size_t(caret)) + character + Edit.Text.substr(size_t(caret)), caret + 1);
}

}  // namespace korvast

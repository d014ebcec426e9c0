// Keysyms to the editor's keys and to Windows-1252 characters.
#include "platform/posix/x11_keys.h"

#include <cstdint>

#include <X11/Xutil.h>
// The keysym groups that name Windows-1252's upper-row characters.
#define XK_PUBLISHING
#define XK_LATIN2
#define XK_LATIN9
#define XK_CURRENCY
#include <X11/keysym.h>

namespace korvast::platform {

namespace {

struct TKeyOfSym {
  KeySym Sym;
  TKey Key;
};
constexpr TKeyOfSym kKeys[] = {
    {XK_Return, TKey::kEnter},   {XK_KP_Enter, TKey::kEnter}, {XK_Escape, TKey::kEscape},
    {XK_BackSpace, TKey::kBackspace}, {XK_Delete, TKey::kDelete}, {XK_KP_Delete, TKey::kDelete},
    {XK_Left, TKey::kLeft},      {XK_KP_Left, TKey::kLeft},   {XK_Right, TKey::kRight},
    {XK_KP_Right, TKey::kRight}, {XK_Up, TKey::kUp},          {XK_KP_Up, TKey::kUp},
    {XK_Down, TKey::kDown},      {XK_KP_Down, TKey::kDown},   {XK_Home, TKey::kHome},
    {XK_KP_Home, TKey::kHome},   {XK_End, TKey::kEnd},        {XK_KP_End, TKey::kEnd},
};

// The characters of Windows-1252's 0x80 to 0x9F row, by the keysyms that
// name them; keysyms of the Unicode form (0x1000000 + code point) are
// looked up by their code point below.
struct TCodePageChar {
  KeySym Sym;
  unsigned char Code;
};
struct TUnicodeChar {
  uint32_t CodePoint;
  unsigned char Code;
};
constexpr TUnicodeChar kUpperRowUnicode[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};
constexpr KeySym kUnicodeKeysym = 0x01000000;
constexpr TCodePageChar kUpperRow[] = {
    {XK_EuroSign, 0x80},          {XK_singlelowquotemark, 0x82},
    {XK_doublelowquotemark, 0x84}, {XK_ellipsis, 0x85},          {XK_dagger, 0x86},
    {XK_doubledagger, 0x87},      {XK_permille, 0x89},           {XK_Scaron, 0x8A},
    {XK_OE, 0x8C},                {XK_Zcaron, 0x8E},             {XK_leftsinglequotemark, 0x91},
    {XK_rightsinglequotemark, 0x92}, {XK_leftdoublequotemark, 0x93}, {XK_rightdoublequotemark, 0x94},
    {XK_enfilledcircbullet, 0x95}, {XK_endash, 0x96},            {XK_emdash, 0x97},
    {XK_trademark, 0x99},         {XK_scaron, 0x9A},             {XK_oe, 0x9C},
    {XK_zcaron, 0x9E},            {XK_Ydiaeresis, 0x9F},
};

}  // namespace

TTypedKey TypedKey(XKeyEvent& press) {
  char buffer[8] = {};
  KeySym sym = NoSymbol;
  const int length = XLookupString(&press, buffer, sizeof buffer, &sym, nullptr);
  TTypedKey typed;
  for (const TKeyOfSym& key : kKeys) {
    if (key.Sym == sym) {
      typed.Key = key.Key;
      return typed;  // editing keys type nothing
    }
  }
  // Latin-1 keysyms are their own codes; Windows-1252 agrees from 0xA0 up
  // and below 0x80, and keeps 0x80 to 0x9F for the row above.
  if (sym >= 0x20 && sym <= 0x7E) {
    typed.Character = char(sym);
  } else if (sym >= 0xA0 && sym <= 0xFF) {
    typed.Character = char(static_cast<unsigned char>(sym));
  } else if ((sym & 0xFF000000) == kUnicodeKeysym) {
    const uint32_t codePoint = uint32_t(sym & 0x00FFFFFF);
    if ((codePoint >= 0x20 && codePoint <= 0x7E) || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
      typed.Character = char(static_cast<unsigned char>(codePoint));
    }
    for (const TUnicodeChar& entry : kUpperRowUnicode) {
      if (entry.CodePoint == codePoint) typed.Character = char(entry.Code);
    }
  } else {
    for (const TCodePageChar& entry : kUpperRow) {
      if (entry.Sym == sym) typed.Character = char(entry.Code);
    }
  }
  // The keypad's digits and signs come as text only.
  if (typed.Character == '\0' && length == 1 && buffer[0] >= 0x20 && buffer[0] <= 0x7E) typed.Character = buffer[0];
  // Control combinations and the like type nothing.
  if (length == 1 && static_cast<unsigned char>(buffer[0]) < 0x20) typed.Character = '\0';
  return typed;
}

}  // namespace korvast::platform

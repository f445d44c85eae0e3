#pragma once
// Programmable keys as the browser editor shows and posts them: the one-touch
// keys of g_PortKeyTables (names "i92_...") and the keys of the eight key
// pages of g_PortKeyPages (names "i14_..."). A key is stored as {function
// byte, value byte}; the browser sees a 16-byte display text and a form code
// (a letter, a separator and a value).
//
// FUNCTION  VALUE BYTE                          LETTER  DISPLAY TEXT
//   0x00    none                                  A     "登録なし"
//   0x0A    port code of an extension             F     "内線ﾜﾝﾀｯﾁ:" port number at 10-12
//   0x0B    two-digit short dial (tens low)       1     "短縮 :" digits at 6-7
//   0xNB    three-digit short dial, N = 1..0xA    1     "短縮 :" digits at 6-8
//           (hundreds' dial code in the high nibble of the function byte)
//   0x0C    function 00-99 as BCD                 B     name of the function
//   0x8C    function 800-899, last two as BCD     C     name of the function
//   0x9C    function 900-999, last two as BCD     D     name of the function
//   0x0D    port code or group code 129-144       H     "ﾎﾞｯｸｽ:" port number at 6-8
//   0x0F    extended dial code 0-0x14             E     g_KeyDialTextTable
//   0x1C    two nibbles                           G     "ﾎﾞｲｽ :" dial characters at 6-7
//   0x1E    0-99                                  I     "DILIN:" decimal at 6-7
//   0x2E    0-99                                  J     "ﾊﾟｰｸ:" decimal at 5-6
//   0x3E    0-99                                  K     "着信I:" decimal at 6-7
//   0x4E    0-99                                  L     "着信D:" decimal at 6-7
//   other   -                                     -     "変更不可 c"
//
// Display texts are 15 bytes of CP932 padded with blanks and "c"; a key the
// browser cannot set shows the 10 bytes "変更不可 c" and has no form code.
// A port number in a text is "1" and the two digits of PortCodeToPosition,
// "000" for a code without a position, "8" and two digits for a group.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/port_keys.h"

inline constexpr unsigned kKeyPages = 8;
inline constexpr unsigned kKeysPerPage = 16;

// The display-text prefixes, one record per function byte that has one
// (0x00, 0x0A, 0x0B, 0x0D, 0x1C, 0x1E, 0x2E, 0x3E, 0x4E); the first name is
// used. Records have the layout of KeyFunctionRecord.
extern const KeyFunctionRecord g_KeyTextPrefixTable[9];
// The texts of the dial-code keys (function byte 0x0F), record i for code i.
extern const KeyFunctionRecord g_KeyDialTextTable[21];

struct KeySettingTexts {
  std::string text;  // display text, CP932
  std::string code;  // form code: letter, "," and value; empty when not settable
};

// The key named by a value-script field name:
//   one-touch key  "i92_" port number (4-6) "_" key (8-9) ...
//   page key       "i14_" port number (4-6) "_" key (8-9) "_" page (11) ...
// A locked key gives "変更不可 c" and no code. A name that does not name a
// key of a port (an unknown port number, key or page) gives two empty texts.
KeySettingTexts DescribeKeySetting(std::string_view name);

// The 16-byte display text of a stored key, or "変更不可 c".
std::string FormatKeyFunctionText(std::uint8_t function, std::uint8_t value);

// Stores a posted key: the posted field name without its last character,
// followed by the posted code.
//   one-touch key  "i92_" port (4-6) "_" key (8-9) one character, letter at
//                  11, separator, value from 13
//   page key       "i14_" port (4-6) "_" page (8) key (9-10) one character,
//                  letter at 12, separator, value from 14; or, with a
//                  one-digit key at 9, letter at 10, "_" at 11, value from 12
// Only the extensions 101-110 and 113-128 are taken. Letters I-L (or no
// letter) lock the key; a refused value stores nothing and leaves the key
// unlocked. A code that DescribeKeySetting gives for the key stores nothing
// new: a page posted unchanged keeps every key. `flag` is not 0 from the
// browser.
void ApplyKeySetting(std::string_view text, int flag);

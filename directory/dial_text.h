#pragma once
// The PC-side alphabet of dial numbers (entry records, CSV files, pages, the
// main unit's XML), its hexadecimal form, the extended alphabet of the
// programmable-key values, and the maps between port codes and the two-digit
// positions that the key texts show.
//
// g_DialCharTable, row i for DialDigitCode i:
//
// CODE  HEX  DIAL   DISPLAY
//    0  "0"  blank  NUL
//  1-9  1-9  1-9    1-9
//  0xA  "A"  "0"    "0"
//  0xB  "B"  "*"    "*"
//  0xC  "C"  "#"    "#"
//  0xD  "D"  "P"    "<"
//  0xE  "E"  "-"    "X"
//  0xF  "F"  "M"    ":"
//
// g_DialCharTableExt: the first three columns of rows 0-15, then
// {0x10 G G}, the rows of 0xD, 0xE and 0xF again, {0x11 H H}, {0x12 I I},
// {0x13 J J} and a zero row. Look-ups take the first matching row.

#include <cstdint>

struct DialCharRow {
  std::uint8_t code;
  char hex;
  char dial;
  char display;  // part of the table; no operation reads it
};

struct ExtDialCharRow {
  std::uint8_t code;
  char hex;
  char dial;
};

extern const DialCharRow g_DialCharTable[16];
extern const ExtDialCharRow g_DialCharTableExt[24];

// Dial character of the byte's low (high) nibble; code 0 gives a blank.
char DialCodeToChar(std::uint8_t byte);
char DialHighCodeToChar(std::uint8_t byte);
// Code of a dial character, 0 for a blank or a character outside the
// alphabet; the High form shifts it into the high nibble.
std::uint8_t DialCharToCode(char c);
std::uint8_t DialCharToHighCode(char c);

// Hex character of the low (high) nibble.
char DialCodeToHexChar(std::uint8_t byte);
inline char DialCodeToHexCharB(std::uint8_t byte) { return DialCodeToHexChar(byte); }
char DialHighCodeToHexChar(std::uint8_t byte);
// "0"-"9", "A"-"F" -> 0-15, any other character 0.
std::uint8_t DialHexCharToCode(char c);
std::uint8_t DialHexCharToHighCode(char c);

// Extended alphabet of the key values: codes 0-0x13 ("G"-"J" for 0x10-0x13).
char ExtDialCodeToChar(std::uint8_t code);       // a blank for an unknown code
std::uint8_t ExtDialCharToCode(char c);          // 0 for an unknown character
// The code's low four bits in the high nibble: 0x10-0x13 lose their fifth bit.
std::uint8_t ExtDialCharToHighCode(char c);

// PORT CODES  POSITIONS  PortCodeToPosition  PositionToPortCode
//    1-12       1-12     code                position
//   33-48      13-28     code - 20           position + 20
//   21-24      29-32     code + 8            position - 8
//   49-64      37-52     code - 12           position + 12
//   65-80      49-64     code - 16           -
//   69-80      53-64     -                   position + 16
// Anything else maps to 0. For codes 49-80 the two maps are not each
// other's inverse; the key texts use them as they stand.
std::uint8_t PortCodeToPosition(std::uint8_t code);
std::uint8_t PositionToPortCode(std::uint8_t position);

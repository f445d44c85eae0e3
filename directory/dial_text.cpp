/*
 * Converts packed dial digits to and from characters through two constant tables, and port codes
 * to and from key positions by range arithmetic. Nibble to character is a direct index, while
 * character to code scans for the first match and answers 0 on a miss. The High forms serve the
 * upper nibble, so callers build a byte by ORing a low code with a high one. Nothing here keeps
 * state.
 */
#include "directory/dial_text.h"

// Row i must hold code i, because the nibble readers index this table without comparing the code
// field.
const DialCharRow g_DialCharTable[16] = {
    {0x0, '0', ' ', '\0'}, {0x1, '1', '1', '1'}, {0x2, '2', '2', '2'}, {0x3, '3', '3', '3'},
    {0x4, '4', '4', '4'},  {0x5, '5', '5', '5'}, {0x6, '6', '6', '6'}, {0x7, '7', '7', '7'},
    {0x8, '8', '8', '8'},  {0x9, '9', '9', '9'}, {0xA, 'A', '0', '0'}, {0xB, 'B', '*', '*'},
    {0xC, 'C', '#', '#'},  {0xD, 'D', 'P', '<'}, {0xE, 'E', '-', 'X'}, {0xF, 'F', 'M', ':'},
};

// From row 17 on the row number is no longer the code (0x11 sits in row 20), so this table has to
// be searched, not indexed.
const ExtDialCharRow g_DialCharTableExt[24] = {
    {0x0, '0', ' '},  {0x1, '1', '1'},  {0x2, '2', '2'},  {0x3, '3', '3'},
    {0x4, '4', '4'},  {0x5, '5', '5'},  {0x6, '6', '6'},  {0x7, '7', '7'},
    {0x8, '8', '8'},  {0x9, '9', '9'},  {0xA, 'A', '0'},  {0xB, 'B', '*'},
    {0xC, 'C', '#'},  {0xD, 'D', 'P'},  {0xE, 'E', '-'},  {0xF, 'F', 'M'},
    {0x10, 'G', 'G'}, {0xD, 'D', 'P'},  {0xE, 'E', '-'},  {0xF, 'F', 'M'},
    {0x11, 'H', 'H'}, {0x12, 'I', 'I'}, {0x13, 'J', 'J'}, {0x0, '\0', '\0'},
};

namespace {

// Code of the first row whose character in the column is c, else 0.
std::uint8_t CodeOfCharacter(char DialCharRow::*column, char c) {
  for (const DialCharRow& row : g_DialCharTable) {
    if (row.*column == c) return row.code;
  }
  return 0;
}

}  // namespace

// The mask keeps the index within the 16 rows: 0xA5 reads "5" here and "0" as its high nibble.
char DialCodeToChar(std::uint8_t byte) { return g_DialCharTable[byte & 0x0F].dial; }

char DialHighCodeToChar(std::uint8_t byte) { return g_DialCharTable[byte >> 4].dial; }

std::uint8_t DialCharToCode(char c) { return CodeOfCharacter(&DialCharRow::dial, c); }

std::uint8_t DialCharToHighCode(char c) {
  return static_cast<std::uint8_t>(DialCharToCode(c) << 4);
}

char DialCodeToHexChar(std::uint8_t byte) { return g_DialCharTable[byte & 0x0F].hex; }

char DialHighCodeToHexChar(std::uint8_t byte) { return g_DialCharTable[byte >> 4].hex; }

// Lower-case letters are not in the column, so "a" gives 0 just as "0" does.
std::uint8_t DialHexCharToCode(char c) { return CodeOfCharacter(&DialCharRow::hex, c); }

std::uint8_t DialHexCharToHighCode(char c) {
  return static_cast<std::uint8_t>(DialHexCharToCode(c) << 4);
}

char ExtDialCodeToChar(std::uint8_t code) {
  for (const ExtDialCharRow& row : g_DialCharTableExt) {
    if (row.code == code) return row.dial;
  }
  return ' ';
}

std::uint8_t ExtDialCharToCode(char c) {
  for (const ExtDialCharRow& row : g_DialCharTableExt) {
    if (row.dial == c) return row.code;
  }
  return 0;
}

// "H" has code 0x11 and gives 0x10, the same as "1".
std::uint8_t ExtDialCharToHighCode(char c) {
  return static_cast<std::uint8_t>((ExtDialCharToCode(c) & 0x0F) << 4);
}

std::uint8_t PortCodeToPosition(std::uint8_t code) {
  if (code >= 1 && code <= 12) return code;
  if (code >= 33 && code <= 48) return static_cast<std::uint8_t>(code - 20);
  if (code >= 21 && code <= 24) return static_cast<std::uint8_t>(code + 8);
  // Codes 61-64 give positions 49-52, and so do 65-68 in the next range.
  if (code >= 49 && code <= 64) return static_cast<std::uint8_t>(code - 12);
  if (code >= 65 && code <= 80) return static_cast<std::uint8_t>(code - 16);
  return 0;
}

std::uint8_t PositionToPortCode(std::uint8_t position) {
  if (position >= 1 && position <= 12) return position;
  if (position >= 13 && position <= 28) return static_cast<std::uint8_t>(position + 20);
  if (position >= 29 && position <= 32) return static_cast<std::uint8_t>(position - 8);
  // Positions 49-52 are taken here, so code 65 goes to position 49 and comes back as 61, while 69
  // returns through 53 unchanged.
  if (position >= 37 && position <= 52) return static_cast<std::uint8_t>(position + 12);
  if (position >= 53 && position <= 64) return static_cast<std::uint8_t>(position + 16);
  return 0;
}

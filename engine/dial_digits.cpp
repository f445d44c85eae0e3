/*
 * Packs characters of a record's display line into nibbles and bits, checks stored data against
 * the line and appends it back to the line. Two templates walk the digits, while the public
 * functions choose the nibble order and the character mapping. Packing reports no bad character:
 * it stores some nibble anyway, and a verify afterwards finds the loss by turning the nibbles back
 * into characters. The last two functions work on plain text instead, expanding a stored number
 * into a second alphabet and ordering two such texts.
 */
#include "engine/dial_digits.h"

#include "engine/fields.h"

namespace {

// Display-line characters of the codes 0..15 (keypad alphabet).
constexpr char kKeypadChars[16] = {' ', '1', '2', '3', '4', '5', '6', '7',
                                   '8', '9', '0', '#', 'c', ',', '-', '='};
// PC-text characters of the codes 1..15 (dial alphabet); code 0 ends.
constexpr char kDialChars[16] = {'\0', '1', '2', '3', '4', '5', '6', '7',
                                 '8', '9', '0', '*', '#', 'P', '-', 'M'};

// A nibble of the symbol codes 0xB..0xF, or 0 for any other character.
std::uint8_t SymbolCode(char c) {
  switch (c) {
    case '#': return 0xB;
    case 'c': return 0xC;
    case ',': return 0xD;
    case '-': return 0xE;
    case '=': return 0xF;
    default: return 0;
  }
}

// chosen: a character outside the keypad alphabet packs as 0, like a blank.
std::uint8_t KeypadCode(char c) {
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  // Code 0 already stands for a blank, so the digit 0 needs a code of its own.
  if (c == '0') return 0xA;
  return SymbolCode(c);
}

// chosen: in a digit pair any character outside the alphabet packs as 0.
std::uint8_t PairCode(char c) {
  // A pair has no code for a blank, so here the digit 0 can keep the value 0.
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  return SymbolCode(c);
}

// Nibble 0 shows as "0" in a digit pair; 0xA too, as in the keypad alphabet.
char PairChar(std::uint8_t nibble) { return nibble == 0 ? '0' : kKeypadChars[nibble & 0xF]; }

// chosen: a character outside "0"-"9", "A"-"F" packs as its code - 55,
// cut to four bits.
std::uint8_t HexCode(char c) { return HexCharToValue(c) & 0xF; }

char HexChar(std::uint8_t nibble) { return NibbleToHexChar(nibble); }

// Digit i of a packed field in either byte order.
std::uint8_t NibbleAt(const std::uint8_t* stored, unsigned i, bool firstHigh) {
  const std::uint8_t byte = stored[i / 2];
  // True when digit i sits in the high half of its byte. Digit 3 is in byte 1: the low nibble with
  // firstHigh, the high nibble without.
  const bool high = (i % 2 == 0) == firstHigh;
  return high ? byte >> 4 : byte & 0xF;
}

void SetNibbleAt(std::uint8_t* stored, unsigned i, bool firstHigh, std::uint8_t code) {
  std::uint8_t& byte = stored[i / 2];
  const bool high = (i % 2 == 0) == firstHigh;
  // The other nibble is kept, so packing an odd number of digits leaves the unused half of the
  // last byte as it was.
  byte = high ? static_cast<std::uint8_t>((byte & 0x0F) | (code << 4))
              : static_cast<std::uint8_t>((byte & 0xF0) | (code & 0x0F));
}

// Takes n characters of the line from position p on. With KeypadCode and the first digit high,
// "120#" becomes 0x12 0xAB.
template <typename Encode>
void PackNibbles(const PortRecord& record, unsigned n, unsigned p, std::uint8_t* stored,
                 bool firstHigh, Encode encode) {
  for (unsigned i = 0; i < n; ++i) {
    SetNibbleAt(stored, i, firstHigh, encode(LineCharAt(record, p + i)));
  }
}

// Compares characters, not codes, so a character without a code is caught: in a keypad field "x"
// is stored as 0, shows as a blank and answers 2, while a real blank passes. n = 0 answers 0.
template <typename Show>
std::uint8_t VerifyNibbles(const PortRecord& record, unsigned n, unsigned p,
                           const std::uint8_t* stored, bool firstHigh, Show show) {
  for (unsigned i = 0; i < n; ++i) {
    if (show(NibbleAt(stored, i, firstHigh)) != LineCharAt(record, p + i)) return 2;
  }
  return 0;
}

void AppendDialNibbles(PortRecord& record, unsigned n, const std::uint8_t* stored,
                       bool firstHigh) {
  for (unsigned i = 0; i < n; ++i) {
    const std::uint8_t code = NibbleAt(stored, i, firstHigh);
    // Code 0 ends the number, so fewer than n characters may be appended.
    if (code == 0) return;
    AppendLineChar(record, kKeypadChars[code]);
  }
}

char ShowKeypad(std::uint8_t code) { return kKeypadChars[code]; }

}  // namespace

void PackDialDigits(const PortRecord& record, unsigned n, unsigned p, std::uint8_t* stored) {
  PackNibbles(record, n, p, stored, true, KeypadCode);
}

std::uint8_t VerifyDialDigits(const PortRecord& record, unsigned n, unsigned p,
                              const std::uint8_t* stored) {
  return VerifyNibbles(record, n, p, stored, true, ShowKeypad);
}

void AppendDialDigits(PortRecord& record, unsigned n, const std::uint8_t* stored) {
  AppendDialNibbles(record, n, stored, true);
}

void PackDialDigitsLow(const PortRecord& record, unsigned n, unsigned p, std::uint8_t* stored) {
  PackNibbles(record, n, p, stored, false, KeypadCode);
}

std::uint8_t VerifyDialDigitsLow(const PortRecord& record, unsigned n, unsigned p,
                                 const std::uint8_t* stored) {
  return VerifyNibbles(record, n, p, stored, false, ShowKeypad);
}

void AppendDialDigitsLow(PortRecord& record, unsigned n, const std::uint8_t* stored) {
  AppendDialNibbles(record, n, stored, false);
}

void PackHexDigits(const PortRecord& record, unsigned n, unsigned p, std::uint8_t* stored) {
  PackNibbles(record, n, p, stored, true, HexCode);
}

std::uint8_t VerifyHexDigits(const PortRecord& record, unsigned n, unsigned p,
                             const std::uint8_t* stored) {
  return VerifyNibbles(record, n, p, stored, true, HexChar);
}

void AppendHexDigits(PortRecord& record, unsigned n, const std::uint8_t* stored) {
  // Here 0 is a digit like the others, so there is no early end and n characters are appended.
  for (unsigned i = 0; i < n; ++i) AppendLineChar(record, HexChar(NibbleAt(stored, i, true)));
}

std::uint8_t ClearDigitField(unsigned n, std::uint8_t* stored) {
  for (unsigned i = 0; i < n / 2; ++i) stored[i] = 0;
  if (n % 2 == 0) return 0;
  std::uint8_t& last = stored[n / 2];
  // Just the high nibble belongs to the field. With n = 3 a second byte of 0x57 becomes 0x07, and
  // the 7 left over makes the answer 2.
  last &= 0x0F;
  return last != 0 ? 2 : 0;
}

void PackDigitPair(const PortRecord& record, unsigned p, std::uint8_t& stored) {
  stored = static_cast<std::uint8_t>(PairCode(LineCharAt(record, p)) << 4 |
                                     PairCode(LineCharAt(record, p + 1)));
}

// Unlike in a keypad field, a blank on the line fails here: it packs as nibble 0, which shows as
// "0".
std::uint8_t VerifyDigitPair(const PortRecord& record, unsigned p, std::uint8_t stored) {
  const bool equal = PairChar(stored >> 4) == LineCharAt(record, p) &&
                     PairChar(stored & 0xF) == LineCharAt(record, p + 1);
  return equal ? 0 : 2;
}

void AppendDigitPair(PortRecord& record, std::uint8_t stored) {
  AppendLineChar(record, PairChar(stored >> 4));
  AppendLineChar(record, PairChar(stored & 0xF));
}

void SetArrayBit(unsigned i, std::uint8_t value, std::uint8_t* array) {
  // i = 13 selects byte 1 and the mask 0x20.
  const auto mask = static_cast<std::uint8_t>(1u << (i % 8));
  if (value == 1) {
    array[i / 8] |= mask;
  } else if (value == 0) {
    array[i / 8] &= static_cast<std::uint8_t>(~mask);
  }
}

// A value other than 0 or 1 matches neither state of the bit and answers 2, which also reports a
// value that SetArrayBit ignored.
std::uint8_t CheckArrayBit(unsigned i, std::uint8_t value, const std::uint8_t* array) {
  const std::uint8_t bit = (array[i / 8] >> (i % 8)) & 1;
  return bit == value ? 0 : 2;
}

void AppendArrayBit(PortRecord& record, unsigned i, const std::uint8_t* array) {
  AppendLineChar(record, (array[i / 8] >> (i % 8)) & 1 ? '1' : '0');
}

// The bytes 0x21 0xA3 0x00 are read low nibble first as 1, 2, 3, 0xA and then 0, which ends the
// text as "1230".
void UnpackDialDigits(const std::uint8_t* stored, DialNumberText& text) {
  unsigned i = 0;
  for (; i < kDialNumberDigits; ++i) {
    const std::uint8_t code = NibbleAt(stored, i, false);
    if (code == 0) break;
    text[i] = kDialChars[code];
  }
  // Runs up to index 24, so a full 24-digit number still gets its terminator and a shorter one
  // leaves no old characters behind.
  for (; i <= kDialNumberDigits; ++i) text[i] = '\0';
}

std::uint8_t CompareDialNumbers(const char* a, const char* b) {
  for (unsigned i = 0; i < kDialNumberDigits; ++i) {
    // The casts keep the order the same whether char is signed or not.
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    // Tested before the end of the text, so a prefix sorts first: "12" against "123" compares NUL
    // with "3" at position 2 and answers 2.
    if (ca != cb) return ca > cb ? 1 : 2;
    // Both texts end here; going on would compare what lies behind the terminators.
    if (ca == 0) return 0;
  }
  return 0;
}

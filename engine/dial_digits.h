#pragma once
// Packed forms of dial numbers, digit pairs, hex values and bit sets, and
// their display-line codecs. Functions that write to the display line append
// at its current length, one cell per character.
//
// DialDigitCode: one dial digit in 4 bits.
//
// CODE  LINE (keypad)  PC TEXT (dial)
//    0  " "            end of the number
//  1-9  "1"-"9"        "1"-"9"
//  0xA  "0"            "0"
//  0xB  "#"            "*"
//  0xC  "c"            "#"
//  0xD  ","            "P"
//  0xE  "-"            "-"
//  0xF  "="            "M"
//
// "High" functions keep digit 2k in the high nibble of byte k and digit 2k+1
// in its low nibble; "Low" functions the other way round. Verify functions
// answer 0 when equal and 2 when different (a write handler's result).

#include <cstdint>

#include "engine/port_record.h"

// Dial digits, first digit high.
void PackDialDigits(const PortRecord& record, unsigned n, unsigned p, std::uint8_t* stored);
std::uint8_t VerifyDialDigits(const PortRecord& record, unsigned n, unsigned p,
                              const std::uint8_t* stored);
void AppendDialDigits(PortRecord& record, unsigned n, const std::uint8_t* stored);

// Dial digits, first digit low.
void PackDialDigitsLow(const PortRecord& record, unsigned n, unsigned p, std::uint8_t* stored);
std::uint8_t VerifyDialDigitsLow(const PortRecord& record, unsigned n, unsigned p,
                                 const std::uint8_t* stored);
void AppendDialDigitsLow(PortRecord& record, unsigned n, const std::uint8_t* stored);

// Upper-case hex characters as nibbles, first character high.
void PackHexDigits(const PortRecord& record, unsigned n, unsigned p, std::uint8_t* stored);
std::uint8_t VerifyHexDigits(const PortRecord& record, unsigned n, unsigned p,
                             const std::uint8_t* stored);
void AppendHexDigits(PortRecord& record, unsigned n, const std::uint8_t* stored);

// Zeroes n digits (first digit high). For odd n the low nibble of the last
// byte is kept; answers 2 when it is not 0, else 0.
std::uint8_t ClearDigitField(unsigned n, std::uint8_t* stored);

// A two-digit code in one byte, first digit high, "0" as nibble 0.
void PackDigitPair(const PortRecord& record, unsigned p, std::uint8_t& stored);
std::uint8_t VerifyDigitPair(const PortRecord& record, unsigned p, std::uint8_t stored);
void AppendDigitPair(PortRecord& record, std::uint8_t stored);

// Pack, then Verify: the write of a digit field (0, or 2 when it does not
// read back).
inline std::uint8_t StoreDialDigits(const PortRecord& record, unsigned n, unsigned p,
                                    std::uint8_t* stored) {
  PackDialDigits(record, n, p, stored);
  return VerifyDialDigits(record, n, p, stored);
}
inline std::uint8_t StoreDialDigitsLow(const PortRecord& record, unsigned n, unsigned p,
                                       std::uint8_t* stored) {
  PackDialDigitsLow(record, n, p, stored);
  return VerifyDialDigitsLow(record, n, p, stored);
}
inline std::uint8_t StoreHexDigits(const PortRecord& record, unsigned n, unsigned p,
                                   std::uint8_t* stored) {
  PackHexDigits(record, n, p, stored);
  return VerifyHexDigits(record, n, p, stored);
}
inline std::uint8_t StoreDigitPair(const PortRecord& record, unsigned p, std::uint8_t& stored) {
  PackDigitPair(record, p, stored);
  return VerifyDigitPair(record, p, stored);
}

// Bit i of a byte array: bit i mod 8 of byte i div 8. Value 1 sets, 0
// clears, any other value leaves the bit.
void SetArrayBit(unsigned i, std::uint8_t value, std::uint8_t* array);
std::uint8_t CheckArrayBit(unsigned i, std::uint8_t value, const std::uint8_t* array);
void AppendArrayBit(PortRecord& record, unsigned i, const std::uint8_t* array);

// Bit i of a 16-bit word array kept low byte first: bit i mod 16 of word
// i div 16, which is the same byte and bit as in the byte array above.
inline void SetWordArrayBit(unsigned i, std::uint8_t value, std::uint8_t* words) {
  SetArrayBit(i, value, words);
}
inline std::uint8_t CheckWordArrayBit(unsigned i, std::uint8_t value, const std::uint8_t* words) {
  return CheckArrayBit(i, value, words);
}
inline void AppendWordArrayBit(PortRecord& record, unsigned i, const std::uint8_t* words) {
  AppendArrayBit(record, i, words);
}

// An unpacked dial number: up to 24 characters of the dial alphabet,
// NUL-terminated.
inline constexpr unsigned kDialNumberDigits = 24;
using DialNumberText = char[kDialNumberDigits + 1];

// 12 stored bytes (first digit low) -> text in the dial alphabet. Code 0 ends
// the number; every position after it, and always the last one, is NUL.
void UnpackDialDigits(const std::uint8_t* stored, DialNumberText& text);

// 0 equal, 1 when a sorts after b, 2 when a sorts before b. Byte order, NUL
// lowest, over at most 24 positions.
std::uint8_t CompareDialNumbers(const char* a, const char* b);

#pragma once
// Field functions: taking fields off a session's display line and putting
// values back on it. Positions are display-line positions 0..26; a position
// past the last cell reads as a blank.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/port_record.h"

// The answer of every byte parser of the engine (decimal fields, port
// numbers) for a refused field, and those of the word and long parsers.
inline constexpr std::uint8_t kRefused = 255;
inline constexpr std::uint16_t kRefusedWord = 0xFFFF;
inline constexpr std::uint32_t kRefusedLong = 0xFFFFFFFF;

// "0"-"9".
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// minimum <= value <= maximum.
constexpr bool InRange(unsigned value, unsigned minimum, unsigned maximum) {
  return value >= minimum && value <= maximum;
}

// Decimal fields of n characters from position p. The answer is the value, or
// the refusal value (kRefused, kRefusedWord, kRefusedLong) when it lies outside
// [minimum, maximum] or when any of the characters is not a digit. The value
// is computed exactly, so "700" is refused by a byte field, not taken as 188.
std::uint8_t ParseByteField(const PortRecord& record, unsigned p, unsigned n,
                            std::uint8_t minimum, std::uint8_t maximum);
std::uint16_t ParseWordField(const PortRecord& record, unsigned p, unsigned n,
                             std::uint16_t minimum, std::uint16_t maximum);
std::uint32_t ParseLongField(const PortRecord& record, unsigned p, unsigned n,
                             std::uint32_t minimum, std::uint32_t maximum);

// A one-digit value at p and a second one at p + 2, which may be left blank
// and then takes the first's value; each is kRefused outside [minimum,
// maximum].
struct ValuePair {
  std::uint8_t first;
  std::uint8_t second;
};
ValuePair ParseValuePair(const PortRecord& record, unsigned p, std::uint8_t minimum,
                         std::uint8_t maximum);

// Appends exactly n characters at the line length: the value in radix r with
// leading zeros. A value with more digits than n puts its whole leading
// quotient into the first character (through NibbleToHexChar).
void AppendNumber(PortRecord& record, std::uint16_t value, unsigned n, unsigned radix);
void AppendNumber32(PortRecord& record, std::uint32_t value, unsigned n, unsigned radix);
// AppendNumber of one decimal digit: a flag, a choice, a small value.
inline void AppendDigit(PortRecord& record, unsigned value) {
  AppendNumber(record, static_cast<std::uint16_t>(value), 1, 10);
}
// Appends exactly n characters: those of the stored text up to its first 0 or
// 0xFF, then blanks, so that no 0 byte ever reaches the display line.
void AppendPaddedText(PortRecord& record, const std::uint8_t* text, unsigned n);

// The dial-digit code of a typed digit: "1"-"9" -> 1..9, "0" -> 10, else 0.
std::uint8_t KeyDigitValue(char c);

// The number of digits at the start of the text, at most limit.
unsigned CountLeadingDigits(std::string_view text, unsigned limit);
// The value of the n (at most 9) decimal digits from position p of a text;
// nothing when the text ends before them or one of them is not a digit.
std::optional<unsigned> DigitsAt(std::string_view text, unsigned p, unsigned n);

// The number of characters from p up to the first blank, at most 16; 255 when
// any of them is not a digit, except that a single character gives 1 whatever
// it is. A position past the last cell counts as a non-digit.
std::uint8_t DigitFieldLength(const PortRecord& record, unsigned p);

// Whether any of the n characters from p is not "0" / not a blank.
bool FieldHasNonZero(const PortRecord& record, unsigned p, unsigned n);
bool FieldHasNonBlank(const PortRecord& record, unsigned p, unsigned n);
// Exactly n "0" characters from p, then a blank: the clearing form of many
// fields.
inline bool IsZeroField(const PortRecord& record, unsigned p, unsigned n) {
  return DigitFieldLength(record, p) == n && !FieldHasNonZero(record, p, n);
}

// 0..9 -> "0"-"9"; any value above 9 -> the character value + 55 ("A" for 10).
char NibbleToHexChar(unsigned value);
// "0"-"9" -> 0..9; any other character -> its code - 55 ("A"-"F" -> 10..15).
std::uint8_t HexCharToValue(char c);

// Clears the 12 digit bytes of g_DigitSplit, stores v's decimal digits there
// least significant first, keeps v in its value word, and answers the index of
// the most significant digit (0 for v below 10).
unsigned SplitDecimalDigits(std::uint32_t v);

// The value of the decimal digits at the start of the text, at most 4 of them;
// 0 when the text does not begin with a digit.
unsigned ParseLeadingNumber(std::string_view text);

/*
 * Turns characters of a session's display line into numbers and writes stored values back as text.
 * Parsing works by position and does not change the line: the fixed-width byte, word and long
 * parsers share one template that reads digits into 64 bits and then checks the bounds. Output
 * goes through AppendLineChar one character at a time, so the order of calls is the order on the
 * line. SplitDecimalDigits alone leaves its result in shared state, g_DigitSplit, which the next
 * call overwrites.
 */
#include "engine/fields.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/image.h"

namespace {

// The exact value of n decimal characters from p (saturating far above any
// 32-bit bound), or nothing when one of them is not a digit.
bool ParseDecimal(const PortRecord& record, unsigned p, unsigned n, std::uint64_t& value) {
  // Clamping at 2^40 keeps the next step, times 10 plus a digit, far inside 64 bits, so a long
  // field cannot wrap round into the permitted range.
  constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;
  value = 0;
  for (unsigned i = 0; i < n; ++i) {
    char c = LineCharAt(record, p + i);
    if (!IsDigit(c)) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > kSaturated) value = kSaturated;
  }
  return true;
}

// A field of n = 0 parses as 0, so it is accepted when minimum is 0.
template <typename T>
T ParseField(const PortRecord& record, unsigned p, unsigned n, T minimum, T maximum, T refusal) {
  std::uint64_t value;
  if (!ParseDecimal(record, p, n, value) || value < minimum || value > maximum) return refusal;
  return static_cast<T>(value);
}

// For 123 with n = 2 and radix 10 the divisor starts at 10: 123 / 10 = 12 gives "C", then the
// remainder 3 gives "3".
void AppendDigits(PortRecord& record, std::uint64_t value, unsigned n, unsigned radix) {
  std::uint64_t divisor = 1;
  for (unsigned i = 1; i < n; ++i) divisor *= radix;
  for (unsigned i = 0; i < n; ++i) {
    AppendLineChar(record, NibbleToHexChar(static_cast<unsigned>(value / divisor)));
    value %= divisor;
    divisor /= radix;
  }
}

}  // namespace

// A maximum of 255 would make a typed 255 indistinguishable from kRefused.
std::uint8_t ParseByteField(const PortRecord& record, unsigned p, unsigned n,
                            std::uint8_t minimum, std::uint8_t maximum) {
  return ParseField<std::uint8_t>(record, p, n, minimum, maximum, kRefused);
}

std::uint16_t ParseWordField(const PortRecord& record, unsigned p, unsigned n,
                             std::uint16_t minimum, std::uint16_t maximum) {
  return ParseField<std::uint16_t>(record, p, n, minimum, maximum, kRefusedWord);
}

std::uint32_t ParseLongField(const PortRecord& record, unsigned p, unsigned n,
                             std::uint32_t minimum, std::uint32_t maximum) {
  return ParseField<std::uint32_t>(record, p, n, minimum, maximum, kRefusedLong);
}

ValuePair ParseValuePair(const PortRecord& record, unsigned p, std::uint8_t minimum,
                         std::uint8_t maximum) {
  const std::uint8_t first = ParseByteField(record, p, 1, minimum, maximum);
  const bool secondBlank = LineCharAt(record, p + 2) == ' ';
  // A refused first value is copied too, so with a blank second both members are kRefused. The
  // cell at p + 1 is not checked.
  return {first, secondBlank ? first : ParseByteField(record, p + 2, 1, minimum, maximum)};
}

void AppendNumber(PortRecord& record, std::uint16_t value, unsigned n, unsigned radix) {
  AppendDigits(record, value, n, radix);
}

void AppendPaddedText(PortRecord& record, const std::uint8_t* text, unsigned n) {
  bool ended = false;
  for (unsigned i = 0; i < n; ++i) {
    // Once ended is set, text is no longer read, so bytes after the terminator are neither shown
    // nor accessed.
    ended = ended || text[i] == 0 || text[i] == 0xFF;
    AppendLineChar(record, ended ? ' ' : static_cast<char>(text[i]));
  }
}

void AppendNumber32(PortRecord& record, std::uint32_t value, unsigned n, unsigned radix) {
  AppendDigits(record, value, n, radix);
}

std::uint8_t KeyDigitValue(char c) {
  if (c == '0') return 10;
  return c >= '1' && c <= '9' ? static_cast<std::uint8_t>(c - '0') : 0;
}

unsigned CountLeadingDigits(std::string_view text, unsigned limit) {
  unsigned count = 0;
  while (count < limit && count < text.size() && IsDigit(text[count])) ++count;
  return count;
}

std::optional<unsigned> DigitsAt(std::string_view text, unsigned p, unsigned n) {
  // Testing p first keeps the unsigned subtraction from wrapping.
  if (p > text.size() || text.size() - p < n) return std::nullopt;
  const std::string_view digits = text.substr(p, n);
  if (CountLeadingDigits(digits, n) != n) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
  return value;
}

std::uint8_t DigitFieldLength(const PortRecord& record, unsigned p) {
  unsigned length = 0;
  bool nonDigit = false;
  for (; length < 16; ++length) {
    unsigned position = p + length;
    if (position >= PortRecord::kLineCells) {
      // Counting on to 16 instead of stopping means digits that run up to the last cell without a
      // blank after them give 255, not their length.
      nonDigit = true;
      continue;
    }
    char c = record.line[position];
    if (c == ' ') break;
    if (!IsDigit(c)) nonDigit = true;
  }
  // This comes before the digit test, so a lone "A" gives 1; IsZeroField therefore also needs
  // FieldHasNonZero.
  if (length == 1) return 1;
  return nonDigit ? kRefused : static_cast<std::uint8_t>(length);
}

bool FieldHasNonZero(const PortRecord& record, unsigned p, unsigned n) {
  // A blank counts as not "0" here.
  for (unsigned i = 0; i < n; ++i) {
    if (LineCharAt(record, p + i) != '0') return true;
  }
  return false;
}

bool FieldHasNonBlank(const PortRecord& record, unsigned p, unsigned n) {
  for (unsigned i = 0; i < n; ++i) {
    if (LineCharAt(record, p + i) != ' ') return true;
  }
  return false;
}

char NibbleToHexChar(unsigned value) {
  return static_cast<char>(value <= 9 ? '0' + value : value + 55);
}

std::uint8_t HexCharToValue(char c) {
  return static_cast<std::uint8_t>(IsDigit(c) ? c - '0' : static_cast<unsigned char>(c) - 55);
}

unsigned SplitDecimalDigits(std::uint32_t v) {
  // A 32-bit value has at most 10 digits, so 12 bytes suffice. 305 is stored as 5, 0, 3 and
  // answers 2.
  std::memset(g_DigitSplit.digits, 0, sizeof g_DigitSplit.digits);
  SetLongValue(v, g_DigitSplit.value);
  unsigned top = 0;
  for (unsigned i = 0; v != 0; ++i, v /= 10) {
    g_DigitSplit.digits[i] = static_cast<std::uint8_t>(v % 10);
    top = i;
  }
  return top;
}

unsigned ParseLeadingNumber(std::string_view text) {
  unsigned value = 0;
  // "12345" gives 1234, and "12A" gives 12.
  for (unsigned i = 0; i < CountLeadingDigits(text, 4); ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

/*
 * Checks the number and text field helpers and the bit field helpers by calling them directly,
 * mostly over small tables of inputs and expected results. The field tests build a PortRecord with
 * LineWith, then either parse cells from a given position or append digits and read the result
 * back with Typed. The bit tests work on plain local bytes and compare the whole byte, so a
 * changed neighbouring bit fails too. The only state shared with the code under test is
 * g_DigitSplit, which its test refills before each call.
 */
#include "engine/fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "engine/bit_fields.h"
#include "engine/image.h"

namespace {

// A record whose line holds the text from position p and blanks elsewhere.
PortRecord LineWith(const char* text, unsigned p = 4) {
  // No terminating zero is copied, so cells after the text stay blank. p plus the text length must
  // not exceed kLineCells, because nothing here checks it.
  PortRecord r{};
  std::memset(r.line, ' ', PortRecord::kLineCells);
  std::memcpy(r.line + p, text, std::strlen(text));
  // The length is set to p, not to the end of the text, so an append starts at p, and Typed
  // returns only what stands before p until something is appended.
  r.length = static_cast<std::uint8_t>(p);
  return r;
}

std::string Typed(const PortRecord& r) { return std::string(r.line, r.length); }

// The last three numbers are min, max and the expected result. A value outside min..max gives 255,
// as does any cell that is not a digit, including a blank. A field of zero cells reads as 0.
TEST(DecimalFields, Byte) {
  struct Case {
    const char* text;
    unsigned n;
    std::uint8_t min, max, expected;
  };
  const Case cases[] = {
      {"700", 3, 0, 255, 255},  // exact value, not 188
      {"255", 3, 0, 255, 255},  // 255 is the refusal
      {"254", 3, 0, 255, 254}, {"07", 2, 0, 99, 7}, {"5", 1, 1, 4, 255},
      {"0", 1, 1, 4, 255},     {"1", 1, 1, 4, 1},   {"", 0, 0, 9, 0},
      {"1-", 2, 0, 99, 255},   // a separator is no digit
      {" 5", 2, 0, 99, 255},   {"5,", 2, 0, 99, 255}, {"A", 1, 0, 99, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseByteField(LineWith(c.text), 4, c.n, c.min, c.max), c.expected) << c.text;
  }
}

TEST(DecimalFields, WordAndLong) {
  EXPECT_EQ(ParseWordField(LineWith("12345"), 4, 5, 0, 65535), 12345);
  // 70000 - 65536 = 4464 would lie inside the range, so the limit must be tested before the value
  // is cut to 16 bits.
  EXPECT_EQ(ParseWordField(LineWith("70000"), 4, 5, 0, 65535), 0xFFFF);  // not 4464
  // '-' is 0x2D, and its low four bits are 13, so masking without a digit check would give 10 + 13
  // = 23.
  EXPECT_EQ(ParseWordField(LineWith("1-"), 4, 2, 0, 99), 0xFFFF);        // not 23
  EXPECT_EQ(ParseWordField(LineWith("0099"), 4, 4, 100, 999), 0xFFFF);
  EXPECT_EQ(ParseLongField(LineWith("4294967294"), 4, 10, 0, 0xFFFFFFFF), 4294967294u);
  // 4294967296 is 2^32 and would wrap to 0, which the range allows, so the overflow itself has to
  // be detected.
  EXPECT_EQ(ParseLongField(LineWith("4294967296"), 4, 10, 0, 0xFFFFFFFF), 0xFFFFFFFFu);
  EXPECT_EQ(ParseLongField(LineWith("99999999999"), 4, 11, 0, 0xFFFFFFFE), 0xFFFFFFFFu);
  EXPECT_EQ(ParseLongField(LineWith("123456789"), 4, 9, 1, 999999999), 123456789u);
  // ':' follows '9' in ASCII. Taken as a digit worth 10 it would give 1304, inside the range.
  EXPECT_EQ(ParseLongField(LineWith("12:4"), 4, 4, 0, 9999), 0xFFFFFFFFu);
}

// The line has 27 cells, so 26 is the last position. A field that starts there with two cells, or
// starts at 30, is refused instead of reading beyond the array.
TEST(DecimalFields, PastTheLineEndIsNoDigit) {
  PortRecord r = LineWith("1", 26);
  EXPECT_EQ(ParseByteField(r, 26, 1, 0, 9), 1);
  EXPECT_EQ(ParseByteField(r, 26, 2, 0, 99), 255);
  EXPECT_EQ(ParseWordField(r, 30, 1, 0, 9), 0xFFFF);
}

// The digit count is fixed by n: short values get leading zeros, and n = 0 appends nothing.
TEST(AppendNumber, Digits) {
  struct Case {
    std::uint32_t value;
    unsigned n, radix;
    const char* text;
  };
  const Case cases[] = {
      {7, 3, 10, "007"},   {0xAB, 2, 16, "AB"},  {0, 1, 10, "0"},      {65535, 5, 10, "65535"},
      {0xBEEF, 4, 16, "BEEF"}, {123, 2, 10, "C3"},  // leading quotient 12 in one character
      {5, 0, 10, ""},
  };
  for (const Case& c : cases) {
    PortRecord r = LineWith("");
    AppendNumber(r, static_cast<std::uint16_t>(c.value), c.n, c.radix);
    EXPECT_EQ(Typed(r), std::string("    ") + c.text) << c.value;
  }
  PortRecord r = LineWith("");
  AppendNumber32(r, 4294967295u, 10, 10);
  EXPECT_EQ(Typed(r), "    4294967295");
  r = LineWith("");
  AppendNumber32(r, 0xDEADBEEF, 8, 16);
  EXPECT_EQ(Typed(r), "    DEADBEEF");
}

// Starting at cell 25, only the leading digits 1 and 2 fit. The length stops at 27, and the two
// position fields must keep the values set here.
TEST(AppendNumber, StopsAtTheLastCell) {
  PortRecord r = LineWith("", 25);
  r.lineEnd = 0;
  r.resumePosition = 9;
  AppendNumber(r, 1234, 4, 10);
  EXPECT_EQ(r.length, 27);
  EXPECT_EQ(std::string(r.line + 25, 2), "12");
  EXPECT_EQ(r.lineEnd, 0);
  EXPECT_EQ(r.resumePosition, 9);
}

TEST(CharacterCodes, KeyDigitAndHex) {
  const char digits[] = "0123456789";
  // Digit 0 maps to 10 because the result 0 is kept for characters that are not digits.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(KeyDigitValue(digits[i]), i == 0 ? 10 : i);
  EXPECT_EQ(KeyDigitValue('*'), 0);
  EXPECT_EQ(KeyDigitValue(' '), 0);

  const char hex[] = "0123456789ABCDEF";
  for (unsigned v = 0; v < 16; ++v) {
    EXPECT_EQ(NibbleToHexChar(v), hex[v]);
    EXPECT_EQ(HexCharToValue(hex[v]), v);
  }
  // Neither conversion checks its range: 16 simply continues the alphabet to 'G' and back, so
  // callers have to limit the input themselves.
  EXPECT_EQ(NibbleToHexChar(16), 'G');
  EXPECT_EQ(HexCharToValue('G'), 16);
}

// The result is the number of cells before the first blank. A dash alone counts as one cell, but a
// dash after digits gives 255. So does a field that reaches the line end with no blank behind it,
// as "12" in cells 25 and 26.
TEST(TextFields, DigitFieldLength) {
  struct Case {
    const char* text;
    unsigned p;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"12-34 ", 4, 255}, {"- ", 4, 1},  {"1234 ", 4, 4}, {" ", 4, 0},
      {"1234567890123456789", 4, 16},    // at most 16
      {"12", 25, 255},    // runs past the last cell
      {"7", 26, 255},     {"", 27, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DigitFieldLength(LineWith(c.text, c.p), c.p), c.expected) << c.text << "@" << c.p;
  }
}

TEST(TextFields, LeadingDigitsAndMarks) {
  EXPECT_EQ(CountLeadingDigits("12a4", 4), 2u);
  EXPECT_EQ(CountLeadingDigits("123456", 4), 4u);
  EXPECT_EQ(CountLeadingDigits("", 4), 0u);
  EXPECT_EQ(ParseLeadingNumber("123abc"), 123u);
  // At most four digits are taken, so the 5 is ignored.
  EXPECT_EQ(ParseLeadingNumber("12345"), 1234u);
  // A text without leading digits also gives 0, so the result cannot tell it from a real zero.
  // DigitsAt below returns nullopt for such a text.
  EXPECT_EQ(ParseLeadingNumber("x12"), 0u);
  EXPECT_EQ(ParseLeadingNumber(""), 0u);

  struct DigitsCase {
    const char* text;
    unsigned p, n;
    std::optional<unsigned> value;
  };
  const DigitsCase digits[] = {
      {"i92_105_07", 5, 2, 5u},  {"i92_105_07", 8, 2, 7u}, {"s123n1", 1, 3, 123u},
      {"007", 0, 3, 7u},         {"12", 2, 0, 0u},         // no digits asked
      {"i92_105_07", 9, 2, std::nullopt},                  // ends inside the field
      {"12", 3, 0, std::nullopt},                          // starts past the end
      {"1 3", 0, 3, std::nullopt},  {"1x3", 0, 3, std::nullopt}, {"-12", 0, 3, std::nullopt},
  };
  for (const DigitsCase& c : digits) {
    EXPECT_EQ(DigitsAt(c.text, c.p, c.n), c.value) << c.text << "@" << c.p << "," << c.n;
  }

  EXPECT_FALSE(FieldHasNonZero(LineWith("000"), 4, 3));
  EXPECT_TRUE(FieldHasNonZero(LineWith("001"), 4, 3));
  // The x stands in cell 7, just behind the field of cells 4 to 6; in the next check it stands in
  // cell 6 and counts.
  EXPECT_FALSE(FieldHasNonBlank(LineWith("   x"), 4, 3));
  EXPECT_TRUE(FieldHasNonBlank(LineWith("  x"), 4, 3));
}

TEST(SplitDecimalDigits, DigitsAndValue) {
  struct Case {
    std::uint32_t v;
    // Index of the highest digit, not the digit count: 4294967295 has ten digits and gives 9,
    // while 0 and 7 both give 0.
    unsigned top;
    const char* digits;  // least significant first
  };
  const Case cases[] = {{0, 0, ""}, {7, 0, "7"}, {10, 1, "01"}, {4294967295u, 9, "5927694924"}};
  for (const Case& c : cases) {
    // The nines make a digit left over from before the call visible, since the unused high digits
    // must come out as 0.
    std::memset(g_DigitSplit.digits, 9, sizeof g_DigitSplit.digits);
    EXPECT_EQ(SplitDecimalDigits(c.v), c.top) << c.v;
    std::string digits;
    for (std::uint8_t d : g_DigitSplit.digits) digits += static_cast<char>('0' + d);
    EXPECT_EQ(digits, (std::string(c.digits) + "000000000000").substr(0, 12)) << c.v;
    EXPECT_EQ(GetLongValue(g_DigitSplit.value), c.v);
  }
}

// ---- bit fields ---------------------------------------------------------------

TEST(BitFields, SettersKeepTheOtherBits) {
  using Setter = void (*)(std::uint8_t, std::uint8_t*);
  using Getter = std::uint8_t (*)(const std::uint8_t*);
  struct Case {
    const char* name;
    Setter set;
    Getter get;
    std::uint8_t before, value, after, read;
  };
  const Case cases[] = {
      {"76", SetBits76, GetBits76, 0x00, 2, 0x80, 2},
      {"76 out of range", SetBits76, GetBits76, 0xFF, 4, 0x3F, 0},
      {"54", SetBits54, GetBits54, 0xFF, 1, 0xDF, 1},
      {"43", SetBits43, GetBits43, 0x00, 3, 0x18, 3},
      {"32", SetBits32, GetBits32, 0xFF, 0, 0xF3, 0},
      {"21", SetBits21, GetBits21, 0x00, 2, 0x04, 2},
      {"21 takes no 3", SetBits21, GetBits21, 0xFF, 3, 0xF9, 0},
      {"10", SetBits10, GetBits10, 0xF0, 3, 0xF3, 3},
      {"765", SetBits765, GetBits765, 0x1F, 7, 0xFF, 7},
      {"765 out of range", SetBits765, GetBits765, 0xFF, 8, 0x1F, 0},
      {"654", SetBits654, GetBits654, 0x00, 5, 0x50, 5},
      {"210", SetBits210, GetBits210, 0xF8, 6, 0xFE, 6},
      {"high nibble", SetHighNibble, GetHighNibble, 0x5A, 0x13, 0x3A, 3},
      {"low nibble", SetLowNibble, GetLowNibble, 0x5A, 0x03, 0x53, 3},
      {"byte", SetByteValue, GetByteValue, 0x5A, 0xC3, 0xC3, 0xC3},
      {"one-hot 0", SetOneHot, GetOneHot, 0xFF, 0, 0x00, 0},
      {"one-hot 1", SetOneHot, GetOneHot, 0xFF, 1, 0x01, 1},
      {"one-hot 8", SetOneHot, GetOneHot, 0x00, 8, 0x80, 8},
      {"one-hot 9", SetOneHot, GetOneHot, 0x10, 9, 0x00, 0},
  };
  for (const Case& c : cases) {
    std::uint8_t byte = c.before;
    c.set(c.value, &byte);
    EXPECT_EQ(byte, c.after) << c.name;
    EXPECT_EQ(c.get(&byte), c.read) << c.name;
  }
  // With bits 0 and 2 set, the highest one decides: bit 2 reads as 3.
  std::uint8_t marks = 0x05;
  EXPECT_EQ(GetOneHot(&marks), 3);
}

TEST(BitFields, MaskBitsKeepTheOtherBits) {
  struct Case {
    bool on;
    std::uint8_t mask, before, after;
  };
  const Case cases[] = {
      {true, 0x10, 0x01, 0x11}, {true, 0x18, 0x08, 0x18},  {true, 0x80, 0x80, 0x80},
      {false, 0x10, 0xFF, 0xEF}, {false, 0x18, 0x1F, 0x07}, {false, 0x01, 0x00, 0x00},
  };
  for (const Case& c : cases) {
    std::uint8_t byte = c.before;
    SetMaskBits(c.on, c.mask, &byte);
    EXPECT_EQ(byte, c.after) << int(c.mask);
    // The byte is restored so that StoreMaskBits starts from the same value; it must have the same
    // effect and return 0.
    byte = c.before;
    EXPECT_EQ(StoreMaskBits(c.on, c.mask, &byte), 0) << int(c.mask);
    EXPECT_EQ(byte, c.after) << int(c.mask);
  }
}

TEST(BitFields, WordsLowByteFirst) {
  // The 0xEE bytes on both sides show whether the four-byte write stays within its bounds.
  std::uint8_t bytes[6] = {0xEE, 0, 0, 0, 0, 0xEE};
  SetWordValue(0x1234, bytes + 1);
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(bytes[2], 0x12);
  EXPECT_EQ(GetWordValue(bytes + 1), 0x1234);
  SetLongValue(0xA1B2C3D4, bytes + 1);
  EXPECT_EQ(bytes[1], 0xD4);
  EXPECT_EQ(bytes[4], 0xA1);
  EXPECT_EQ(bytes[0], 0xEE);
  EXPECT_EQ(bytes[5], 0xEE);
  EXPECT_EQ(GetLongValue(bytes + 1), 0xA1B2C3D4u);
}

}  // namespace

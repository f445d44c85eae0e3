/*
 * Checks the conversion between characters on a record's line and four-bit codes packed two to a
 * byte. Table-driven tests build a record, run the routine chosen by the codec, and compare whole
 * byte vectors or the line text, so a wrongly changed neighbouring nibble fails too. Verify and
 * check routines answer 0 for a match and 2 for a difference. Later tests cover single bits in
 * arrays and the NUL-terminated text form with its ordering.
 */
#include "engine/dial_digits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "record_line.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using engine_test::LineText;
using engine_test::RecordWithLine;

// DialHigh puts the first digit in the high nibble and DialLow in the low one. In both, code 0
// ends a number, while in Hex 0 is an ordinary digit.
enum class Codec { DialHigh, DialLow, Hex };

struct PackCase {
  const char* name;
  Codec codec;
  std::string line;
  unsigned n;
  Bytes before;
  Bytes after;
};

// With "123" over 0x00 0x05, the third digit takes the high nibble of the second byte and the 5
// stays, giving 0x35. A blank is written as code 0, not skipped, so "0 " turns 0xFF into 0xA0.
const PackCase kPackCases[] = {
    {"odd count keeps the low nibble", Codec::DialHigh, "123", 3, {0, 0x05}, {0x12, 0x35}},
    {"zero is 0xA, blank is 0", Codec::DialHigh, "0 ", 2, {0xFF}, {0xA0}},
    {"single zero", Codec::DialHigh, "0", 1, {0x00}, {0xA0}},
    {"symbols", Codec::DialHigh, "#c,-=9", 6, {0, 0, 0}, {0xBC, 0xDE, 0xF9}},
    {"low order", Codec::DialLow, "1234", 4, {0, 0}, {0x21, 0x43}},
    {"low order, odd count keeps the high nibble", Codec::DialLow, "123", 3, {0, 0x50},
     {0x21, 0x53}},
    {"hex", Codec::Hex, "A1F", 3, {0, 0x0C}, {0xA1, 0xFC}},
    {"hex digits", Codec::Hex, "09BE", 4, {0, 0}, {0x09, 0xBE}},
};

TEST(DialDigits, PacksLineCharacters) {
  for (const PackCase& c : kPackCases) {
    SCOPED_TRACE(c.name);
    // The prefix fills cells 0 to 3, so the digits begin at cell 4, the position passed to each
    // routine below.
    const PortRecord record = RecordWithLine("050=" + c.line);
    Bytes stored = c.before;
    switch (c.codec) {
      case Codec::DialHigh: PackDialDigits(record, c.n, 4, stored.data()); break;
      case Codec::DialLow: PackDialDigitsLow(record, c.n, 4, stored.data()); break;
      case Codec::Hex: PackHexDigits(record, c.n, 4, stored.data()); break;
    }
    EXPECT_EQ(stored, c.after);
  }
}

// The line is filled up to cell 26. Of the four digits asked for from cell 25, the last two count
// as blanks and still overwrite 0xFF with 0.
TEST(DialDigits, PackPastTheLastCellReadsBlanks) {
  PortRecord record = RecordWithLine(std::string(25, '1') + "23");
  std::uint8_t stored[2] = {0xFF, 0xFF};
  PackDialDigits(record, 4, 25, stored);
  EXPECT_EQ(stored[0], 0x23);
  EXPECT_EQ(stored[1], 0x00);
}

struct VerifyCase {
  const char* name;
  Codec codec;
  std::string line;
  unsigned n;
  Bytes stored;
  std::uint8_t expected;
};

// Blanks match unused nibbles because both are 0, so a stored number may be shorter than n. Zero
// is 0xA and differs from a blank: "1 " against 0x1A gives 2.
const VerifyCase kVerifyCases[] = {
    {"zero and hash", Codec::DialHigh, "0#", 2, {0xAB}, 0},
    {"c is not hash", Codec::DialHigh, "0c", 2, {0xAB}, 2},
    {"shorter number matches trailing blanks", Codec::DialHigh, "12  ", 4, {0x12, 0x00}, 0},
    {"blank is not zero", Codec::DialHigh, "1 ", 2, {0x1A}, 2},
    {"low order", Codec::DialLow, "123", 3, {0x21, 0x03}, 0},
    {"low order differs", Codec::DialLow, "123", 3, {0x12, 0x03}, 2},
    {"hex", Codec::Hex, "0A9F", 4, {0x0A, 0x9F}, 0},
    {"hex is upper case", Codec::Hex, "0a", 2, {0x0A}, 2},
};

TEST(DialDigits, VerifiesAgainstTheLine) {
  for (const VerifyCase& c : kVerifyCases) {
    SCOPED_TRACE(c.name);
    const PortRecord record = RecordWithLine("050=" + c.line);
    std::uint8_t result = 0;
    switch (c.codec) {
      case Codec::DialHigh: result = VerifyDialDigits(record, c.n, 4, c.stored.data()); break;
      case Codec::DialLow: result = VerifyDialDigitsLow(record, c.n, 4, c.stored.data()); break;
      case Codec::Hex: result = VerifyHexDigits(record, c.n, 4, c.stored.data()); break;
    }
    EXPECT_EQ(result, c.expected);
  }
}

struct AppendCase {
  const char* name;
  Codec codec;
  Bytes stored;
  unsigned n;
  std::string appended;
};

// The dial codecs stop at the first code 0 or after n digits, whichever comes first. A leading 0
// appends nothing, even with a digit behind it.
const AppendCase kAppendCases[] = {
    {"stops at code 0", Codec::DialHigh, {0x12, 0x30}, 4, "123"},
    {"stops after n", Codec::DialHigh, {0x12, 0x34}, 3, "123"},
    {"empty number", Codec::DialHigh, {0x01}, 2, ""},
    {"symbols and zero", Codec::DialHigh, {0xBC, 0xDE, 0xFA}, 6, "#c,-=0"},
    {"low order", Codec::DialLow, {0x21, 0x43}, 4, "1234"},
    {"low order stops at code 0", Codec::DialLow, {0x21, 0x03}, 4, "123"},
    {"hex keeps zeros", Codec::Hex, {0x0A, 0x00}, 4, "0A00"},
    {"hex odd count", Codec::Hex, {0xFE, 0xD0}, 3, "FED"},
};

TEST(DialDigits, AppendsStoredCodes) {
  for (const AppendCase& c : kAppendCases) {
    SCOPED_TRACE(c.name);
    PortRecord record = RecordWithLine("050=");
    switch (c.codec) {
      case Codec::DialHigh: AppendDialDigits(record, c.n, c.stored.data()); break;
      case Codec::DialLow: AppendDialDigitsLow(record, c.n, c.stored.data()); break;
      case Codec::Hex: AppendHexDigits(record, c.n, c.stored.data()); break;
    }
    EXPECT_EQ(LineText(record), "050=" + c.appended);
  }
}

// Two cells are free after 25 characters, so codes 4 and 5 are dropped. lineEnd then reads 0, so
// it can't serve as the length of a full line.
TEST(DialDigits, AppendStopsAtTheLastCell) {
  PortRecord record = RecordWithLine(std::string(25, '1'));
  const std::uint8_t stored[] = {0x23, 0x45};
  AppendDialDigits(record, 4, stored);
  EXPECT_EQ(LineText(record), std::string(25, '1') + "23");
  EXPECT_EQ(record.lineEnd, 0);
}

// An odd n clears only the high nibble of the last byte, and the result is 2 if the low nibble
// kept there isn't 0. With n of 3, 0x12 0x35 becomes 0x00 0x05 and gives 2. With an even n, the
// bytes behind the field don't affect the result.
TEST(DialDigits, ClearDigitFieldReportsAKeptNibble) {
  struct Case {
    unsigned n;
    Bytes before;
    Bytes after;
    std::uint8_t result;
  };
  const Case cases[] = {
      {4, {0x12, 0x34, 0x56}, {0x00, 0x00, 0x56}, 0},
      {3, {0x12, 0x30}, {0x00, 0x00}, 0},
      {3, {0x12, 0x35}, {0x00, 0x05}, 2},
      {1, {0x9F}, {0x0F}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Bytes stored = c.before;
    EXPECT_EQ(ClearDigitField(c.n, stored.data()), c.result);
    EXPECT_EQ(stored, c.after);
  }
}

// A pair stores "0" as 0, not as 0xA, so "00" appends two characters instead of ending the text.
TEST(DigitPair, PacksVerifiesAndAppends) {
  struct Case {
    std::string line;
    std::uint8_t packed;
    std::string shown;
  };
  const Case cases[] = {
      {"09", 0x09, "09"}, {"44", 0x44, "44"}, {"00", 0x00, "00"},
      {"#c", 0xBC, "#c"}, {",-", 0xDE, ",-"}, {"=1", 0xF1, "=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const PortRecord line = RecordWithLine("050=" + c.line);
    std::uint8_t stored = 0x77;
    PackDigitPair(line, 4, stored);
    EXPECT_EQ(stored, c.packed);
    EXPECT_EQ(VerifyDigitPair(line, 4, c.packed), 0);
    PortRecord out = RecordWithLine("");
    AppendDigitPair(out, c.packed);
    EXPECT_EQ(LineText(out), c.shown);
  }
  EXPECT_EQ(VerifyDigitPair(RecordWithLine("090"), 0, 0x90), 2);
}

TEST(ArrayBits, SetCheckAndAppend) {
  std::uint8_t bytes[4] = {};
  SetArrayBit(9, 1, bytes);
  EXPECT_EQ(bytes[1], 0x02);
  // A value of 2 must not clear the bit set above.
  SetArrayBit(9, 2, bytes);
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_EQ(CheckArrayBit(9, 1, bytes), 0);
  EXPECT_EQ(CheckArrayBit(9, 0, bytes), 2);
  EXPECT_EQ(CheckArrayBit(8, 0, bytes), 0);
  PortRecord record = RecordWithLine("");
  AppendArrayBit(record, 9, bytes);
  AppendArrayBit(record, 10, bytes);
  EXPECT_EQ(LineText(record), "10");
  SetArrayBit(9, 0, bytes);
  EXPECT_EQ(bytes[1], 0x00);
}

// Bit 17 is bit 1 of the second word, in its low byte words[2]. Bit 31 is bit 15 of that word, so
// words[3] becomes 0x80.
TEST(ArrayBits, WordArrayBitsLieInTheLowByteFirst) {
  std::uint8_t words[4] = {};  // two 16-bit words, low byte first
  SetWordArrayBit(17, 1, words);
  SetWordArrayBit(31, 1, words);
  EXPECT_EQ(words[2], 0x02);
  EXPECT_EQ(words[3], 0x80);
  EXPECT_EQ(CheckWordArrayBit(31, 1, words), 0);
  SetWordArrayBit(31, 7, words);
  EXPECT_EQ(words[3], 0x80);
  PortRecord record = RecordWithLine("");
  AppendWordArrayBit(record, 17, words);
  EXPECT_EQ(LineText(record), "1");
}

// Here the low nibble comes first and codes 0xA to 0xF read "0*#P-M", so 0xB is "*" and not the
// "#" of the line characters. The high nibble of 0x0F ends the number, and the 0x99 bytes behind
// it must not appear.
TEST(UnpackDialDigits, UsesTheDialAlphabetAndEndsWithNul) {
  const std::uint8_t stored[12] = {0xA1, 0xCB, 0xED, 0x0F, 0x99, 0x99};
  DialNumberText text;
  std::memset(text, 'x', sizeof text);
  UnpackDialDigits(stored, text);
  EXPECT_STREQ(text, "10*#P-M");
  for (unsigned i = 7; i <= kDialNumberDigits; ++i) EXPECT_EQ(text[i], '\0') << i;
}

// All 24 digits are used and no code 0 ends them, so the NUL has to come from the routine. The 'x'
// fill makes a missing one visible.
TEST(UnpackDialDigits, FullNumberIsTerminated) {
  std::uint8_t stored[12];
  std::memset(stored, 0x21, sizeof stored);
  DialNumberText text;
  std::memset(text, 'x', sizeof text);
  UnpackDialDigits(stored, text);
  EXPECT_EQ(std::string(text), "121212121212121212121212");
  EXPECT_EQ(text[kDialNumberDigits], '\0');
}

// The result is 1 if a is greater and 2 if b is. The order is that of ASCII, "#" before "*" before
// "-" before the digits; "12" sorts before "123" because its NUL meets the "3".
TEST(CompareDialNumbers, OrdersByBytesWithNulLowest) {
  struct Case {
    const char* a;
    const char* b;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"12", "123", 2}, {"123", "12", 1}, {"*1", "#1", 1}, {"#1", "*1", 2},
      {"-", "0", 2},    {"9", "M", 2},    {"P", "M", 1},   {"", "", 0},
      {"0120", "0120", 0},
      {"123456789012345678901234", "123456789012345678901234", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(CompareDialNumbers(c.a, c.b), c.expected);
  }
}

}  // namespace

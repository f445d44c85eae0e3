/*
 * Checks the conversion between CP932 and UTF-8 in both directions, the classification of lead and
 * trail bytes, and the trimming of a character cut in half at the end of a text. Input that has no
 * counterpart never fails a conversion here: it turns into a question mark and the text after it
 * is kept.
 */
#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  std::string cp932;
  std::string utf8;
};

// Each pair converts both ways unchanged.
const Case kRoundTrips[] = {
    {"ascii", "abc 123,#*", "abc 123,#*"},
    {"half-width katakana", "\xB6\xC5\xDE", "ｶﾅﾞ"},
    {"NEC special circled digit", "\x87\x40", "①"},
    {"NEC special roman numeral", "\x87\x54", "Ⅰ"},
    {"IBM extension kanji", "\xFB\xFC", "髙"},
    {"trail byte 0x5C", "\x95\x5C\x83\x5C", "表ソ"},
    {"backslash stays a backslash", "a\\b", "a\\b"},
    {"kanji", "\x8E\x52\x93\x63", "山田"},
    {"empty", "", ""},
};

TEST(Cp932, ConvertsBothWays) {
  for (const Case& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::Cp932ToUtf8(c.cp932), c.utf8);
    EXPECT_EQ(platform::Utf8ToCp932(c.utf8), c.cp932);
  }
}

TEST(Cp932, UnconvertibleBytesBecomeQuestionMarks) {
  // A lone lead byte at the end, an unassigned double-byte code, a stray 0x80.
  EXPECT_EQ(platform::Cp932ToUtf8("ab\x82"), "ab?");
  // The unassigned pair is replaced as a whole, giving one question mark rather than two.
  EXPECT_EQ(platform::Cp932ToUtf8("\x85\x40x"), "?x");
  EXPECT_EQ(platform::Cp932ToUtf8("\x80z"), "?z");
}

TEST(Cp932, UnconvertibleCharactersBecomeQuestionMarks) {
  // One character gives one question mark, however many UTF-8 bytes it took; the emoji has four.
  EXPECT_EQ(platform::Utf8ToCp932("a😀b"), "a?b");
  EXPECT_EQ(platform::Utf8ToCp932("한"), "?");
  // Malformed UTF-8: a truncated sequence and a lone continuation byte.
  EXPECT_EQ(platform::Utf8ToCp932("x\xE3\x81"), "x?");
  EXPECT_EQ(platform::Utf8ToCp932("\x80y"), "?y");
}

TEST(Cp932, LeadBytes) {
  for (int c = 0; c < 256; ++c) {
    // The gap from 0xA0 to 0xDF holds the half-width katakana, which are single bytes.
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    EXPECT_EQ(platform::IsCp932LeadByte(static_cast<unsigned char>(c)), lead) << c;
  }
}

// The edges of the two trail-byte ranges.
TEST(Cp932, TrailBytes) {
  const struct {
    unsigned char byte;
    bool trail;
  } kCases[] = {{0x00, false}, {0x3F, false}, {0x40, true},  {0x5C, true},  {0x7E, true},
                {0x7F, false}, {0x80, true},  {0xA1, true},  {0xFC, true},  {0xFD, false}};
  for (const auto& c : kCases) EXPECT_EQ(platform::IsCp932TrailByte(c.byte), c.trail) << int{c.byte};
}

// The last byte alone doesn't decide, since lead values are also valid trail values. Pairing from
// the start of the run does: in 82 82 82 the first two form a character and the third is left
// over, while 82 82 is complete.
TEST(Cp932, DropsOnlyALoneLeadByteAtTheEnd) {
  const struct {
    const char* name;
    std::string text;
    std::string kept;
  } kCases[] = {
      {"empty", "", ""},
      {"single-byte text", "abc", "abc"},
      {"lone lead byte", "ab\x82", "ab"},
      {"kanji then a lone lead byte", "\x8E\x52\x93", "\x8E\x52"},
      {"whole kanji ending in a trail byte below the lead range", "\x8E\x52\x93\x63", "\x8E\x52\x93\x63"},
      {"trail byte 0x5C", "\x95\x5C", "\x95\x5C"},
      {"even run of lead-range bytes", "a\x82\x82", "a\x82\x82"},
      {"odd run of lead-range bytes", "a\x82\x82\x82", "a\x82\x82"},
      {"half-width katakana are not lead bytes", "\xB6\xC5", "\xB6\xC5"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::WithoutLoneLeadByte(c.text), c.kept);
  }
}

}  // namespace

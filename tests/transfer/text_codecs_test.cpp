#include "transfer/text_codecs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct Case {
  std::string in;
  std::string out;
};

TEST(Base64Encode, PadsTheLastGroupAndStopsAtNul) {
  const Case cases[] = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"abcd", "YWJjZA=="},
      {":1234", "OjEyMzQ="},
      {"\xff\xfe\x80"s, "//6A"},
      {"ab\0cd"s, "YWI="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CTextCodec::Base64Encode(c.in), c.out);
  }
}

TEST(Base64Decode, FollowsTheGroupRules) {
  const Case cases[] = {
      {"YWJj", "abc"},
      {"YWI=", "ab"},
      {"YQ==", "a"},
      {"YQ", "a"},             // a short last group counts as a group
      {"YWJ", "ab"},
      {"YWJjZA==", "abcd"},
      {"", ""},
      {"Y", ""},               // fewer than two characters left
      {"=YWJ", ""},            // "=" first in a group ends the text there
      {"YWJj=Q==", "abc"},
      {"YWJjY=Jj", "abc"},     // "=" second
      {"YWI=YWJj", "ab"},      // a group of fewer than three bytes ends the text
      {"YQ==YWJj", "a"},
      {"OjEyMzQ=", ":1234"},
      {"//6A", "\xff\xfe\x80"s},
      {"YQBi", "a"},           // a decoded NUL ends the text
      {"AAAA", ""},
      {"*Q==", "\xfd"s},       // outside the alphabet: 63
      {"YW\x01j", "ao\xe3"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CTextCodec::Base64Decode(c.in), c.out);
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  for (int length = 1; length <= 3; ++length) {
    for (int b = 1; b < 256; ++b) {
      const std::string text(static_cast<std::size_t>(length), static_cast<char>(b));
      EXPECT_EQ(CTextCodec::Base64Decode(CTextCodec::Base64Encode(text)), text) << b;
    }
  }
}

TEST(UrlDecode, DecodesPlusAndEscapes) {
  const Case cases[] = {
      {"a+b%2Cc", "a b,c"},
      {"/file_list.xml", "/file_list.xml"},
      {"%41%2f%2F", "A//"},
      {"%e3%81%82", "\xe3\x81\x82"s},
      {"%", "%"},              // cut short: copied as it stands
      {"a%4", "a%4"},
      {"a%", "a%"},
      {"%%41", "T1"},           // "%4" gives (0x25 << 4 | 4) & 0xFF
      {"%zz", "\xfa"s},          // "z" is 0x7A: (0x7A << 4 | 0x7A) & 0xFF
      {"ab%00cd", "ab"},       // a decoded NUL ends the text
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CTextCodec::UrlDecode(c.in), c.out);
  }
}

TEST(HexPairToByte, TakesHexDigitsAndOtherCodes) {
  struct Pair {
    char high, low;
    unsigned char byte;
  };
  const Pair cases[] = {
      {'4', '1', 0x41}, {'2', 'f', 0x2F}, {'e', '3', 0xE3}, {'F', 'F', 0xFF}, {'0', '0', 0x00},
      {'g', '0', 0x70},  // "g" is 0x67: 0x670 cut to 8 bits
      {'1', 'G', 0x57},  // 0x10 | 0x47
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(CTextCodec::HexPairToByte(c.high, c.low), c.byte) << c.high << c.low;
  }
}

}  // namespace

/*
 * Runs both span parsers over the same table of record lines, so that a single key, a range and a
 * refusal mean the same to each of them.
 */
#include "engine/handlers/key_spans.h"

#include <gtest/gtest.h>

#include "engine/image.h"
#include "record_line.h"

namespace {

using engine_test::RecordWithLine;

struct SpanCase {
  const char* line;
  SpanEnd end;
  bool valid;
  bool single = false;  // the keys of a valid span
  std::uint8_t first = 0;
  std::uint8_t last = 0;
  // Index in the line where the data starts: in "100=05,-1" the dash is at 7, so 8; the two more
  // digits of a range make it 10.
  unsigned data = 0;
};

// Keys 1..12.
const SpanCase kSpanCases[] = {
    {"100=05,-1", SpanEnd::Dash, true, true, 5, 5, 8},
    {"100=05,09-1", SpanEnd::Dash, true, false, 5, 9, 10},
    {"100=05,05-1", SpanEnd::Dash, true, false, 5, 5, 10},  // a range of one key
    {"100=12,-1", SpanEnd::Dash, true, true, 12, 12, 8},
    {"100=13,-1", SpanEnd::Dash, false},
    {"100=00,-1", SpanEnd::Dash, false},
    {"100=05,13-1", SpanEnd::Dash, false},
    {"100=09,05-1", SpanEnd::Dash, false},  // last below first
    {"100=05,9-1", SpanEnd::Dash, false},   // a one-digit last key
    {"100=05,,1-1", SpanEnd::Dash, false},
    {"100=05,09,1-1", SpanEnd::Dash, false},
    {"100=05,,1-1", SpanEnd::DashOrComma, true, true, 5, 5, 8},
    {"100=05,09,1-1", SpanEnd::DashOrComma, true, false, 5, 9, 10},
    {"100=05,09-1", SpanEnd::DashOrComma, true, false, 5, 9, 10},
};

TEST(KeySpanTest, SingleAndRangeForms) {
  for (const SpanCase& c : kSpanCases) {
    SCOPED_TRACE(c.line);
    KeySpan span;
    ASSERT_EQ(ParseKeySpan(RecordWithLine(c.line), 12, span, c.end), c.valid);
    // ParseSingleKey answers 0 for a valid range as well as for a refused line; 0 is free for this
    // because keys start at 1.
    EXPECT_EQ(ParseSingleKey(RecordWithLine(c.line), 12, c.end), c.single ? c.first : 0);
    if (!c.valid) continue;
    EXPECT_EQ(span.single, c.single);
    EXPECT_EQ(span.first, c.first);
    EXPECT_EQ(span.last, c.last);
    EXPECT_EQ(span.data, c.data);
  }
}

TEST(KeySpanTest, FourDigitNumbersStandOneHigher) {
  ResetMemoryImage();
  // With the number one digit longer, the shift moves the data index from 10 to 11. It is global
  // state, so the reset at the end keeps it out of later tests.
  g_FourDigitShift = 1;
  KeySpan span;
  EXPECT_TRUE(ParseKeySpan(RecordWithLine("9290=05,09-1"), 12, span));
  EXPECT_EQ(span.first, 5);
  EXPECT_EQ(span.last, 9);
  EXPECT_EQ(span.data, 11u);
  EXPECT_EQ(ParseSingleKey(RecordWithLine("9290=07,-1"), 12), 7);
  ResetMemoryImage();
}

}  // namespace

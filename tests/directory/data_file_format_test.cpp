/*
 * Checks the 192-byte header line of a data file: how a time and six fields are laid out in it,
 * read back from it, and how a line is recognised as a header. The cases start from one fixed time
 * and all-blank fields and change only what they test. The rest compares the stored column
 * captions with their CP932 conversion and blanks records of the global display table, which that
 * test must leave blank again.
 */
#include "directory/data_file_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp932.h"

namespace {

// Month, day, hour and minute all have one digit, so a missing leading zero would shorten the
// line.
const platform::LocalTime kMarch3At0905 = {2024, 3, 3, 9, 5};

DataFileHeaderFields BlankFields() {
  DataFileHeaderFields fields;
  // The fields are plain character arrays; filled with blanks they hold no terminating NUL, and
  // the code under test must manage without one.
  std::memset(&fields, ' ', sizeof fields);
  return fields;
}

template <std::size_t N>
void SetField(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  // A text of N bytes or more fills the field and leaves no NUL, while a shorter one is followed
  // by NULs.
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

TEST(DataFileHeaderLine, BlankFieldsGiveTheFixedLayout) {
  // The widths add up to 192: 12 for the time, columns of 24, 24, 24, 24 and 72, a last one of 4
  // blanks, six commas, and CR LF. The third column is made of field3 (16), field4 (6) and two
  // blanks.
  const std::string expected = "202403030905," + std::string(24, ' ') + "," + std::string(24, ' ') + "," +
                               std::string(16 + 6 + 2, ' ') + "," + std::string(24, ' ') + "," +
                               std::string(72, ' ') + ",    \r\n";
  ASSERT_EQ(expected.size(), 192u);
  EXPECT_EQ(MakeDataFileHeaderLine(kMarch3At0905, BlankFields()).Bytes(), expected);
}

TEST(DataFileHeaderLine, FieldsAreCutOrPaddedToTheirWidths) {
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  DataFileHeaderFields fields;
  SetField(fields.field1, thirty);  // a buffer of 24 keeps the first 24
  SetField(fields.field2, "short");
  // The length 7 is given because the text contains a NUL. Whatever follows that NUL is dropped,
  // so the column reads "ab" and 14 blanks.
  SetField(fields.field3, std::string("ab\0cdef", 7));
  SetField(fields.field4, thirty);
  SetField(fields.field5, "");
  SetField(fields.field6, thirty);

  const std::string line(MakeDataFileHeaderLine({2026, 12, 31, 23, 59}, fields).Bytes());
  ASSERT_EQ(line.size(), 192u);
  EXPECT_EQ(line.substr(0, 13), "202612312359,");
  EXPECT_EQ(line.substr(13, 24), thirty.substr(0, 24));
  EXPECT_EQ(line.substr(37, 1), ",");
  EXPECT_EQ(line.substr(38, 24), "short" + std::string(19, ' '));
  EXPECT_EQ(line.substr(62, 1), ",");
  EXPECT_EQ(line.substr(63, 16), "ab" + std::string(14, ' '));
  EXPECT_EQ(line.substr(79, 6), thirty.substr(0, 6));
  EXPECT_EQ(line.substr(85, 3), "  ,");
  EXPECT_EQ(line.substr(88, 24), std::string(24, ' '));
  EXPECT_EQ(line.substr(112, 1), ",");
  // The 30 characters fit into the 72 of field6, so 42 blanks follow.
  EXPECT_EQ(line.substr(113, 72), thirty + std::string(42, ' '));
  EXPECT_EQ(line.substr(185), ",    \r\n");
}

TEST(DataFileHeaderLine, TimeAlwaysTakesTwelveDigits) {
  // Only the last four digits of the year are written: 12024 gives "2024", and the line keeps its
  // length.
  const struct {
    platform::LocalTime time;
    const char* digits;
  } cases[] = {
      {{2024, 3, 3, 9, 5}, "202403030905"},
      {{1999, 1, 1, 0, 0}, "199901010000"},
      {{12024, 10, 11, 12, 13}, "202410111213"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    DataFileHeaderLine line = MakeDataFileHeaderLine(c.time, BlankFields());
    EXPECT_EQ(line.Bytes().substr(0, 12), c.digits);
    EXPECT_EQ(line.Bytes().size(), 192u);
  }
}

TEST(DataFileHeaderLine, DataSetVariantEndsWithLineFeedAndNul) {
  // This variant takes only a time, and its fields come out blank. It differs from the file's line
  // in the last two bytes alone, where LF and NUL stand in place of CR LF.
  const std::string line(MakeDataSetHeaderLine(kMarch3At0905).Bytes());
  std::string blankLine(MakeDataFileHeaderLine(kMarch3At0905, BlankFields()).Bytes());
  EXPECT_EQ(line.substr(0, 190), blankLine.substr(0, 190));
  EXPECT_EQ(line.substr(190), std::string("\n\0", 2));
}

TEST(DataFileHeaderLine, FieldsReadBackFromTheLine) {
  DataFileHeaderFields fields = BlankFields();
  std::memcpy(fields.field1, "first", 5);
  std::memcpy(fields.field4, "XYZXYZ", 6);
  // Byte 71 is the last of field6, so a copy that is one byte short would be noticed.
  std::memcpy(fields.field6 + 71, "!", 1);
  DataFileHeaderFields back = HeaderFieldsOf(MakeDataFileHeaderLine(kMarch3At0905, fields));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&back), sizeof back),
            std::string(reinterpret_cast<const char*>(&fields), sizeof fields));
}

TEST(DataFileHeaderLine, TakenOnlyWhenWholeAndBeginningWithTwo) {
  const std::string line(MakeDataFileHeaderLine(kMarch3At0905, BlankFields()).Bytes());
  // The column line has 48 bytes in CP932, and with 144 blanks it reaches the full 192, so only
  // its first byte can rule it out. By the same rule a line stamped 1999 is no header, since it
  // begins with 1.
  const struct {
    const char* name;
    std::string bytes;
    bool header;
  } cases[] = {
      {"whole line", line, true},
      {"begins with 1", "1" + line.substr(1), false},
      {"column line first", std::string(kSystemColumnLineKanjiFirst) + std::string(144, ' '), false},
      {"191 bytes", line.substr(0, 191), false},
      {"one byte 2", "2", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsDataFileHeaderLine(c.bytes), c.header);
  }
}

TEST(DataFileColumnLines, AreTheCp932OfTheirCaptions) {
  // The constants hold CP932 bytes while this source is UTF-8, so the captions are converted
  // before comparing.
  EXPECT_EQ(kSystemColumnLineKanjiFirst, platform::Utf8ToCp932("短縮番号,電話番号,漢字名称,カナ名称,グループ番号"));
  EXPECT_EQ(kSystemColumnLineKanaFirst, platform::Utf8ToCp932("短縮番号,電話番号,カナ名称,漢字名称,グループ番号"));
  EXPECT_EQ(kPortColumnLine, platform::Utf8ToCp932("収容位置,短縮番号,電話番号,漢字名称,カナ名称"));
}

TEST(DisplayLineTable, BlankDisplayLinesFillsOnlyTheCount) {
  // Record 2 is the first one beyond the count of 2; its mark must survive the call.
  g_DisplayLineTable[2].number[0] = '7';
  BlankDisplayLines(g_DisplayLineTable, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_DisplayLineTable), 2 * sizeof(DisplayLineRecord)),
            std::string(2 * sizeof(DisplayLineRecord), ' '));
  EXPECT_EQ(g_DisplayLineTable[2].number[0], '7');
  // The table is global, so the whole list is blanked to keep the mark from reaching later tests.
  BlankDisplayLines(g_DisplayLineTable, kDataFileListRecords);
}

}  // namespace

/*
 * Checks the sorted index that leads from a dial number to the entries holding it. Each index word
 * holds an entry number plus one, with 0 for unused, and the used words are packed at the end of a
 * range that depends on the memory size. A number is stored in its entry first and the index is
 * updated afterwards. Searches answer with a word position, not with an entry.
 */
#include "engine/dial_number_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/image.h"
#include "speed_dial_fixture.h"

namespace {

using speed_dial_test::IndexWord;
using speed_dial_test::ReadIndex;
using speed_dial_test::SetEntry;

// Each test starts from a reset image at size code 1, for which the index ends at word 600.
class DialNumberIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryImage();
    g_SpeedDialMemorySize = 1;
  }

  // The number must be in the entry before the insert, which is given only the entry and the
  // selector. An empty number takes the entry out of the index.
  static void File(unsigned e, const std::string& number, unsigned selector = 2) {
    SetEntry(e, number);
    InsertDialNumberIndex(e, selector);
  }
};

TEST_F(DialNumberIndexTest, FirstEntryTakesTheLastWord) {
  File(5, "123");
  // Entry 5 is stored as 6, so entry 0 can be told from an unused word.
  EXPECT_EQ(6, IndexWord(600));
  for (unsigned i = 0; i < 600; ++i) ASSERT_EQ(0, IndexWord(i)) << "word " << i;
}

TEST_F(DialNumberIndexTest, EntriesStandSortedAtTheEnd) {
  File(5, "123");
  File(8, "122");
  EXPECT_EQ(9, IndexWord(599));
  EXPECT_EQ(6, IndexWord(600));

  File(2, "124");
  EXPECT_EQ((std::vector<int>{8, 5, 2}), ReadIndex(600).entries);
  File(3, "12");  // a prefix sorts first
  File(4, "*1");
  File(6, "#1");
  // By number this is "#1", "*1", "12", "122", "123", "124". Words 0 to 600 are 601 words, so six
  // filled ones leave 595 zeros.
  EXPECT_EQ((std::vector<int>{6, 4, 3, 8, 5, 2}), ReadIndex(600).entries);
  EXPECT_EQ(595u, ReadIndex(600).leadingZeros);
}

// Removal closes the gap, so the zeros stay in front and the used part has no hole.
TEST_F(DialNumberIndexTest, EmptiedNumberOnlyLeaves) {
  File(1, "300");
  File(2, "100");
  File(3, "200");
  File(2, "");
  EXPECT_EQ((std::vector<int>{3, 1}), ReadIndex(600).entries);
  EXPECT_EQ(599u, ReadIndex(600).leadingZeros);
  File(2, "250");
  EXPECT_EQ((std::vector<int>{3, 2, 1}), ReadIndex(600).entries);
}

// The entry's old word has to go when the new one is put in, or entry 1 would stand in the index
// twice.
TEST_F(DialNumberIndexTest, ReFilingAnUnchangedNumberKeepsTheIndex) {
  File(1, "300");
  File(2, "100");
  File(1, "300");
  File(1, "300");
  EXPECT_EQ((std::vector<int>{2, 1}), ReadIndex(600).entries);
  EXPECT_EQ(599u, ReadIndex(600).leadingZeros);
}

// Selectors 0, 2 and 4 end the range at words 80, 600 and 1000. Checking all words up to 1000 also
// finds a write outside the chosen range.
TEST_F(DialNumberIndexTest, SelectorsChooseTheWordRange) {
  struct Case {
    unsigned selector;
    int filledWord;  // -1: nothing is filed
  };
  const Case cases[] = {{0, 80}, {2, 600}, {4, 1000}, {1, -1}, {3, -1}, {6, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    ResetMemoryImage();
    File(5, "1", c.selector);
    for (unsigned i = 0; i <= 1000; ++i) {
      ASSERT_EQ(static_cast<int>(i) == c.filledWord ? 6 : 0, IndexWord(i)) << "word " << i;
    }
  }
}

// A miss answers a neighbouring word with a flag for the side on which the number lies: "300"
// falls between words 599 and 600 and is reported as below 600.
TEST_F(DialNumberIndexTest, FindAnswersPositionAndFlag) {
  File(10, "200");
  File(11, "400");
  EXPECT_EQ(599, FindDialNumberIndex("200"));
  EXPECT_EQ(600, FindDialNumberIndex("400"));
  EXPECT_EQ(600 | kDialIndexBelow, FindDialNumberIndex("300"));
  EXPECT_EQ(600 | kDialIndexAbove, FindDialNumberIndex("500"));
  EXPECT_EQ(599 | kDialIndexBelow, FindDialNumberIndex("100"));
}

TEST_F(DialNumberIndexTest, FindExceptIgnoresTheEntryItself) {
  File(12, "0312345678");
  File(34, "0598765432");
  EXPECT_EQ(kDialIndexNotFound, FindDialNumberExcept("0312345678", 12));
  EXPECT_EQ(599, FindDialNumberExcept("0312345678", 34));
  EXPECT_EQ(600, FindDialNumberExcept("0598765432", 12));
  EXPECT_EQ(kDialIndexNotFound, FindDialNumberExcept("0311111111", 12));
}

// Two entries that share a number each see the other, wherever the search
// lands among the equal words and whichever entries stand around them.
TEST_F(DialNumberIndexTest, FindExceptSeesTheOtherHolderOfASharedNumber) {
  struct Case {
    const char* name;
    std::vector<std::pair<unsigned, std::string>> others;
  };
  const Case cases[] = {
      {"alone", {}},
      {"one before", {{1, "100"}}},
      {"one after", {{1, "200"}}},
      {"around", {{1, "100"}, {2, "200"}, {4, "300"}}},
      {"many before", {{1, "100"}, {2, "101"}, {4, "102"}, {5, "103"}, {6, "104"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMemoryImage();
    g_SpeedDialMemorySize = 1;
    for (const auto& [e, number] : c.others) File(e, number);
    File(3, "123");
    File(7, "123");
    // Finds an entry's word by scanning for e + 1, with 0 for not filed. The two sharers may stand
    // in either order, so their positions are looked up and not fixed in the case.
    const auto positionOf = [](unsigned e) {
      for (unsigned i = 1; i <= 600; ++i) {
        if (IndexWord(i) == static_cast<int>(e + 1)) return i;
      }
      return 0u;
    };
    EXPECT_EQ(positionOf(3), FindDialNumberExcept("123", 7));
    EXPECT_EQ(positionOf(7), FindDialNumberExcept("123", 3));
    // Entry 1 is the only holder of "100", or in two of the cases nobody holds it; both count as
    // not found.
    EXPECT_EQ(kDialIndexNotFound, FindDialNumberExcept("100", 1));
  }
}

TEST_F(DialNumberIndexTest, SearchFollowsTheSizeCode) {
  // Size code 2 moves the end of the index to word 1000 for filing and searching alike. In 0x81
  // the high bit is ignored, so it acts as code 1.
  g_SpeedDialMemorySize = 2;
  File(700, "777", DialIndexSelector());
  EXPECT_EQ(701, IndexWord(1000));
  EXPECT_EQ(1000, FindDialNumberIndex("777"));
  g_SpeedDialMemorySize = 0x81;  // other bits do not count
  EXPECT_EQ(2u, DialIndexSelector());
  EXPECT_EQ(600u, DialIndexLastWord());
}

// Each word first holds its own position, so the move can be traced: 600 words go up by 1000 - 600
// = 400 places, and those left behind become 0.
TEST_F(DialNumberIndexTest, ShiftWordTableUpMovesTheTail) {
  for (unsigned i = 1; i <= 600; ++i) SetWordValue(static_cast<std::uint16_t>(i), g_DialNumberIndex[i]);
  ShiftWordTableUp(1000, 600);
  for (unsigned i = 0; i <= 400; ++i) ASSERT_EQ(0, IndexWord(i)) << "word " << i;
  for (unsigned i = 401; i <= 1000; ++i) ASSERT_EQ(i - 400, IndexWord(i)) << "word " << i;

  // A new last word that isn't above the old one moves nothing.
  ShiftWordTableUp(600, 600);
  ShiftWordTableUp(80, 600);
  EXPECT_EQ(1, IndexWord(401));
  EXPECT_EQ(600, IndexWord(1000));
}

// Many random re-filings at size code 2: after each the index holds exactly
// the entries with a number, sorted and packed at the end.
TEST_F(DialNumberIndexTest, StaysSortedThroughRandomReFiling) {
  g_SpeedDialMemorySize = 2;
  // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937 random(4);
  const std::string digits = "0*#";
  std::vector<std::string> numbers(990);
  for (int step = 0; step < 4000; ++step) {
    const unsigned e = random() % 990;
    std::string number;
    const unsigned length = random() % 5;  // short numbers, so that many are equal
    for (unsigned i = 0; i < length; ++i) number += digits[random() % 3];
    numbers[e] = number;
    File(e, number, 4);

    // The index is read back on every 500th step, eight times in all.
    if (step % 500 != 499) continue;
    const auto contents = ReadIndex(1000);
    std::vector<std::string> filed;
    for (int entry : contents.entries) {
      ASSERT_GE(entry, 0);
      filed.push_back(numbers[entry]);
    }
    ASSERT_TRUE(std::is_sorted(filed.begin(), filed.end()));
    const auto withNumber = std::count_if(numbers.begin(), numbers.end(),
                                          [](const std::string& n) { return !n.empty(); });
    ASSERT_EQ(static_cast<std::size_t>(withNumber), contents.entries.size());
    // Sorting puts repeats side by side, so adjacent_find reports an entry that is filed twice.
    std::vector<int> sortedEntries = contents.entries;
    std::sort(sortedEntries.begin(), sortedEntries.end());
    ASSERT_EQ(sortedEntries.end(), std::adjacent_find(sortedEntries.begin(), sortedEntries.end()));
  }
}

}  // namespace

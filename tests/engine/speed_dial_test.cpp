/*
 * Checks how one global pool of entries is divided between the system speed-dial list and the
 * phone books behind it, and what a change of the size code does to both. Code 1 places the books
 * from entry 600 on, code 2 from entry 1000 on. Tests on the fixture start from a reset pool at
 * code 1, fill entries and references, make one clearing or resizing call, and then compare the
 * pool, the indexes and the size byte. That byte holds the code in its low two bits, and its other
 * bits have to survive the calls.
 */
#include "engine/speed_dial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/bit_fields.h"
#include "engine/dial_number_index.h"
#include "engine/image.h"
#include "engine/name_index.h"
#include "speed_dial_fixture.h"

namespace {

using speed_dial_test::Cp;
using speed_dial_test::IndexWord;
using speed_dial_test::NumberOf;
using speed_dial_test::ReadIndex;
using speed_dial_test::SetEntry;

TEST(SpeedDialLayoutTest, PhoneBookEntriesInThePool) {
  struct Case {
    std::uint8_t code;
    int position, k;
    int pool;
  };
  // Books are numbered from position 101, but positions 117 and up skip four books: 101-116 are
  // books 0-15 and 117-128 are books 20-31. With code 1 a book has 20 entries, reached by 980-999,
  // so 128/999 is 600 + 31 * 20 + 19 = 1239. With code 2 it has 10, reached by 990-999, so 117/999
  // is 1000 + 20 * 10 + 9 = 1209. Code 3 gives the code 1 result here, code 0 gives none, and -1
  // stands for no such entry.
  const Case cases[] = {
      {1, 101, 980, 600},  {1, 101, 999, 619},  {1, 116, 980, 900},  {1, 117, 980, 1000},
      {1, 128, 999, 1239}, {2, 101, 990, 1000}, {2, 117, 999, 1209}, {2, 101, 989, -1},
      {1, 101, 979, -1},   {1, 101, 1000, -1},  {1, 100, 980, -1},   {1, 129, 980, -1},
      {0, 101, 980, -1},   {3, 117, 980, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code) << ", " << c.position << "/" << c.k);
    EXPECT_EQ(c.pool, PhoneBookPoolIndex(c.code, c.position, c.k));
  }
}

class SpeedDialPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    speed_dial_test::ResetPool();
  }

  // Files system entry e with a number and a kana name in both indexes.
  static void File(unsigned e, const std::string& number, const std::string& kana,
                   std::uint8_t group = 1) {
    // The index calls receive only the entry number, so the entry has to be stored before them.
    SetEntry(e, number, kana, group, "name" + std::to_string(e));
    InsertDialNumberIndex(e, DialIndexSelector());
    UpdateSpeedDialNameIndex(e);
  }

  // Writes the entries of all books under the given code straight into the pool and files none of
  // them in the indexes. The numbers differ from entry to entry, which makes leftovers after a
  // resize easy to place.
  static void FillBooks(std::uint8_t code) {
    const SpeedDialLayout& layout = SpeedDialLayoutOf(code);
    for (unsigned i = 0; i < kPhoneBookCount * layout.bookLength; ++i) {
      SetEntry(layout.bookStart + i, "0" + std::to_string(i), Cp("ﾃﾚ"), 0);
    }
  }

  static bool Empty(unsigned e) {
    // Compares the leading kSpeedDialEntryDataBytes bytes with a value-initialized entry; bytes
    // after those are not looked at.
    static const SpeedDialEntry kEmpty{};
    return std::memcmp(&SpeedDialPool()[e], &kEmpty, kSpeedDialEntryDataBytes) == 0;
  }
};

TEST_F(SpeedDialPoolTest, StartsWithSixHundredEmptyEntriesOfGroupOne) {
  for (unsigned e = 0; e < 600; ++e) {
    ASSERT_EQ(1, SpeedDialPool()[e].group) << e;
    ASSERT_EQ("", NumberOf(SpeedDialPool()[e])) << e;
  }
  EXPECT_EQ(0, SpeedDialPool()[600].group);
}

TEST_F(SpeedDialPoolTest, ClearsTouchOnlyTheirOwnEntries) {
  struct Case {
    std::uint8_t code;
    void (*clear)(std::uint8_t);
    unsigned first, end;  // the entries emptied
  };
  // The ranges follow from the layout: 64 books of 20 entries end at 600 + 1280 = 1880, and 64
  // books of 10 end at 1000 + 640 = 1640. Code 3 clears no entries at all, written as the empty
  // range 0 to 0.
  const Case cases[] = {
      {1, ClearSystemSpeedDial, 0, 600},  {2, ClearSystemSpeedDial, 0, 1000},
      {3, ClearSystemSpeedDial, 0, 0},    {1, ClearPortPhoneBooks, 600, 1880},
      {2, ClearPortPhoneBooks, 1000, 1640}, {3, ClearPortPhoneBooks, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code));
    for (unsigned e = 0; e < kSpeedDialPoolEntries; ++e) SetEntry(e, "5", Cp("ｱ"), 4);
    // The extra bits 0xA8 show that clearing leaves the size byte as it is.
    g_SpeedDialMemorySize = 0xA8 | c.code;
    c.clear(c.code);
    for (unsigned e = 0; e < kSpeedDialPoolEntries; ++e) {
      const bool emptied = e >= c.first && e < c.end;
      ASSERT_EQ(emptied ? "" : "5", NumberOf(SpeedDialPool()[e])) << e;
      // An emptied system entry goes back to group 1, an emptied book entry to group 0; untouched
      // entries keep the 4 stored above.
      const std::uint8_t group = !emptied ? 4 : c.clear == ClearSystemSpeedDial ? 1 : 0;
      ASSERT_EQ(group, SpeedDialPool()[e].group) << e;
    }
    EXPECT_EQ(0xA8 | c.code, g_SpeedDialMemorySize);
  }
}

TEST_F(SpeedDialPoolTest, ClearSystemSpeedDialEmptiesTheIndexesWhateverTheCode) {
  File(3, "111", Cp("ｱｲ"), 2);
  std::memset(g_SpeedDialWordArea, 0x55, sizeof g_SpeedDialWordArea);
  // Code 3 selects no entries, so entry 3 keeps its number while the indexes and the word area are
  // still zeroed.
  ClearSystemSpeedDial(3);
  EXPECT_EQ("111", NumberOf(SpeedDialPool()[3]));
  // Each memcmp below reads the full size of its area from this buffer, so it must be at least as
  // long as the largest of them.
  const std::unique_ptr<std::uint8_t[]> zeros(new std::uint8_t[8008]());
  EXPECT_EQ(0, std::memcmp(g_Image.nameListLinks, zeros.get(), sizeof g_Image.nameListLinks));
  EXPECT_EQ(0, std::memcmp(g_NameBucketHeads, zeros.get(), sizeof g_NameBucketHeads));
  EXPECT_EQ(0, std::memcmp(g_GroupBucketHeads, zeros.get(), sizeof g_GroupBucketHeads));
  EXPECT_EQ(0, std::memcmp(g_GroupFirstEntries, zeros.get(), sizeof g_GroupFirstEntries));
  EXPECT_EQ(0, std::memcmp(g_DialNumberIndex, zeros.get(), sizeof g_DialNumberIndex));
  EXPECT_EQ(0, std::memcmp(g_SpeedDialWordArea, zeros.get(), sizeof g_SpeedDialWordArea));
}

TEST_F(SpeedDialPoolTest, ClearSpeedDialAux) {
  std::memset(g_SpeedDialAuxArea, 0x11, sizeof g_SpeedDialAuxArea);
  std::memset(g_UpdateNoticeBytes, 0x22, sizeof g_UpdateNoticeBytes);
  ClearSpeedDialAux();
  for (std::uint8_t byte : g_SpeedDialAuxArea) ASSERT_EQ(0, byte);
  // Only the first five notice bytes are cleared; the other eleven keep their fill.
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(i < 5 ? 0 : 0x22, g_UpdateNoticeBytes[i]) << i;
}

TEST_F(SpeedDialPoolTest, DropHighEntryReferences) {
  // A reference takes two bytes, and a high nibble of F in the first marks the three-digit form.
  // Despite the function's name the digits don't decide: 0xF1 0x23 (123) is dropped just as 0xF9
  // 0x89 (989) is.
  g_PortGroupRows[0][4] = 0xF1;  // row 1, three-digit form
  g_PortGroupRows[0][5] = 0x23;
  g_PortGroupRows[0][6] = 0x01;  // row 1, other form: kept
  g_PortGroupRows[0][7] = 0x23;
  g_PortSpeedDialRefs[99][2] = 0xF9;  // row 100
  g_PortSpeedDialRefs[99][3] = 0x89;
  g_PortSpeedDialRefs[143][0] = 0xE9;  // row 144: kept
  DropHighEntryReferences();
  EXPECT_EQ(0, g_PortGroupRows[0][4] | g_PortGroupRows[0][5]);
  EXPECT_EQ(0x01, g_PortGroupRows[0][6]);
  EXPECT_EQ(0x23, g_PortGroupRows[0][7]);
  EXPECT_EQ(0, g_PortSpeedDialRefs[99][2] | g_PortSpeedDialRefs[99][3]);
  EXPECT_EQ(0xE9, g_PortSpeedDialRefs[143][0]);
  // The expected flags have bytes 1 and 2 set to 0xFF and the rest zero.
  const std::uint8_t flags[6] = {0, 0xFF, 0xFF, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(flags, g_ChangeFlags, 6));
}

TEST_F(SpeedDialPoolTest, GrowingKeepsTheSystemList) {
  File(0, "0312345678", Cp("ｱｲｳ"), 3);
  File(599, "0598765432", "Bob", 1);
  File(42, "0311112222", Cp("ｶｷ"), 3);
  // The books at code 1 occupy entries 600-1879, so without clearing their contents would turn up
  // in the enlarged system list at 600-999.
  FillBooks(1);
  g_PortSpeedDialRefs[4][0] = 0xF5;
  g_PortSpeedDialRefs[4][1] = 0x99;
  // ReadIndex needs the length that matches the current size: 600 before the change, 1000 after
  // it.
  const std::vector<int> indexBefore = ReadIndex(600).entries;
  const std::uint16_t firstBefore = GetWordValue(g_GroupFirstEntries[0]);

  ChangeSpeedDialMemorySize(2);

  EXPECT_EQ(2, g_SpeedDialMemorySize);
  EXPECT_EQ("0312345678", NumberOf(SpeedDialPool()[0]));
  EXPECT_EQ(Cp("ｱｲｳ"), std::string(SpeedDialPool()[0].kana));
  EXPECT_STREQ("name599", SpeedDialPool()[599].name);
  EXPECT_EQ(3, SpeedDialPool()[42].group);
  for (unsigned e = 600; e < 1000; ++e) {
    ASSERT_EQ("", NumberOf(SpeedDialPool()[e])) << e;
    ASSERT_EQ(1, SpeedDialPool()[e].group) << e;
    ASSERT_EQ(0, SpeedDialPool()[e].kana[0]) << e;
  }
  for (unsigned e = 1000; e < kSpeedDialPoolEntries; ++e) ASSERT_TRUE(Empty(e)) << e;
  // the index moved up to the new length, the name lists stayed
  EXPECT_EQ(indexBefore, ReadIndex(1000).entries);
  // Filled slots sit at the end of the index: 998 zero slots and three numbers make 1001 slots, so
  // the greatest number is found at position 1000.
  EXPECT_EQ(998u, ReadIndex(1000).leadingZeros);
  EXPECT_EQ(1000, FindDialNumberIndex("0598765432"));
  EXPECT_EQ(firstBefore, GetWordValue(g_GroupFirstEntries[0]));
  EXPECT_EQ(3, GetWordValue(g_NameBucketHeads[kNameListCount]));
  // the three-digit references stay from 600 to 990
  EXPECT_EQ(0xF5, g_PortSpeedDialRefs[4][0]);
}

TEST_F(SpeedDialPoolTest, ShrinkingEmptiesEverything) {
  ChangeSpeedDialMemorySize(2);
  File(0, "0312345678", Cp("ｱｲｳ"), 3);
  File(989, "0598765432", "Bob", 1);
  FillBooks(2);
  g_PortSpeedDialRefs[4][0] = 0xF5;

  // Shrinking keeps nothing, not even entry 0, which would fit in the smaller list; references in
  // the three-digit form go as well.
  ChangeSpeedDialMemorySize(1);

  EXPECT_EQ(1, g_SpeedDialMemorySize);
  for (unsigned e = 0; e < 600; ++e) {
    ASSERT_EQ("", NumberOf(SpeedDialPool()[e])) << e;
    ASSERT_EQ(1, SpeedDialPool()[e].group) << e;
    ASSERT_EQ(0, SpeedDialPool()[e].kana[0]) << e;
  }
  for (unsigned e = 600; e < kSpeedDialPoolEntries; ++e) ASSERT_TRUE(Empty(e)) << e;
  // Reading with the longer length also takes in slots beyond those of a 600-entry index.
  EXPECT_EQ(0u, ReadIndex(1000).entries.size());
  EXPECT_EQ(0, GetWordValue(g_GroupFirstEntries[0]));
  EXPECT_EQ(0, GetWordValue(g_NameBucketHeads[kNameListCount]));
  EXPECT_EQ(0, g_PortSpeedDialRefs[4][0]);
}

TEST_F(SpeedDialPoolTest, StoringTheSizeAlreadySetChangesNothing) {
  File(7, "0312345678", Cp("ｱｲｳ"), 3);
  FillBooks(1);
  g_PortSpeedDialRefs[4][0] = 0xF5;
  std::memset(g_SpeedDialAuxArea, 0x11, sizeof g_SpeedDialAuxArea);
  // The high bit is set so that the comparison with code 1 has to use the low bits alone; the
  // image is copied only after all the setup.
  g_SpeedDialMemorySize = 0x81;
  const std::unique_ptr<MemoryImage> before(new MemoryImage(g_Image));
  ChangeSpeedDialMemorySize(1);
  EXPECT_EQ(0, std::memcmp(before.get(), &g_Image, sizeof g_Image));
}

TEST_F(SpeedDialPoolTest, ResizingAnEmptyPoolGivesTheEntriesThatChangeRoleTheirEmptyGroup) {
  struct Case {
    const char* name;
    std::uint8_t from, to;
    std::uint8_t group600;  // of the entries 600-999 afterwards
  } cases[] = {{"600 to 990", 1, 2, 1}, {"990 to 600", 2, 1, 0}, {"the same size", 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    speed_dial_test::ResetPool();
    if (c.from == 2) ChangeSpeedDialMemorySize(2);
    g_SpeedDialMemorySize |= 0x80;
    // This function expects an empty pool, yet one entry is filed on purpose: it must come through
    // unchanged, together with its index slots.
    File(3, "0312345678", Cp("ｱｲｳ"), 5);
    const std::unique_ptr<MemoryImage> before(new MemoryImage(g_Image));

    ResizeEmptySpeedDialPool(c.to);

    EXPECT_EQ(0x80 | c.to, g_SpeedDialMemorySize);
    for (unsigned e = 600; e < 1000; ++e) ASSERT_EQ(c.group600, SpeedDialPool()[e].group) << e;
    // Nothing else changed: the entries, their numbers and the indexes stay.
    const std::unique_ptr<MemoryImage> expected(new MemoryImage(*before));
    expected->speedDialMemorySize = g_SpeedDialMemorySize;
    for (unsigned e = 600; e < 1000; ++e) {
      reinterpret_cast<SpeedDialEntry*>(expected->systemSpeedDial)[e].group = c.group600;
    }
    EXPECT_EQ(0, std::memcmp(expected.get(), &g_Image, sizeof g_Image));
  }
}

TEST_F(SpeedDialPoolTest, OtherBitsOfTheSizeByteStay) {
  // 0xF1 is code 1 with the six upper bits set; code 2 turns it into 0xF2, and going back restores
  // 0xF1.
  g_SpeedDialMemorySize = 0xF1;
  ChangeSpeedDialMemorySize(2);
  EXPECT_EQ(0xF2, g_SpeedDialMemorySize);
  ChangeSpeedDialMemorySize(1);
  EXPECT_EQ(0xF1, g_SpeedDialMemorySize);
}

}  // namespace

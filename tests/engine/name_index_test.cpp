/*
 * Tests the linked lists and number tables the engine keeps in one global memory image: names by
 * collation order and group, ports by dial number, and the removal of stored numbers that clash
 * with a given one. List tests write the raw field first and then call the update function, since
 * that call moves the entry, and then walk the links and compare the order. The image outlives a
 * test, so fixtures reset it, as do loops whose cases need a fresh start.
 */
#include "engine/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/bit_fields.h"
#include "engine/image.h"
#include "engine/speed_dial.h"
#include "speed_dial_fixture.h"

namespace {

using speed_dial_test::Cp;
using speed_dial_test::ExpectAllConsistent;
using speed_dial_test::List;
using speed_dial_test::Order;
using speed_dial_test::SetEntry;
using speed_dial_test::Word;

const std::string kKa = Cp("ｶ");
const std::string kA = Cp("ｱ");
const std::string kSmallA = Cp("ｧ");

class NameIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryImage();
    g_SpeedDialMemorySize = 1;
  }

  // Writes the entry before re-filing it, because the index is built from what the entry holds at
  // the call. Group 0 puts it in list 0 only, another group in its own list too, and an empty kana
  // takes it out of both.
  static void File(unsigned e, const std::string& kana, std::uint8_t group = 0) {
    SetEntry(e, "1", kana, group);
    UpdateSpeedDialNameIndex(e);
  }
};

TEST(NameBucketTest, FirstBytesFallIntoTheirBuckets) {
  struct Case {
    std::uint8_t byte;
    std::uint8_t bucket;
  };
  // Most bytes sit at bucket edges. Small kana go with their full-size row (0xAF with 0xC0 to
  // 0xC4), and letters count without case, three to a bucket but four for P to S and W to Z. Bytes
  // just outside, such as 0x40 before 'A', drop into bucket 18.
  const Case cases[] = {
      {0xB1, 0},  {0xB5, 0},  {0xA7, 0},  {0xAB, 0},  {0xB6, 1},  {0xBA, 1},  {0xBB, 2},
      {0xBF, 2},  {0xC0, 3},  {0xC4, 3},  {0xAF, 3},  {0xC5, 4},  {0xCA, 5},  {0xCF, 6},
      {0xD3, 6},  {0xD4, 7},  {0xD6, 7},  {0xAC, 7},  {0xAE, 7},  {0xD7, 8},  {0xDB, 8},
      {0xDC, 9},  {'A', 10},  {'c', 10},  {'D', 11},  {'G', 12},  {'J', 13},  {'M', 14},
      {'P', 15},  {'s', 15},  {'T', 16},  {'W', 17},  {'z', 17},  {'0', 18},  {0x00, 18},
      {0x40, 18}, {0x5B, 18}, {0x60, 18}, {0x7B, 18}, {0xA6, 18}, {0xB0, 18}, {0xDD, 18},
      {0xDE, 18}, {0x82, 18}, {0xFF, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(c.bucket, NameBucketOf(c.byte));
  }
}

TEST(CompareNamesTest, CollationOrder) {
  struct Case {
    std::string a, b;
    bool before;
  };
  // The first differing position decides, in the order A, a, B, b. So "ABD" comes before "abc" on
  // its first letter, while "Z" does not come before "a". Kana precede letters, letters precede
  // digits, and a name that ends first is the earlier one.
  const Case cases[] = {
      {"ABC", "abc", true},   {"abc", "ABC", false}, {"ABD", "abc", true},
      {"abc", "abd", true},   {"AB", "ABC", true},   {"ABC", "AB", false},
      {"abc", "ABD", false},  {"aBc", "abc", true},  {"ABC", "ABC", false},
      {kA, kKa, true},        {kKa, "B", true},      {"B", "1", true},
      {"Z", "a", false},      {kSmallA, kA, true},   {"", "A", true},
      {"A", "", false},       {"", "", false},       {"1", "2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    char a[21] = {};
    char b[21] = {};
    c.a.copy(a, 20);
    c.b.copy(b, 20);
    EXPECT_EQ(c.before, CompareNames(a, b, 20));
  }
}

TEST(CompareNamesTest, EqualNamesAreDecidedByTheirWholeFields) {
  char a[21] = "AB";
  char b[21] = "AB";
  b[5] = 'x';  // bytes behind the NUL
  // The texts tie, so the 0x00 in a[5] against the 'x' in b[5] decides; names are equal only when
  // these tails match as well.
  EXPECT_TRUE(CompareNames(a, b, 20));
  EXPECT_FALSE(CompareNames(b, a, 20));
}

TEST_F(NameIndexTest, FourBucketsInCollationOrder) {
  File(0, kKa + Cp("ﾄｳ"));
  File(1, kA + Cp("ｵｲ"));
  File(2, "Bob");
  File(3, "1st");
  EXPECT_EQ((std::vector<int>{1, 0, 2, 3}), Order(List(0)));
  // Bucket heads hold the entry number plus one, so entry 1 gives 2. The slot at kNameListCount
  // instead counts the entries in the list.
  EXPECT_EQ(2u, List(0).Head(0));
  EXPECT_EQ(1u, List(0).Head(1));
  EXPECT_EQ(3u, List(0).Head(10));
  EXPECT_EQ(4u, List(0).Head(18));
  EXPECT_EQ(4u, List(0).Head(kNameListCount));
  EXPECT_EQ(2u, List(0).First());
  ExpectAllConsistent();
}

TEST_F(NameIndexTest, EqualNamesKeepTheirFilingOrder) {
  File(9, "Sato");
  File(4, "Sato");
  File(7, "Sato");
  File(2, "Saito");
  EXPECT_EQ((std::vector<int>{2, 9, 4, 7}), Order(List(0)));
  ExpectAllConsistent();
}

// An entry alone in its lists, re-filed unchanged: its bucket must not keep
// naming it while it is out of the list.
TEST_F(NameIndexTest, ReFilingTheOnlyEntryKeepsTheListsWhole) {
  File(5, "Tanaka", 3);
  UpdateSpeedDialNameIndex(5);
  UpdateSpeedDialNameIndex(5);
  EXPECT_EQ((std::vector<int>{5}), Order(List(0)));
  EXPECT_EQ((std::vector<int>{5}), Order(List(3)));
  ExpectAllConsistent();
  File(6, "Tanabe", 3);
  EXPECT_EQ((std::vector<int>{6, 5}), Order(List(3)));
  ExpectAllConsistent();
}

TEST_F(NameIndexTest, ReFilingABucketHeadKeepsItsBucket) {
  File(1, "Kato");
  File(2, "Kimura");
  File(3, "Abe");
  // Entry 1 heads the bucket it shares with Kimura and must win that place back after being taken
  // out. As Kuroda it sorts behind Kimura, so the head passes to entry 2.
  UpdateSpeedDialNameIndex(1);
  EXPECT_EQ((std::vector<int>{3, 1, 2}), Order(List(0)));
  File(1, "Kuroda");
  EXPECT_EQ((std::vector<int>{3, 2, 1}), Order(List(0)));
  ExpectAllConsistent();
}

TEST_F(NameIndexTest, ClearedNameLeavesBothLists) {
  File(1, "Abe", 2);
  File(2, "Baba", 2);
  File(3, "Chiba");
  File(1, "", 2);
  EXPECT_EQ((std::vector<int>{2, 3}), Order(List(0)));
  EXPECT_EQ((std::vector<int>{2}), Order(List(2)));
  EXPECT_EQ((std::vector<int>{}), Order(List(1)));
  ExpectAllConsistent();
  File(2, "", 2);
  // With the last member gone the stored first entry returns to 0, which cannot be mistaken for
  // entry 0 because references count from one.
  EXPECT_EQ(0, Word(g_GroupFirstEntries[2]));
  EXPECT_EQ(0u, List(2).Head(kNameListCount));
  ExpectAllConsistent();
}

TEST_F(NameIndexTest, ChangedGroupMovesTheEntry) {
  File(1, "Abe", 3);
  File(2, "Baba", 3);
  File(3, "Chiba", 5);
  // The entry already says group 5 when the index is updated, so the place it leaves in list 3
  // cannot be looked up through its group field.
  File(2, "Baba", 5);
  EXPECT_EQ((std::vector<int>{1}), Order(List(3)));
  EXPECT_EQ((std::vector<int>{2, 3}), Order(List(5)));
  EXPECT_EQ(1u, List(3).Head(kNameListCount));
  EXPECT_EQ(2u, List(5).Head(kNameListCount));
  File(1, "Abe", 0);
  EXPECT_EQ((std::vector<int>{}), Order(List(3)));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Order(List(0)));
  ExpectAllConsistent();
}

// Random names (few distinct first bytes, so buckets fill and empty) and
// groups: after every re-filing all eight lists agree with the entries.
TEST_F(NameIndexTest, StaysConsistentThroughRandomReFiling) {
  std::mt19937 random(7);
  const std::string firsts[] = {"", kA, kKa, "\xDC", "A", "a", "Z", "1", "\xDD"};
  for (int step = 0; step < 3000; ++step) {
    const unsigned e = random() % 40;
    std::string kana = firsts[random() % 9];
    // An empty first stays empty, so about one filing in nine clears the name and takes the entry
    // out of its lists.
    if (!kana.empty()) kana += std::string(1, static_cast<char>('a' + random() % 3));
    File(e, kana, static_cast<std::uint8_t>(random() % 8));
    ExpectAllConsistent(40);
    if (HasFatalFailure()) return;
  }
}

// Few distinct names, filed and re-filed at random over several buckets and
// groups: every list stands in collation order with equal names in the order
// of their last filing.
TEST_F(NameIndexTest, EqualNamesStandInTheOrderOfTheirLastFiling) {
  constexpr unsigned kEntries = 60;
  std::mt19937 random(11);
  const std::string names[] = {"", kA, kA + "a", kKa, "A", "Aa", "a", "1", "\xDD"};
  std::vector<int> filedAt(kEntries, -1);
  for (int step = 0; step < 2000; ++step) {
    const unsigned e = random() % kEntries;
    File(e, names[random() % std::size(names)], static_cast<std::uint8_t>(random() % 4));
    filedAt[e] = step;
    if (step % 100 != 99) continue;
    for (unsigned g = 0; g <= 7; ++g) {
      SCOPED_TRACE("step " + std::to_string(step) + ", group " + std::to_string(g));
      std::vector<int> expected;
      for (unsigned n = 0; n < kEntries; ++n) {
        // The expected list is built from the pool entries alone, without the links under test.
        // Groups 4 to 7 are not filed here, so their lists must be empty.
        const SpeedDialEntry& entry = SpeedDialPool()[n];
        if (entry.kana[0] != 0 && (g == 0 || entry.group == g)) expected.push_back(static_cast<int>(n));
      }
      std::sort(expected.begin(), expected.end(), [&](int a, int b) {
        const char* nameA = SpeedDialPool()[a].kana;
        const char* nameB = SpeedDialPool()[b].kana;
        // Filing steps are distinct, so they break each tie and leave one possible order;
        // std::sort by itself may put equal names in any order.
        if (CompareNames(nameA, nameB, 20)) return true;
        return !CompareNames(nameB, nameA, 20) && filedAt[a] < filedAt[b];
      });
      ASSERT_EQ(expected, Order(List(g)));
    }
    ExpectAllConsistent(kEntries);
    if (HasFatalFailure()) return;
  }
}

TEST(CompareDigitStringsTest, Order) {
  struct Case {
    std::vector<std::uint8_t> a, b;
    bool before;
  };
  // A 0 byte ends the string and 0xA is the digit zero, which sorts ahead of 1. A prefix comes
  // first, as 2 before 21. An empty string is neither before nor after a number: both directions
  // give false.
  const Case cases[] = {
      {{0xA, 0}, {1, 9, 0}, true},      {{1, 9, 0}, {2, 0}, true},   {{2, 0}, {2, 1, 0}, true},
      {{2, 1, 0}, {2, 0}, false},       {{2, 0}, {2, 0}, false},     {{0}, {2, 0}, false},
      {{2, 0}, {0}, false},             {{1, 2, 3, 4, 0}, {1, 2, 3, 5, 0}, true},
      {{1, 2, 3, 4, 0}, {1, 2, 3, 4, 0}, false},
  };
  for (const Case& c : cases) {
    std::uint8_t a[5] = {};
    std::uint8_t b[5] = {};
    std::copy(c.a.begin(), c.a.end(), a);
    std::copy(c.b.begin(), c.b.end(), b);
    EXPECT_EQ(c.before, CompareDigitStrings(a, b));
  }
}

class PortNumberOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryImage(); }

  // Sets port c's number (first digit high, "0" as 0xA) and re-files it.
  static void Number(unsigned c, std::uint8_t byte0, std::uint8_t byte1 = 0) {
    // Ports count from 1, rows from 0. A byte holds two digits, so 0x12, 0x34 is 1234, and it must
    // be stored before the call that sorts by it.
    g_PortDialNumbers[c - 1][0] = byte0;
    g_PortDialNumbers[c - 1][1] = byte1;
    UpdatePortNumberOrder(c);
  }

  static std::vector<int> Order() {
    std::vector<int> order;
    const unsigned head = g_PortNumberListLinks[258];
    if (head == 0) return order;
    unsigned c = head;
    // The list is a ring: element 2c holds the previous port and 2c + 1 the next, so a lone port
    // points to itself and is pushed once. The size limit ends the walk if broken links miss the
    // head.
    do {
      order.push_back(static_cast<int>(c));
      EXPECT_EQ(c, g_PortNumberListLinks[2 * g_PortNumberListLinks[2 * c + 1]]) << "port " << c;
      c = g_PortNumberListLinks[2 * c + 1];
    } while (c != head && order.size() <= 128);
    return order;
  }
};

TEST_F(PortNumberOrderTest, PortsStandInNumberOrder) {
  Number(1, 0x21);
  Number(2, 0x20);
  Number(3, 0xA0);
  Number(4, 0x19);
  EXPECT_EQ((std::vector<int>{3, 4, 2, 1}), Order());
  Number(3, 0x00);  // cleared: to the end
  EXPECT_EQ((std::vector<int>{4, 2, 1, 3}), Order());
  Number(5, 0x21);  // sorts before no port from 21 on, not even the empty one
  EXPECT_EQ((std::vector<int>{4, 2, 1, 3, 5}), Order());
  Number(6, 0x20);  // equal numbers keep their filing order
  // Number 2 is not before 19 or another 2 but is before 21, so port 6 is linked in front of port
  // 1.
  EXPECT_EQ((std::vector<int>{4, 2, 6, 1, 3, 5}), Order());
}

TEST_F(PortNumberOrderTest, AlonePortAndCodesOutsideTheRange) {
  Number(7, 0x12, 0x34);
  UpdatePortNumberOrder(7);
  EXPECT_EQ((std::vector<int>{7}), Order());
  UpdatePortNumberOrder(129);
  UpdatePortNumberOrder(0);
  EXPECT_EQ((std::vector<int>{7}), Order());
  EXPECT_EQ(0, g_PortNumberListLinks[0] | g_PortNumberListLinks[1]);
}

class RemoveNumberReferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryImage(); }
};

// N = "23": stored numbers in every kind of table.
TEST_F(RemoveNumberReferencesTest, PrefixesEitherWayAreRemoved) {
  struct Case {
    std::uint8_t byte0, byte1;
    bool removed;
  };
  // Against 23, the stored 2 is a prefix of it, and 230 and 2345 begin with it, so they go; 3, 24,
  // 32 and an empty number stay.
  const Case cases[] = {
      {0x20, 0x00, true},  {0x23, 0x00, true}, {0x23, 0xA0, true}, {0x23, 0x45, true},
      {0x30, 0x00, false}, {0x24, 0x00, false}, {0x32, 0x00, false}, {0x00, 0x00, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.byte0) << int(c.byte1));
    // SetUp runs once for the whole test, and change flags left at 0xFF by a removing case would
    // fail the later ones that expect 0.
    ResetMemoryImage();
    g_PortDialNumbers[4][0] = c.byte0;
    g_PortDialNumbers[4][1] = c.byte1;
    g_PortGroupRows[4][0] = c.byte0;
    g_PortGroupRows[130][0] = c.byte0;
    g_PortGroupRows[130][1] = c.byte1;
    g_FeatureNumbers[104] = c.byte0;
    g_FeatureNumbers[105] = c.byte1;
    g_FeatureCodes[3] = c.byte0;
    RemoveNumberReferences(0x23, 0x00, 2, 3);
    const std::uint8_t kept0 = c.removed ? 0 : c.byte0;
    const std::uint8_t kept1 = c.removed ? 0 : c.byte1;
    EXPECT_EQ(kept0, g_PortDialNumbers[4][0]);
    EXPECT_EQ(kept1, g_PortDialNumbers[4][1]);
    EXPECT_EQ(kept0, g_PortGroupRows[4][0]);
    EXPECT_EQ(kept0, g_PortGroupRows[130][0]);
    EXPECT_EQ(kept1, g_PortGroupRows[130][1]);
    EXPECT_EQ(kept0, g_FeatureNumbers[104]);
    EXPECT_EQ(kept1, g_FeatureNumbers[105]);
    // a one-byte table holds the first two digits only
    const bool oneByteRemoved = c.byte0 == 0x20 || c.byte0 == 0x23;
    EXPECT_EQ(oneByteRemoved ? 0 : c.byte0, g_FeatureCodes[3]);
    EXPECT_EQ(c.removed ? 0xFF : 0, g_ChangeFlags[1]) << "port 5 and group row 131";
    EXPECT_EQ(c.removed ? 0xFF : 0, g_ChangeFlags[3]);
  }
}

TEST_F(RemoveNumberReferencesTest, TableChoices) {
  struct Case {
    unsigned digits, choice;
    bool featureCodes, numbers7xx, numbers8xx, ports;
  };
  // Choice 1 spares the numbers7xx entry, choice 2 the feature codes, choice 3 neither. Ports keep
  // their numbers only for two digits with choice 1. The stored 5 is a prefix at each length: 56,
  // 567 and 5678.
  const Case cases[] = {
      {2, 1, true, false, true, false},  {2, 2, false, true, true, true},
      {2, 3, true, true, true, true},    {3, 1, true, false, true, true},
      {4, 2, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.digits << " digits, choice " << c.choice);
    ResetMemoryImage();
    g_FeatureCodes[53] = 0x50;
    g_FeatureNumbers[103] = 0x50;
    g_FeatureNumbers[323] = 0x50;
    g_PortDialNumbers[127][0] = 0x50;
    // Filing 5 here and 6 below makes port 128 the head before the removal; port 1 takes over only
    // if 128 loses its number.
    UpdatePortNumberOrder(128);
    g_PortDialNumbers[0][0] = 0x60;
    UpdatePortNumberOrder(1);
    RemoveNumberReferences(0x56, 0x78, c.digits, c.choice);
    EXPECT_EQ(c.featureCodes ? 0 : 0x50, g_FeatureCodes[53]);
    EXPECT_EQ(c.numbers7xx ? 0 : 0x50, g_FeatureNumbers[103]);
    EXPECT_EQ(c.numbers8xx ? 0 : 0x50, g_FeatureNumbers[323]);
    EXPECT_EQ(c.ports ? 0 : 0x50, g_PortDialNumbers[127][0]);
    // a port that lost its number goes behind the numbered ones
    EXPECT_EQ(c.ports ? 1 : 128, g_PortNumberListLinks[258]);
  }
}

}  // namespace

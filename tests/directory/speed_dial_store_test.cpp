/*
 * Exercises the speed dial store on two sets of entries: the live pool inside g_Image, with its
 * number and name indexes, and g_SpeedDialEditCopy, which has none. Posts write into the edit copy
 * and count duplicates; CommitSpeedDialEdits takes the copy from the live pool or brings a page or
 * the whole copy back, refusing repeated numbers and refiling the indexes. Both sets and the
 * duplicate counters are global, so SetUp clears them before each test, and the order take, post,
 * commit matters in the tests of commits.
 */
#include "directory/speed_dial_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/speed_dial.h"
#include "tests/engine/speed_dial_fixture.h"

namespace {

using speed_dial_test::Cp;
using speed_dial_test::ExpectAllConsistent;
using speed_dial_test::ExpectDialIndexConsistent;
using speed_dial_test::List;
using speed_dial_test::NumberOf;
using speed_dial_test::Order;
using speed_dial_test::ReadIndex;

// The record starts as zeros because std::string::copy writes no NUL. Longer input is cut here
// already: of a 25-digit number just the first 24 reach the store.
SpeedDialTextRecord Record(const std::string& number, const std::string& kana = "",
                           const std::string& name = "", char group = '0') {
  SpeedDialTextRecord record{};
  number.copy(record.number, 24);
  kana.copy(record.kana, 20);
  name.copy(record.name, 20);
  record.group = group;
  return record;
}

struct Read {
  int result;
  std::string number, kana, name;
  char group;
};

// The record is filled with 0x55 first, so a field that the read leaves alone shows up as text
// instead of passing for empty. The strings are built up to the first NUL, so the read has to end
// each text itself.
Read ReadSystem(int n) {
  SpeedDialTextRecord record;
  std::memset(&record, 0x55, sizeof record);
  const int result = GetSystemSpeedDial(n, record);
  return {result, record.number, record.kana, record.name, record.group};
}

Read ReadPort(int position, int k) {
  SpeedDialTextRecord record;
  std::memset(&record, 0x55, sizeof record);
  const int result = GetPortSpeedDial(position, k, record);
  return {result, record.number, record.kana, record.name, record.group};
}

std::string EditNumber(int n) { return NumberOf(g_SpeedDialEditCopy[n]); }
std::string LiveNumber(int n) { return NumberOf(SpeedDialPool()[n]); }

class SpeedDialStoreTest : public ::testing::Test {
 protected:
  // Some tests also call this by hand in their case loops, so that each case starts from an empty
  // pool. It turns the duplicate check off; a test that needs it for system entries must set it
  // afterwards. Tests that set no size count on 600 system entries, which is size code 1.
  void SetUp() override {
    speed_dial_test::ResetPool();
    std::memset(g_SpeedDialEditCopy, 0, sizeof g_SpeedDialEditCopy);
    g_DuplicateCheck = 0;
    std::memset(g_DuplicateList, 0, sizeof g_DuplicateList);
    g_DuplicateCount = 0;
    g_DuplicatePort = 0;
  }

  // Writes straight to the live pool and its indexes, without passing through the edit copy.
  static int Store(int n, const std::string& number, const std::string& kana = "",
                   const std::string& name = "", char group = '0') {
    SpeedDialTextRecord record = Record(number, kana, name, group);
    return StoreSystemSpeedDial(n, record);
  }

  // The last argument 0 sends the entry to the edit copy, so the live list stays as it was until a
  // commit.
  static int Post(int n, const std::string& number, const std::string& kana = "") {
    SpeedDialTextRecord record = Record(number, kana);
    return StoreSystemSpeedDialChecked(n, record, 0);
  }

  static int PostPort(int position, int k, const std::string& number) {
    SpeedDialTextRecord record = Record(number);
    return StorePortSpeedDialChecked(position, k, record, 0);
  }

  // The first two equal entries found. Later duplicates raise the count but leave this pair as it
  // is.
  static std::vector<int> Pair() { return {g_DuplicateList[0][0], g_DuplicateList[0][1]}; }
};

// ---------------------------------------------------------------------------
// What the memory size holds

TEST_F(SpeedDialStoreTest, SystemEntriesTheSizeHolds) {
  struct Case {
    std::uint8_t code;
    int n;
    int stored;
  };
  // Size code 1 holds entries 0 to 599 and code 2 holds 0 to 989; codes 0 and 3 hold none, so even
  // entry 0 is refused there.
  const Case cases[] = {
      {1, 0, 1},   {1, 599, 1}, {1, 600, 0}, {1, -1, 0},  {2, 600, 1}, {2, 989, 1},
      {2, 990, 0}, {0, 0, 0},   {3, 599, 1}, {3, 600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code) << ", entry " << c.n);
    SetUp();
    g_SpeedDialMemorySize = c.code;
    g_DuplicateCheck = 1;
    // Taken after the size and the check are set, so a difference found below can come only from
    // the stores. A refused store must leave the whole image alone, not just its own entry.
    const std::unique_ptr<MemoryImage> before(new MemoryImage(g_Image));
    SpeedDialTextRecord record = Record("0312345678", Cp("ｱｲ"), "name", '2');
    EXPECT_EQ(c.stored, StoreSystemSpeedDialChecked(c.n, record, 0));
    EXPECT_EQ(c.stored, StoreSystemSpeedDialChecked(c.n, record, 1));
    if (c.stored == 0) {
      EXPECT_EQ(0, std::memcmp(before.get(), &g_Image, sizeof g_Image));
      for (const SpeedDialEntry& entry : g_SpeedDialEditCopy) ASSERT_EQ(0, entry.number[0]);
    }
    EXPECT_EQ(c.stored, Store(c.n, "0312345678", Cp("ｱｲ"), "name", '2'));
    const Read read = ReadSystem(c.n);
    EXPECT_EQ(c.stored, read.result);
    EXPECT_EQ(c.stored ? "0312345678" : "", read.number);
    // A refused read still fills the record, and its blank group is '1', not '0'.
    EXPECT_EQ(c.stored ? '2' : '1', read.group);
  }
}

TEST_F(SpeedDialStoreTest, PhoneBookEntriesTheSizeHolds) {
  struct Case {
    std::uint8_t code;
    int position, k;
    int stored;
  };
  // A phone book belongs to a position from 101 to 128. At size code 1 its entries are 980 to 999,
  // at code 2 just 990 to 999, so 101/989 is refused there although 101/980 is taken at code 1.
  const Case cases[] = {
      {1, 101, 980, 1}, {1, 128, 999, 1}, {1, 101, 979, 0}, {1, 101, 1000, 0}, {1, 100, 980, 0},
      {1, 129, 980, 0}, {2, 101, 990, 1}, {2, 101, 989, 0}, {0, 101, 990, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code) << ", " << c.position << "/" << c.k);
    SetUp();
    g_SpeedDialMemorySize = c.code;
    const std::unique_ptr<MemoryImage> before(new MemoryImage(g_Image));
    SpeedDialTextRecord record = Record("0312345678", Cp("ﾃﾚ"), "name");
    EXPECT_EQ(c.stored, StorePortSpeedDialChecked(c.position, c.k, record, 1));
    EXPECT_EQ(c.stored, StorePortSpeedDial(c.position, c.k, record));
    if (c.stored == 0) {
      EXPECT_EQ(0, std::memcmp(before.get(), &g_Image, sizeof g_Image));
    }
    const Read read = ReadPort(c.position, c.k);
    EXPECT_EQ(c.stored, read.result);
    EXPECT_EQ(c.stored ? "0312345678" : "", read.number);
    EXPECT_EQ(c.stored ? '0' : '1', read.group);
  }
}

TEST_F(SpeedDialStoreTest, RefusedReadGivesTheBlankRecord) {
  Store(5, "123", Cp("ｱ"), "name", '3');
  const Read read = ReadSystem(700);
  EXPECT_EQ(0, read.result);
  EXPECT_EQ("", read.number);
  EXPECT_EQ("", read.kana);
  EXPECT_EQ("", read.name);
  EXPECT_EQ('1', read.group);
}

TEST_F(SpeedDialStoreTest, PhoneBooksLiveWhereTheLayoutPutsThem) {
  SpeedDialTextRecord record = Record("0451112222");
  // The same pool slot changes its meaning with the size: slot 1000 is the first entry of book 117
  // at size code 1 and the first entry of book 101 at code 2. A pool index must therefore be
  // worked out from the size in force.
  StorePortSpeedDial(117, 980, record);
  EXPECT_EQ("0451112222", LiveNumber(1000));
  ChangeSpeedDialMemorySize(2);
  record = Record("0452223333");
  StorePortSpeedDial(101, 990, record);
  EXPECT_EQ("0452223333", LiveNumber(1000));
  EXPECT_EQ(1, StorePortSpeedDial(101, 999, record));
  EXPECT_EQ("0452223333", LiveNumber(1009));
}

// ---------------------------------------------------------------------------
// Numbers, names and groups

TEST_F(SpeedDialStoreTest, NumbersRoundTrip) {
  struct Case {
    std::string stored, read;
  };
  // A number ends at the first character without a dial code. "12X34" keeps "12", while "X12" and
  // " 12" start with such a character and become empty. Lower-case 'p' has no code, unlike 'P'.
  const Case cases[] = {
      {"03-1234", "03-1234"},
      {"*#P-M", "*#P-M"},
      {"12X34", "12"},
      {"X12", ""},
      {" 12", ""},
      {"", ""},
      {"0", "0"},
      {"123456789012345678901234", "123456789012345678901234"},
      {"1234567890123456789012345", "123456789012345678901234"},
      {"12p", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Store(8, c.stored);
    EXPECT_EQ(c.read, ReadSystem(8).number);
    SpeedDialTextRecord record = Record(c.stored);
    StorePortSpeedDial(103, 985, record);
    EXPECT_EQ(c.read, ReadPort(103, 985).number);
  }
}

TEST_F(SpeedDialStoreTest, NothingIsPackedBehindTheEndOfTheNumber) {
  Store(8, "12X34");
  // Two digits share a byte, the first in the low nibble, so "12" packs as 0x21. The digits behind
  // the X must leave no trace, hence the comparison of the zeros that follow.
  const std::uint8_t expected[25] = {0x21};
  EXPECT_EQ(0, std::memcmp(expected, SpeedDialPool()[8].number, sizeof expected));
}

TEST_F(SpeedDialStoreTest, KanjiNamesAreCleaned) {
  struct Case {
    const char* label;
    std::string name, stored;
  };
  // Bytes are judged in pairs where a double-byte character starts: 0x5C is a backslash and
  // blanked alone, but kept as a second byte. A bad second byte blanks both, and a first byte with
  // no partner before the NUL or the end of the 20 bytes becomes one blank. Each blank replaces
  // one byte, so the length stays the same.
  const Case cases[] = {
      {"comma", "A,B", "A B"},
      {"signs", "\"<>\\x", "    x"},
      {"control bytes", "A\rB\nC\tD\x7F", "A B C D "},
      {"second byte 0x5C kept", "\x83\x5C\x95\x5C", "\x83\x5C\x95\x5C"},
      {"second byte comma", "\x83,A", "  A"},
      {"first byte before NUL", "AB\x88", "AB "},
      {"first byte 0xE0-0xFE", "\xE0\x40\xFC\xFC", "\xE0\x40\xFC\xFC"},
      {"half-width kana kept", "\xB1\xB2", "\xB1\xB2"},
      {"first byte at the end of 20", std::string(19, 'a') + "\x88", std::string(19, 'a') + " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SpeedDialTextRecord record = Record("1", "", c.name);
    StoreSystemSpeedDial(2, record);
    // The store cleans the caller's own record as well as the entry it writes.
    EXPECT_EQ(c.stored, std::string(record.name));
    EXPECT_EQ(c.stored, ReadSystem(2).name);
    // Built again because the system store has already cleaned the record; the phone book store
    // would otherwise be given clean text and prove nothing.
    record = Record("1", "", c.name);
    StorePortSpeedDial(101, 980, record);
    EXPECT_EQ(c.stored, ReadPort(101, 980).name);
  }
}

TEST_F(SpeedDialStoreTest, KanaNamesAreCleaned) {
  struct Case {
    const char* label;
    std::string kana, stored;
  };
  // Unlike the kanji name, this field keeps no double-byte character: both bytes turn into blanks,
  // so "A", 0x82, 0xA0, "Z" becomes "A", two blanks, "Z". Half-width kana are single bytes and
  // stay.
  const Case cases[] = {
      {"half-width kana kept", "\xB1\xB2\xDF\xA1", "\xB1\xB2\xDF\xA1"},
      {"double-byte character", "A\x82\xA0Z", "A  Z"},
      {"first byte 0xE0-0xFC", "\xE0\x40\xFC\xFC!", "    !"},
      {"first byte 0x80-0xA0", "\x80X\xA0Y", "    "},
      {"first byte before NUL", "AB\x82", "AB "},
      {"signs", "a,b\"<>\\", "a b    "},
      {"control bytes", "a\r\nb\x01\x7F", "a  b  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SpeedDialTextRecord record = Record("1", c.kana);
    StoreSystemSpeedDial(2, record);
    EXPECT_EQ(c.stored, std::string(record.kana));
    EXPECT_EQ(c.stored, ReadSystem(2).kana);
    record = Record("1", c.kana);
    StorePortSpeedDial(101, 980, record);
    EXPECT_EQ(c.stored, ReadPort(101, 980).kana);
  }
}

// Names fill their 20 bytes without a NUL of their own: the store bounds
// them and the names behind are not touched.
TEST_F(SpeedDialStoreTest, NamesStayWithinTwentyBytes) {
  SpeedDialTextRecord record{};
  std::memset(record.number, '5', sizeof record.number);
  std::memset(record.kana, 'K', sizeof record.kana);
  std::memset(record.name, 'N', sizeof record.name);
  record.group = '1';
  StoreSystemSpeedDial(4, record);
  // These strings are read from the pool up to a NUL, so they also fail if the entry has none
  // right behind the twentieth byte and the kana run on.
  EXPECT_EQ(std::string(20, 'K'), std::string(SpeedDialPool()[4].kana));
  EXPECT_EQ(std::string(20, 'N'), std::string(SpeedDialPool()[4].name));
  EXPECT_EQ(std::string(24, '5'), ReadSystem(4).number);
  EXPECT_EQ(std::string(20, 'K'), ReadSystem(4).kana);
  EXPECT_EQ('1', ReadSystem(4).group);
}

TEST_F(SpeedDialStoreTest, Groups) {
  struct Case {
    char given;
    char system;
  };
  // Groups are taken as a digit or as its plain value, so 3 reads back as '3'. '9' is out of range
  // and falls back to '1'.
  const Case cases[] = {{'0', '0'}, {'5', '5'}, {'7', '7'}, {'9', '1'}, {3, '3'}, {'1', '1'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.given));
    Store(6, "1", Cp("ｱ"), "", c.given);
    EXPECT_EQ(c.system, ReadSystem(6).group);
    SpeedDialTextRecord record = Record("1", "", "", c.given);
    StorePortSpeedDial(110, 990 - 10, record);
    EXPECT_EQ('0', ReadPort(110, 980).group);
    // The entry itself must hold 0, since the read gives '0' for a phone book whatever is stored.
    EXPECT_EQ(0, SpeedDialPool()[PhoneBookPoolIndex(1, 110, 980)].group);
  }
  // a phone book laid over system entries of group 1 still reads group 0
  ChangeSpeedDialMemorySize(2);
  ClearSystemSpeedDial(2);
  // Set directly instead of through ChangeSpeedDialMemorySize, so that the cleared system entries
  // stay in place and are read as a phone book.
  g_SpeedDialMemorySize = 1;
  EXPECT_EQ('0', ReadPort(101, 980).group);
}

// ---------------------------------------------------------------------------
// Indexes of the live system list

TEST_F(SpeedDialStoreTest, StoresKeepTheDialNumberIndex) {
  Store(10, "300");
  Store(11, "100");
  Store(12, "200");
  // The index lists entry numbers in the order of their dial numbers: 100 is in entry 11, 200 in
  // 12 and 300 in 10. Emptying entry 11 drops it, and storing 250 there files it again between the
  // other two.
  EXPECT_EQ((std::vector<int>{11, 12, 10}), ReadIndex(600).entries);
  Store(11, "");
  EXPECT_EQ((std::vector<int>{12, 10}), ReadIndex(600).entries);
  Store(11, "250");
  EXPECT_EQ((std::vector<int>{12, 11, 10}), ReadIndex(600).entries);
  // a number that packs empty is never filed
  Store(13, "X999");
  Store(12, " 5");
  EXPECT_EQ((std::vector<int>{11, 10}), ReadIndex(600).entries);
  ExpectDialIndexConsistent(600, 600);
}

TEST_F(SpeedDialStoreTest, ReStoringAnUnchangedPageKeepsTheIndexesWhole) {
  // The second and third rounds store what is already there. An entry must be neither filed twice
  // nor lost when its number, name and group are unchanged.
  for (int round = 0; round < 3; ++round) {
    Store(0, "0311112222", Cp("ｶﾄｳ"), "", '2');
    Store(1, "0322223333", "", "", '3');
    Store(2, "", Cp("ｱﾍﾞ"), "", '2');
    Store(3, "0344445555", "Bob", "", '0');
    ExpectAllConsistent();
    ExpectDialIndexConsistent(600, 600);
  }
  // The lists follow the kana, with List(0) covering all groups. Entry 2 is listed without a
  // number, but entry 1 has no kana, so it is in neither List(0) nor the list of its group 3.
  EXPECT_EQ((std::vector<int>{2, 0, 3}), Order(List(0)));
  EXPECT_EQ((std::vector<int>{2, 0}), Order(List(2)));
  EXPECT_EQ((std::vector<int>{}), Order(List(3)));
}

TEST_F(SpeedDialStoreTest, EditCopyHasNoIndexes) {
  g_DuplicateCheck = 1;
  Post(0, "111", Cp("ｱ"));
  EXPECT_EQ("111", EditNumber(0));
  EXPECT_EQ("", LiveNumber(0));
  EXPECT_EQ(0u, ReadIndex(600).entries.size());
  EXPECT_EQ((std::vector<int>{}), Order(List(0)));
}

// ---------------------------------------------------------------------------
// Duplicate check and edit copy

TEST_F(SpeedDialStoreTest, PostedPageWithOneDuplicate) {
  g_DuplicateCheck = 1;
  for (int n = 0; n < 50; ++n) {
    const bool same = n == 3 || n == 7;
    Post(n, same ? "0312345678" : "0300000" + std::to_string(100 + n));
  }
  EXPECT_EQ((std::vector<int>{3, 7}), Pair());
  EXPECT_EQ(1, g_DuplicateCount);
  EXPECT_EQ(0, g_DuplicatePort);

  // The third equal number matches both entries 3 and 7, so the count grows by two, from 1 to 3.
  Post(9, "0312345678");
  EXPECT_EQ((std::vector<int>{3, 7}), Pair());
  EXPECT_EQ(3, g_DuplicateCount);
  EXPECT_EQ("0312345678", EditNumber(9));  // the edit copy keeps every number
}

TEST_F(SpeedDialStoreTest, DuplicateCheckOffCountsNothing) {
  Post(3, "555");
  Post(7, "555");
  EXPECT_EQ(0, g_DuplicateCount);
  SpeedDialTextRecord record = Record("555");
  StoreSystemSpeedDial(8, record);
  EXPECT_EQ(0, g_DuplicateCount);
}

TEST_F(SpeedDialStoreTest, FirstStoreOfAPageEmptiesThePage) {
  g_DuplicateCheck = 1;
  // The posts run upward through 50 and 100, the first entries of their pages, so each page is
  // emptied before its other entries arrive. Posting a page's first entry last would wipe the
  // rest.
  for (int n = 40; n < 110; ++n) {
    SpeedDialTextRecord record = Record("9" + std::to_string(n), Cp("ｱ"), "x", '4');
    StoreSystemSpeedDialChecked(n, record, 0);
  }
  g_DuplicateCount = 0;
  Post(50, "123");
  EXPECT_EQ("123", EditNumber(50));
  // A page is 50 entries, so posting 50 clears 51 to 99 in the copy, names and groups included,
  // while its neighbours 49 and 100 keep theirs.
  for (int n = 51; n < 100; ++n) {
    ASSERT_EQ("", EditNumber(n)) << n;
    ASSERT_EQ(0, g_SpeedDialEditCopy[n].kana[0]) << n;
    ASSERT_EQ(0, g_SpeedDialEditCopy[n].group) << n;
  }
  EXPECT_EQ("949", EditNumber(49));
  EXPECT_EQ("9100", EditNumber(100));
  Post(51, "124");  // not a page start: only entry 51 changes
  EXPECT_EQ("123", EditNumber(50));
}

TEST_F(SpeedDialStoreTest, FirstStoreOfABookEmptiesTheBook) {
  for (int k = 980; k < 1000; ++k) {
    PostPort(104, k, "8" + std::to_string(k));
    PostPort(105, k, "7" + std::to_string(k));
  }
  // The first entry of a book empties that book's 20 entries in the copy. Book 105, filled in the
  // same loop, must keep its numbers.
  PostPort(104, 980, "1");
  EXPECT_EQ("1", NumberOf(g_SpeedDialEditCopy[PhoneBookPoolIndex(1, 104, 980)]));
  for (int k = 981; k < 1000; ++k) {
    ASSERT_EQ("", NumberOf(g_SpeedDialEditCopy[PhoneBookPoolIndex(1, 104, k)])) << k;
    ASSERT_EQ("7" + std::to_string(k), NumberOf(g_SpeedDialEditCopy[PhoneBookPoolIndex(1, 105, k)]));
  }
}

TEST_F(SpeedDialStoreTest, PhoneBookDuplicatesStayWithinTheBook) {
  Store(5, "0451234567");
  SpeedDialTextRecord record = Record("0451234567");
  StorePortSpeedDial(101, 985, record);
  // The same number in the system list and in book 101 does not count. Duplicates within a book
  // are counted although g_DuplicateCheck is 0, and they set g_DuplicatePort to the position,
  // which stays 0 for system entries.
  PostPort(102, 980, "0111");
  PostPort(102, 981, "0451234567");
  EXPECT_EQ(0, g_DuplicateCount);
  PostPort(102, 990, "0451234567");
  EXPECT_EQ(1, g_DuplicateCount);
  EXPECT_EQ((std::vector<int>{981, 990}), Pair());
  EXPECT_EQ(102, g_DuplicatePort);
  PostPort(102, 999, "0451234567");
  EXPECT_EQ(3, g_DuplicateCount);
  EXPECT_EQ((std::vector<int>{981, 990}), Pair());
}

TEST_F(SpeedDialStoreTest, PageCommitRemovesLaterDuplicates) {
  g_DuplicateCheck = 1;
  // A first argument of 0 takes the copy from the live pool and 1 brings it back. The second is
  // the page, counted from 1, and the third chooses what is committed: 1 a system page, 0 a phone
  // book page, 2 everything.
  CommitSpeedDialEdits(0, 0, 2);
  for (int n = 50; n < 100; ++n) {
    Post(n, n == 60 || n == 75 ? "0312345678" : "0399" + std::to_string(n), Cp("ｻｲﾄｳ"));
  }
  ASSERT_EQ(1, g_DuplicateCount);
  CommitSpeedDialEdits(1, 2, 1);
  EXPECT_EQ("0312345678", LiveNumber(60));
  EXPECT_EQ("", LiveNumber(75));
  EXPECT_EQ("", EditNumber(75));  // the copy keeps no number the live list refused
  EXPECT_EQ((std::vector<int>{60, 75}), Pair());
  ExpectDialIndexConsistent(600, 600);
  ExpectAllConsistent();
  // Entry 75 lost its number but kept its name, so all 50 posted entries are still in the name
  // list.
  EXPECT_EQ(50u, Order(List(0)).size());
}

TEST_F(SpeedDialStoreTest, PageCommitFollowsChangedGroupsAndNames) {
  Store(0, "1", Cp("ﾀﾅｶ"), "", '3');
  Store(1, "2", Cp("ｻﾄｳ"), "", '3');
  Store(2, "3", Cp("ｲﾄｳ"), "", '5');
  g_DuplicateCheck = 1;
  CommitSpeedDialEdits(0, 0, 2);
  SpeedDialTextRecord record = Record("1", Cp("ﾀﾅｶ"), "", '5');
  // Posting entry 0 empties the page in the copy, so entries 1 and 2 have to be posted again after
  // it or the commit would clear them in the live list.
  StoreSystemSpeedDialChecked(0, record, 0);
  record = Record("2", Cp("ﾜﾀﾞ"), "", '3');
  StoreSystemSpeedDialChecked(1, record, 0);
  record = Record("3", "", "", '5');
  StoreSystemSpeedDialChecked(2, record, 0);
  CommitSpeedDialEdits(1, 1, 1);
  ExpectAllConsistent();
  ExpectDialIndexConsistent(600, 600);
  // Entry 2 drops out because its kana is now empty, entry 0 moves from group 3 to group 5, and
  // entry 1 stays in group 3 under its new name.
  EXPECT_EQ((std::vector<int>{0, 1}), Order(List(0)));
  EXPECT_EQ((std::vector<int>{1}), Order(List(3)));
  EXPECT_EQ((std::vector<int>{0}), Order(List(5)));
}

TEST_F(SpeedDialStoreTest, PhoneBookPageCommit) {
  CommitSpeedDialEdits(0, 0, 2);
  PostPort(101, 980, "1");
  PostPort(101, 983, "22");
  PostPort(102, 980, "33");
  PostPort(102, 995, "33");
  PostPort(103, 980, "44");  // another page: copied, not stored again
  ASSERT_EQ(1, g_DuplicateCount);
  // Page 1 of the phone books covers books 101 and 102. The repeated "33" at 102/995 is refused in
  // the live book and removed from the copy too.
  CommitSpeedDialEdits(1, 1, 0);
  EXPECT_EQ((std::vector<std::string>{"1", "22", "33", ""}),
            (std::vector<std::string>{ReadPort(101, 980).number, ReadPort(101, 983).number,
                                      ReadPort(102, 980).number, ReadPort(102, 995).number}));
  EXPECT_EQ("44", ReadPort(103, 980).number);
  SpeedDialTextRecord record;
  GetPortSpeedDialEdit(102, 995, record);
  EXPECT_EQ("", std::string(record.number));
}

TEST_F(SpeedDialStoreTest, CommitOfTheWholeCopyLeavesTheLiveListAsItWas) {
  Store(3, "0312345678", Cp("ｱｲ"), "name", '2');
  SpeedDialTextRecord record = Record("0451234567", Cp("ﾃﾚ"));
  StorePortSpeedDial(101, 985, record);
  // Taken before the copy, so taking it and bringing it back unchanged must leave every byte of
  // the image alike, indexes included.
  const std::unique_ptr<MemoryImage> before(new MemoryImage(g_Image));
  CommitSpeedDialEdits(0, 0, 2);
  CommitSpeedDialEdits(1, 0, 2);
  EXPECT_EQ(0, std::memcmp(before.get(), &g_Image, sizeof g_Image));
  GetSystemSpeedDialEdit(3, record);
  EXPECT_EQ("0312345678", std::string(record.number));
  EXPECT_EQ(Cp("ｱｲ"), std::string(record.kana));
  EXPECT_EQ('2', record.group);
}

// The browser's round: the menu takes the copy, each post (its duplicate
// count set to 0 first) is followed by the commit of its page, and closing
// the menu commits the whole copy.
TEST_F(SpeedDialStoreTest, ARefusedDuplicateStaysOutOfTheLiveList) {
  Store(3, "0312345678", Cp("ｱｲ"));
  g_DuplicateCheck = 1;
  CommitSpeedDialEdits(0, 0, 2);

  Post(0, "0111", Cp("ｳｴ"));
  Post(3, "0312345678", Cp("ｱｲ"));
  Post(7, "0312345678", Cp("ｶｷ"));
  ASSERT_EQ(1, g_DuplicateCount);
  CommitSpeedDialEdits(1, 1, 1);
  EXPECT_EQ("", LiveNumber(7));
  EXPECT_EQ("", EditNumber(7));  // the page shown again shows the refusal
  EXPECT_EQ(Cp("ｶｷ"), std::string(g_SpeedDialEditCopy[7].kana));

  g_DuplicateCount = 0;
  Post(50, "0222", Cp("ｻｼ"));
  CommitSpeedDialEdits(1, 2, 1);
  // This brings back the whole copy, not just one page. Had entry 7 kept its refused number in the
  // copy, the number would reach the live list here.
  CommitSpeedDialEdits(1, 0, 2);

  EXPECT_EQ("0312345678", LiveNumber(3));
  EXPECT_EQ("", LiveNumber(7));
  EXPECT_EQ("0222", LiveNumber(50));
  ExpectDialIndexConsistent(600, 600);
  ExpectAllConsistent();
  // Entry 7 is still listed by its kana, since only its number was refused.
  EXPECT_EQ((std::vector<int>{3, 0, 7, 50}), Order(List(0)));
}

TEST_F(SpeedDialStoreTest, CommitOfTheWholeCopyFilesWhatTheCopyChanged) {
  Store(3, "0312345678", Cp("ｱｲ"));
  Store(55, "0555", Cp("ﾀﾁ"));
  g_DuplicateCheck = 1;
  CommitSpeedDialEdits(0, 0, 2);
  // A post of page 2 whose page was never committed, then the menu closes.
  Post(50, "0999", Cp("ｶｷ"));
  Post(60, "0111");
  CommitSpeedDialEdits(1, 0, 2);

  EXPECT_EQ("", LiveNumber(55));
  EXPECT_EQ("0999", LiveNumber(50));
  ExpectDialIndexConsistent(600, 600);
  ExpectAllConsistent();
  EXPECT_EQ((std::vector<int>{3, 50}), Order(List(0)));
}

TEST_F(SpeedDialStoreTest, LastSystemPageEndsAt989) {
  ChangeSpeedDialMemorySize(2);
  g_DuplicateCheck = 1;
  CommitSpeedDialEdits(0, 0, 2);
  // The posts from 990 on are beyond the system list at size code 2 and are refused, so page 20
  // has 40 entries, 950 to 989, instead of 50.
  for (int n = 950; n < 1000; ++n) Post(n, "9" + std::to_string(n));
  CommitSpeedDialEdits(1, 20, 1);
  EXPECT_EQ("9989", LiveNumber(989));
  EXPECT_EQ("", LiveNumber(990));
  EXPECT_EQ(40u, ReadIndex(1000).entries.size());
  ExpectDialIndexConsistent(1000, 1000);
}

}  // namespace

namespace {

// Browser rounds: a page is shown (the copy is taken), a few of its entries
// are posted into the copy and the page is committed; the live indexes must
// agree with the entries after each round.
TEST_F(SpeedDialStoreTest, PageCommitsKeepTheLiveIndexesConsistent) {
  // The fixed seed makes each run repeat the same rounds, so a failure can be reproduced.
  std::mt19937 random(11);
  const std::string firsts[] = {"", Cp("ｱ"), Cp("ｶ"), Cp("ﾜ"), "A", "b", "1"};
  g_DuplicateCheck = 1;
  for (int round = 0; round < 300; ++round) {
    const int page = 1 + static_cast<int>(random() % 2);
    CommitSpeedDialEdits(0, 0, 2);
    g_DuplicateCount = 0;
    for (int change = 0; change < 6; ++change) {
      // Gives 1 to 49 on page 1 and 51 to 99 on page 2. The first entry of the page is left out
      // because posting it would empty the page, and changes to already filed entries would hardly
      // be tried.
      const int n = 50 * (page - 1) + 1 + static_cast<int>(random() % 49);
      std::string kana = firsts[random() % 7];
      if (!kana.empty()) kana += static_cast<char>('a' + random() % 3);
      // Just 30 different numbers, with about a quarter of the posts empty, so that duplicates and
      // removals come up often.
      const std::string number = random() % 4 == 0 ? "" : std::to_string(random() % 30);
      SpeedDialTextRecord record =
          Record(number, kana, "", static_cast<char>('0' + random() % 8));
      StoreSystemSpeedDialChecked(n, record, 0);
    }
    CommitSpeedDialEdits(1, page, 1);
    ExpectAllConsistent(100);
    ExpectDialIndexConsistent(600, 600);
    // A fatal failure inside a helper returns from that helper alone, so the loop has to stop
    // itself or later rounds would go on from broken indexes.
    if (HasFatalFailure()) return;
  }
}

}  // namespace

/*
 * Pins the field names of the page scripts, and their order, by expanding the table's patterns and
 * comparing the result with written-out names. A script name goes through FindPageFieldList to its
 * list of specs, and ExpandFieldSpec turns each spec into names. Order counts as much as spelling,
 * because a value script sends its values by position with no names beside them. The last three
 * tests use hand-made specs and patterns instead of the table, so a failure there points at the
 * expansion or the formatting and not at a table row.
 */
#include "editor/page_field_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/program_table.h"

namespace {

// The callback gets a view, so each name is copied into a string that outlives the call.
std::vector<std::string> NamesOf(const PageFieldSpec& fieldSpec) {
  std::vector<std::string> names;
  ExpandFieldSpec(fieldSpec, [&](std::string_view name) { names.emplace_back(name); });
  return names;
}

// Joins the specs in list order, which is the order of the page. An unknown script gives an empty
// list, so callers must check the size before they use an element.
std::vector<std::string> PageNames(std::string_view script) {
  std::vector<std::string> names;
  const PageFieldList* list = FindPageFieldList(script);
  if (list == nullptr) return names;
  for (const PageFieldSpec& fieldSpec : list->specs) {
    for (std::string& name : NamesOf(fieldSpec)) names.push_back(std::move(name));
  }
  return names;
}

// The family of a script name: the text before its last "_".
std::string FamilyOf(const std::string& script) { return script.substr(0, script.rfind('_')); }

TEST(PageFieldTable, HoldsEveryScriptFamilyWithItsPages) {
  // The counts add up to 384, which kPageScriptCount has to equal as well. Comparing whole maps
  // fails on a missing family, an extra one or a wrong page count, so a new page needs its count
  // changed here.
  const std::map<std::string, int> expected{
      {"01hosyu", 10},    {"02system", 5},   {"03gaisen", 15},   {"04gaisen", 28},
      {"05gaisen", 3},    {"06gaisen", 15},  {"07naisen", 4},    {"08tel", 6},
      {"09naisen", 1},    {"10gaibu", 5},    {"11other", 3},     {"12isdn", 2},
      {"13kakin", 16},    {"14ip", 1},       {"15digital", 4},   {"16tansyuku", 20},
      {"17tel", 14},      {"18nandemo", 104}, {"19one", 26},     {"20web", 1},
      {"21access", 1},    {"k16tansyuku", 20}, {"k17tel", 14},   {"k18nandemo", 26},
      {"k19one", 26},     {"u17tel", 14},
  };
  std::map<std::string, int> found;
  std::set<std::string> names;
  for (const PageFieldList& list : g_PageFieldTable) {
    EXPECT_TRUE(names.insert(list.scriptName).second) << list.scriptName;
    ++found[FamilyOf(list.scriptName)];
  }
  EXPECT_EQ(g_PageFieldTable.size(), kPageScriptCount);
  EXPECT_EQ(found, expected);
  // Two digits up to 99, three from 100 on; every number of a range exists.
  for (const char* name : {"18nandemo_01m.js", "18nandemo_99m.js", "18nandemo_100m.js",
                           "18nandemo_104m.js", "13kakin_16m.js", "k19one_26m.js"}) {
    EXPECT_NE(FindPageFieldList(name), nullptr) << name;
  }
}

TEST(PageFieldTable, LookupIsExactAndCaseSensitive) {
  // The names miss by letter case, a trailing blank, a leading backslash, a page past the family's
  // end or the wrong extension. The backslash case means that a caller holding a URL path must
  // strip it before the lookup.
  for (const char* name : {"16TANSYUKU_01m.js", "16tansyuku_01M.js", "16tansyuku_01m.js ", "\\16tansyuku_01m.js",
                           "16tansyuku_21m.js", "18nandemo_105m.js", "16tansyuku_01m.html", ""}) {
    EXPECT_EQ(FindPageFieldList(name), nullptr) << name;
  }
  const PageFieldList* list = FindPageFieldList("16tansyuku_01m.js");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->scriptName, "16tansyuku_01m.js");
}

// The count is the product of the ranges: 16tansyuku_01m has entries 000 to 049 with 4 values
// each, so 200, and 18nandemo_01m has 16 keys, 2 digits and 2 values, so 64. The chosen pages lie
// where numbering jumps: four 18nandemo pages share one number, so page 41 follows ten full
// numbers and starts at 113, not 111.
TEST(PageFieldTable, TellingRowsExpandInPageOrder) {
  struct Case {
    const char* script;
    std::size_t count;
    std::vector<std::string> first;
    std::string last;
  } cases[] = {
      {"16tansyuku_01m.js", 200, {"s000n1", "s000n2", "s000n3", "s000n4", "s001n1"}, "s049n4"},
      {"16tansyuku_02m.js", 200, {"s050n1"}, "s099n4"},
      {"16tansyuku_20m.js", 160, {"s950n1"}, "s989n4"},
      {"k16tansyuku_01m.js", 204, {"s000n1"}, "s050n4"},
      {"k16tansyuku_02m.js", 200, {"s051n1"}, "s100n4"},
      {"k16tansyuku_19m.js", 200, {"s901n1"}, "s950n4"},
      {"k16tansyuku_20m.js", 156, {"s951n1"}, "s989n4"},
      {"17tel_01m.js", 120, {"t101_980n1", "t101_980n2", "t101_980n3", "t101_981n1"}, "t102_999n3"},
      {"17tel_14m.js", 120, {"t127_980n1"}, "t128_999n3"},
      {"k17tel_05m.js", 120, {"t109_980n1"}, "t110_999n3"},
      {"u17tel_01m.js", 60, {"t101_980n1"}, "t101_999n3"},
      {"u17tel_14m.js", 60, {"t114_980n1"}, "t114_999n3"},
      {"19one_01m.js", 90, {"i92_101_01n1", "i92_101_01n2", "i92_101_01n3", "i92_101_02n1"}, "i92_101_30n3"},
      {"19one_10m.js", 90, {"i92_110_01n1"}, "i92_110_30n3"},
      {"19one_11m.js", 90, {"i92_113_01n1"}, "i92_113_30n3"},
      {"19one_26m.js", 90, {"i92_128_01n1"}, "i92_128_30n3"},
      {"k19one_15m.js", 90, {"i92_117_01n1"}, "i92_117_30n3"},
      {"k19one_16m.js", 90, {"i92_128_01n1"}, "i92_128_30n3"},
      {"k19one_17m.js", 90, {"i92_119_01n1"}, "i92_119_30n3"},
      {"18nandemo_01m.js", 64, {"i14_101_01_1n1", "i14_101_01_1n2", "i14_101_01_2n1", "i14_101_01_2n2",
                                "i14_101_02_1n1"}, "i14_101_16_2n2"},
      {"18nandemo_04m.js", 64, {"i14_101_01_7n1"}, "i14_101_16_8n2"},
      {"18nandemo_05m.js", 64, {"i14_102_01_1n1"}, "i14_102_16_2n2"},
      {"18nandemo_41m.js", 64, {"i14_113_01_1n1"}, "i14_113_16_2n2"},
      {"18nandemo_104m.js", 64, {"i14_128_01_7n1"}, "i14_128_16_8n2"},
      {"k18nandemo_01m.js", 256, {"i14_101_01_1n1", "i14_101_01_2n1", "i14_101_01_3n1", "i14_101_01_4n1",
                                  "i14_101_01_1n2", "i14_101_01_2n2", "i14_101_01_3n2", "i14_101_01_4n2",
                                  "i14_101_02_1n1"}, "i14_101_16_8n2"},
      {"k18nandemo_11m.js", 256, {"i14_113_01_1n1"}, "i14_113_16_8n2"},
      {"20web_01m.js", 7, {"w001", "w002", "w005", "w006", "w000", "w007", "w008"}, "w008"},
      {"21access_01m.js", 10, {"w004_01", "w004_02"}, "w004_10"},
      {"01hosyu_01m.js", 114, {"h000", "h001_1", "h001_2", "h002", "h003_00", "h003_11", "h003_12"}, "h009_128sn4"},
      {"03gaisen_15m.js", 163, {"h185_01n1", "h185_02n1", "h185_03n1", "h185_04n1", "h185_05n1", "h185_01n2"},
       "h189"},
      {"14ip_01m.js", 38, {"h9400_0", "h9400_1", "h9400_2", "h9401_113", "h9401_114"}, "h9423_2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::vector<std::string> names = PageNames(c.script);
    // Has to stop the test on a mismatch: the lines below step first.size() names into the list
    // and read its last one, which an empty list does not have.
    ASSERT_EQ(names.size(), c.count);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + c.first.size()), c.first);
    EXPECT_EQ(names.back(), c.last);
  }
  // k18nandemo: pages 1-4 of every key first, then pages 5-8.
  const std::vector<std::string> all = PageNames("k18nandemo_01m.js");
  // The first half is 16 keys times 2 values times 4 pages, 128 names, so index 127 ends it and
  // 128 starts again at key 01.
  EXPECT_EQ(all[127], "i14_101_16_4n2");
  EXPECT_EQ(all[128], "i14_101_01_5n1");
}

TEST(PageFieldTable, SettingRowsOfTheIpAndMaintenancePages) {
  const std::vector<std::string> ip = PageNames("14ip_01m.js");
  const std::vector<std::string> ipExpected{
      "h9400_0",   "h9400_1",   "h9400_2",   "h9401_113", "h9401_114", "h9401_115", "h9401_116",
      "h9401_121", "h9401_122", "h9401_123", "h9401_124", "h9402",     "h9403",     "h9404",
      "h9405",     "h9410",     "h9419_113s", "h9419_114s", "h9419_115s", "h9419_116s", "h9419_121s",
      "h9419_122s", "h9419_123s", "h9419_124s", "h9420_14", "h9420_15",  "h9421_113", "h9421_114",
      "h9421_115", "h9421_116", "h9421_121", "h9421_122", "h9421_123", "h9421_124", "h9422_1",
      "h9422_2",   "h9423_1",   "h9423_2"};
  EXPECT_EQ(ip, ipExpected);
  // 009: ports 101-110 and 113-128, four values each.
  const std::vector<std::string> maintenance = PageNames("01hosyu_01m.js");
  // Ten names come before 009, at indexes 0 to 9. Ports 101 to 110 then take 10 times 4 names,
  // indexes 10 to 49, and 113 follows at 50.
  EXPECT_EQ(maintenance[9], "h003_15");
  EXPECT_EQ(maintenance[10], "h009_101sn1");
  EXPECT_EQ(maintenance[49], "h009_110sn4");
  EXPECT_EQ(maintenance[50], "h009_113sn1");
}

// Every setting of a settings page names a program number the table has,
// each number on one page only, and none whose entry is not a plain setting.
TEST(PageFieldTable, SettingsPagesNameEachProgramNumberOnce) {
  std::set<std::string> blank;
  for (const ProgramNumberRange& range : BlankProgramNumbers()) {
    for (int n = std::stoi(range.first); n <= std::stoi(range.last); ++n) {
      char text[8];
      // Has to give the same text as SettingProgramNumber, with 7 as "007" and 1000 unpadded. In
      // another form the lookup in blank would never match and the check would pass for
      // everything.
      std::snprintf(text, sizeof text, n >= 1000 ? "%d" : "%03d", n);
      blank.insert(text);
    }
  }
  std::map<std::string, std::string> pageOf;
  for (const PageFieldList& list : g_PageFieldTable) {
    // The first letter of the first spec decides whether this is a settings page; the assertion
    // below then holds the remaining specs to it. Lists and patterns must not be empty here.
    if (list.specs.front().nameFormat.front() != 'h') continue;
    for (const PageFieldSpec& fieldSpec : list.specs) {
      const std::string_view format = fieldSpec.nameFormat;
      ASSERT_EQ(format.front(), 'h') << list.scriptName;
      const std::string number(SettingProgramNumber(format));
      EXPECT_EQ(blank.count(number), 0u) << list.scriptName << " " << number;
      // The emplace runs per spec, not per page, so a number split over two specs of one page
      // fails too. Separate ranges, such as ports 101-110 and 113-128 of 009, therefore belong in
      // one spec as sets. A failed emplace keeps the old entry, so the message names both pages.
      const auto [it, fresh] = pageOf.emplace(number, list.scriptName);
      EXPECT_TRUE(fresh) << number << " on " << it->second << " and " << list.scriptName;
    }
  }
  EXPECT_EQ(pageOf.size(), 540u);
  // The system clear, the memory dump and patch, the text entries, the
  // memory size and the key assignment are never on a page.
  for (const char* number : {"007", "023", "024", "679", "721", "120", "126", "030"}) {
    EXPECT_EQ(pageOf.count(number), 0u) << number;
  }
}

TEST(ExpandFieldSpec, NestsTheArgumentsAsTheOrderSays) {
  PageFieldSpec fieldSpec;
  fieldSpec.nameFormat = "x%d_%d_%d";
  fieldSpec.setCount = 1;
  fieldSpec.argumentCount = 3;
  // Range i belongs to argument i, whatever the order. The order lists arguments from the fastest
  // to the slowest: {2, 1, 0} steps the third first, giving x1_3_5 then x1_3_6, while {1, 0, 2}
  // gives x1_3_5 then x1_4_5. The array's fourth slot is past argumentCount and must not add a
  // loop.
  fieldSpec.ranges = {{1, 2}, {3, 4}, {5, 6}};
  struct Case {
    std::array<std::uint8_t, 4> order;
    std::vector<std::string> names;
  } cases[] = {
      {{2, 1, 0}, {"x1_3_5", "x1_3_6", "x1_4_5", "x1_4_6", "x2_3_5", "x2_3_6", "x2_4_5", "x2_4_6"}},
      {{0, 1, 2}, {"x1_3_5", "x2_3_5", "x1_4_5", "x2_4_5", "x1_3_6", "x2_3_6", "x1_4_6", "x2_4_6"}},
      {{1, 0, 2}, {"x1_3_5", "x1_4_5", "x2_3_5", "x2_4_5", "x1_3_6", "x1_4_6", "x2_3_6", "x2_4_6"}},
  };
  for (const Case& c : cases) {
    fieldSpec.order = c.order;
    EXPECT_EQ(NamesOf(fieldSpec), c.names);
  }
}

TEST(ExpandFieldSpec, SetsInTurnAndBackwardRangesGiveNothing) {
  PageFieldSpec fieldSpec;
  fieldSpec.nameFormat = "w%03d";
  fieldSpec.setCount = 3;
  fieldSpec.argumentCount = 1;
  // One range per set: 7 to 8 gives two names, 5 to 4 none, and 0 to 0 one. The empty set must not
  // end the walk, or w000 would be lost.
  fieldSpec.ranges = {{7, 8}, {5, 4}, {0, 0}};
  EXPECT_EQ(NamesOf(fieldSpec), (std::vector<std::string>{"w007", "w008", "w000"}));
  // The last value of a range is 65535: the walk still ends.
  fieldSpec.setCount = 1;
  // A 16-bit counter tested with "not above the last" would wrap from 65535 to 0 and run forever.
  // The names also show that %03d is a minimum width.
  fieldSpec.ranges = {{65534, 65535}};
  EXPECT_EQ(NamesOf(fieldSpec), (std::vector<std::string>{"w65534", "w65535"}));
  // No sets: the pattern is the name.
  PageFieldSpec literal;
  // Both counts stay at their defaults. This differs from one set with a backward range, which
  // gives no name at all.
  literal.nameFormat = "h9402";
  EXPECT_EQ(NamesOf(literal), std::vector<std::string>{"h9402"});
}

TEST(FormatFieldName, ConversionsWidthsAndTheLengthLimit) {
  struct Case {
    const char* format;
    std::array<int, 4> arguments;
    std::string name;
  } cases[] = {
      {"s%03dn%d", {7, 2, 9, 9}, "s007n2"},
      {"i14_%03d_%02d_%dn%d", {101, 5, 3, 1}, "i14_101_05_3n1"},
      {"h%d", {1234, 0, 0, 0}, "h1234"},
      {"h%03d", {1234, 0, 0, 0}, "h1234"},
      {"a%4db", {12, 0, 0, 0}, "a  12b"},
      {"100%%%d", {5, 0, 0, 0}, "100%5"},
      {"h000", {1, 2, 3, 4}, "h000"},
      {"%d%d%d%d%d", {1, 2, 3, 4}, "12340"},
  };
  // Arguments are taken from left to right and spare ones are ignored. "%%" gives one percent sign
  // and takes no argument, so "100%%%d" with 5 becomes "100%5". A fifth %d finds no argument and
  // prints 0, hence "12340".
  for (const Case& c : cases) EXPECT_EQ(FormatFieldName(c.format, c.arguments), c.name) << c.format;
  const std::string longFormat(70, 'x');
  // The 70 letters alone must reach the limit, so the digit is cut off. A kFieldNameMax above 70
  // would need a longer pattern here.
  EXPECT_EQ(FormatFieldName(longFormat + "%d", {1, 0, 0, 0}), std::string(kFieldNameMax, 'x'));
}

}  // namespace

#include "editor/page_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "directory/key_settings.h"
#include "directory/speed_dial_store.h"
#include "engine/handler_family.h"
#include "engine/image.h"
#include "platform/cp932.h"
#include "tests/editor/page_test_support.h"
#include "tests/engine/handler_cases.h"
#include "tests/engine/speed_dial_fixture.h"

namespace {

using page_test::Repeat;

using speed_dial_test::Cp;

// ---- a fixture family: settings whose reads the test scripts ----------------

// What a read appends, by the line's program number and keys ("185=01"); a
// read without an entry is refused.
std::map<std::string, std::string> g_reads;
std::map<std::string, int> g_readCount;

std::uint8_t ScriptedRead(PortRecord& record) {
  const std::string line(record.line, record.length);
  const std::size_t equals = line.find('=');
  const std::size_t dash = line.find('-', equals);
  std::string key = line.substr(0, equals + 1);
  if (dash != std::string::npos) key += line.substr(equals + 1, dash - equals - 1);
  ++g_readCount[key];
  const auto it = g_reads.find(key);
  if (it == g_reads.end()) return 1;
  for (char c : it->second) AppendLineChar(record, c);
  return 0;
}

constexpr ProgramNumberEntry kFixtureRecords[] = {
    {"000", {0, 0x01, {0x14}, 0, 1, 0, 0, 0}},                // access code: 1-4 digits
    {"002", {0, 0x01, {0x11}, 0, 1, 0, 0, 0}},                // one digit
    {"009", {0, 0x21, {0x33, 0x03, 0x22}, 1, 1, 0, 0, 0}},    // port range, "00"
    {"185", {0, 0x12, {0x22, 0x11, 0x0C}, 1, 1, 0, 0, 0}},    // line, type, number
    {"160", {0, 0x12, {0x22, 0x11, 0x22}, 1, 1, 0, 0, 0}},    // entry; flag, value
};
constexpr SlotBinding kFixtureSlots[] = {{1, nullptr, ScriptedRead}};
const HandlerFamily kFixtureFamily{"scripted reads", kFixtureRecords, kFixtureSlots};

class PageValuesTest : public engine_test::FixtureFamilyTest<kFixtureFamily> {
 protected:
  void SetUp() override {
    speed_dial_test::ResetPool();
    g_reads.clear();
    g_readCount.clear();
    g_DuplicateCheck = 0;
  }
  void TearDown() override {
    g_DuplicateCheck = 0;
    ResetMemoryImage();
  }
};

std::vector<std::string> Values(const KeySetValues& values) {
  return {values.values.begin(), values.values.begin() + values.count};
}

std::vector<std::string> Read(std::string_view name) {
  KeySetValues values;
  const int count = ReadFieldValues(name, values);
  EXPECT_EQ(count, values.count);
  return Values(values);
}

// A field name and the values of its key set.
struct ReadCase {
  const char* name;
  std::vector<std::string> values;
};

template <std::size_t N>
void ExpectReads(const ReadCase (&cases)[N]) {
  for (const ReadCase& c : cases) EXPECT_EQ(Read(c.name), c.values) << c.name;
}

// ---- names and commands -------------------------------------------------------

TEST(FieldNames, KeySetIndexAndReadCommand) {
  struct Case {
    const char* name;
    const char* keySet;
    int index;
    const char* command;
    int dataField;
  } cases[] = {
      {"h009_101sn1", "h009_101s", 0, "*009101##", 1},
      {"h003_11", "h003_11", 0, "*00311#", 0},
      {"h013_01s", "h013_01s", 0, "*01301##", 0},
      {"h185_01n2", "h185_01", 1, "*18501#", 2},
      {"h9400_0", "h9400_0", 0, "*94000#", 0},
      {"h9241n5", "h9241", 4, "*9241#", 5},
      {"h002", "h002", 0, "*002#", 0},
      {"h113_101s_3", "h113_101s_3", 0, "*113101#3#", 0},
      {"s000n4", "s000", 3, nullptr, 0},
      {"t101_980n1", "t101_980", 0, nullptr, 0},
      {"i14_101_01_2n2", "i14_101_01_2", 1, nullptr, 0},
      {"w004_01", "w004_01", 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FieldKeySet(c.name), c.keySet);
    EXPECT_EQ(FieldValueIndex(c.name), c.index);
    if (c.command == nullptr) continue;
    const ReadCommand read = FieldNameToReadCommand(c.name);
    EXPECT_EQ(read.command, c.command);
    EXPECT_EQ(read.dataField, c.dataField);
  }
}

TEST(SplitDisplayValues, ValueBetweenTheKeysAndTheFinalC) {
  using V = std::vector<std::string>;
  struct Case {
    const char* line;
    std::optional<V> values;
  } cases[] = {
      {"050=4-5c", V{"5"}},
      {"002=1c                     ", V{"1"}},
      {"009=101,-000,000,000,000c", V{"000", "000", "000", "000"}},
      {"185=01-3,c", V{"3", ""}},
      {"000=c", V{""}},
      {"9401=113-192168001010c", V{"192168001010"}},
      {"050=4-5P", std::nullopt},   // a write: no "c"
      {"050=4-", std::nullopt},
      {"--P", std::nullopt},
      {"   =", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDisplayValues(c.line), c.values) << c.line;
}

// ---- settings ------------------------------------------------------------------

TEST_F(PageValuesTest, SettingsAreReadAtPort129) {
  g_reads = {{"185=01", "3,0312345678"}, {"185=02", "7"}, {"002=", "1"},
             {"009=101,", "001,002,003,004"}, {"185=04", "1,2,3,4,5,6"}};
  const ReadCase cases[] = {
      {"h185_01n1", {"3", "0312345678"}},
      {"h185_02n1", {"7", "7"}},   // one value for a name with "n": at every index
      {"h185_03n1", {"", ""}},     // refused: one empty value per data field
      {"h185_04n2", {"1", "2", "3", "4", "5"}},  // at most five
      {"h002", {"1"}},
      {"h009_101sn1", {"001", "002", "003", "004"}},
      {"h005", {}},                // a blank number has no data field
  };
  ExpectReads(cases);
  // The reads went to port 129; port 1 was never typed into.
  EXPECT_EQ(g_PortRecords[0].length, 0);
  EXPECT_EQ(g_PortRecords[0].line[3], 0);
}

// A single value as long as the fixed digit counts of the data fields
// together is cut into them; any other stands at every index.
TEST_F(PageValuesTest, AJoinedReadIsCutIntoItsFixedFields) {
  g_reads = {{"160=01", "116"}, {"160=02", "000"}, {"160=03", "16"}, {"160=04", "1160"},
             {"160=05", "1,16"}, {"160=06", ""}, {"160=07", "116"}, {"185=01", "312"}};
  const ReadCase cases[] = {
      {"h160_01n1", {"1", "16"}},
      {"h160_02n2", {"0", "00"}},
      {"h160_03n1", {"16", "16"}},      // shorter than the fields
      {"h160_04n1", {"1160", "1160"}},  // longer
      {"h160_05n1", {"1", "16"}},
      {"h160_06n1", {"", ""}},
      {"h160_07", {"116"}},             // a name without a data-field number
      {"h185_01n1", {"312", "312"}},    // the number's digit count varies
  };
  ExpectReads(cases);
}

TEST_F(PageValuesTest, AccessCodesAreNeverShown) {
  g_reads = {{"000=", "3851"}};
  EXPECT_EQ(Read("h000"), std::vector<std::string>{""});
  std::string output;
  EXPECT_EQ(BuildPageValues("01hosyu_01m.js", output), 5);
  EXPECT_EQ(output.find("3851"), std::string::npos);
  EXPECT_EQ(g_readCount["000="], 0);
  EXPECT_EQ(output.substr(0, 1), ",");
}

// The line values of 185 come first for index 1, then for index 2; each line
// is read once and its second value serves the later pass.
TEST_F(PageValuesTest, EachKeySetIsReadOncePerPage) {
  g_reads = {{"185=01", "3,0312345678"}, {"185=05", "2,99"}};
  std::string output = "kept:";
  EXPECT_EQ(BuildPageValues("03gaisen_15m.js", output), 4);
  std::string expected = "kept:3,,,,2,0312345678,,,,99," + Repeat(",", 150) + ",,,";
  EXPECT_EQ(output, expected);
  int reads = 0;
  for (const auto& [key, count] : g_readCount) {
    EXPECT_EQ(count, 1) << key;
    reads += count;
  }
  EXPECT_EQ(reads, 80);
}

TEST_F(PageValuesTest, UnknownScriptAppendsNothing) {
  std::string output = "x";
  EXPECT_EQ(BuildPageValues("99none_01m.js", output), 0);
  EXPECT_EQ(output, "x");
}

// 160 and 167 read flag and value as one text with the program's own
// handlers; the page shows them in their two fields.
TEST(FlaggedValuePages, FlagAndValueShowInTheirFields) {
  ResetMemoryImage();
  g_FlaggedValues160[2][7] = 0x90;   // entry 03 sub 8: flag 1, value 16
  g_FlaggedValues160[11][0] = 0x05;  // entry 12 sub 1: flag 0, value 05
  g_FlaggedValues167[0][3] = 0x81;   // entry 01 sub 4: flag 1, value 01
  const ReadCase cases[] = {
      {"h160_03s_8n1", {"1", "16"}},
      {"h160_03s_8n2", {"1", "16"}},
      {"h160_12s_1n1", {"0", "05"}},
      {"h160_01s_1n1", {"0", "00"}},
      {"h167_01s_4n2", {"1", "01"}},
  };
  ExpectReads(cases);
  // Entries 01-12, subs 1-8, each flag then value.
  std::string output;
  BuildPageValues("03gaisen_09m.js", output);
  EXPECT_EQ(output, Repeat("0,00,", 23) + "1,16," + Repeat("0,00,", 64) + "0,05," + Repeat("0,00,", 7));
  ResetMemoryImage();
}

// ---- phone-book entries ---------------------------------------------------------

TEST_F(PageValuesTest, SystemListPageShowsNumberNamesAndGroup) {
  speed_dial_test::SetEntry(0, "0312345678", Cp("ﾔﾏﾀﾞ"), 3, Cp("山田"));
  speed_dial_test::SetEntry(49, "#*P-M", "", 7, "");
  std::string output;
  EXPECT_EQ(BuildPageValues("16tansyuku_01m.js", output), 1);
  EXPECT_EQ(output, Cp("0312345678,山田,ﾔﾏﾀﾞ,03,") + Repeat(",,,01,", 48) + "#*P-M,,,07,");
}

TEST_F(PageValuesTest, EntriesBeyondTheMemorySizeAreEmpty) {
  std::string output;
  BuildPageValues("16tansyuku_13m.js", output);  // entries 600-649 at size 600
  EXPECT_EQ(output, Repeat(",", 200));
  output.clear();
  BuildPageValues("16tansyuku_12m.js", output);
  EXPECT_EQ(output, Repeat(",,,01,", 50));
  // Phone books at size 1000 hold 990-999 only.
  ChangeSpeedDialMemorySize(2);
  SpeedDialTextRecord record{};
  std::strcpy(record.number, "123");
  StorePortSpeedDial(102, 995, record);
  output.clear();
  BuildPageValues("17tel_01m.js", output);
  EXPECT_EQ(output, Repeat(",,,", 35) + "123,,," + Repeat(",,,", 4));
  EXPECT_EQ(Read("t101_990n2"), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Read("t111_990n1"), (std::vector<std::string>{"", "", ""}));
}

TEST_F(PageValuesTest, DuplicateCheckReadsTheEditCopy) {
  speed_dial_test::SetEntry(200, "111");
  SpeedDialTextRecord record{};
  std::strcpy(record.number, "222");
  std::strcpy(record.name, "B");
  g_DuplicateCheck = 1;
  CommitSpeedDialEdits(0, 0, 2);
  StoreSystemSpeedDialChecked(201, record, 0);
  StorePortSpeedDialChecked(101, 981, record, 0);
  EXPECT_EQ(Read("s201n1"), (std::vector<std::string>{"222", "B", "", "00"}));
  EXPECT_EQ(Read("t101_981n2"), (std::vector<std::string>{"222", "B", ""}));
  g_DuplicateCheck = 0;
  EXPECT_EQ(Read("s200n1"), (std::vector<std::string>{"111", "", "", "00"}));
  EXPECT_EQ(Read("s201n1"), (std::vector<std::string>{"", "", "", "01"}));
  EXPECT_EQ(Read("t101_981n1"), (std::vector<std::string>{"", "", ""}));
}

// ---- keys and the rest --------------------------------------------------------------

TEST_F(PageValuesTest, KeysGiveTheirTextLetterAndValue) {
  // Position 101 is port code 1.
  g_PortKeyTables[0][0] = 0x0C;  // one-touch key 1: function 12
  g_PortKeyTables[0][1] = 0x12;
  g_PortKeyTables[0][2] = 0x00;  // key 2: no function
  g_PortKeyTables[0][3] = 0x00;
  g_KeyLocks[0][2] = 1;          // key 3 locked
  g_PortKeyPages[0][32 * 2 + 2 * 4] = 0x0F;  // page 3 key 5: dial code "*"
  g_PortKeyPages[0][32 * 2 + 2 * 4 + 1] = 0x0B;
  auto textOf = [](std::uint8_t function, std::uint8_t value) {
    const std::string text = FormatKeyFunctionText(function, value);
    return text.substr(0, text.size() - 1);
  };
  const std::string locked = platform::Utf8ToCp932("変更不可 ");
  const ReadCase cases[] = {
      {"i92_101_01n2", {textOf(0x0C, 0x12), "B", "12"}},
      {"i92_101_02n1", {textOf(0x00, 0x00), "", "00"}},
      {"i92_101_03n3", {locked, "", ""}},
      {"i14_101_05_3n1", {textOf(0x0F, 0x0B), "E_*"}},
      {"i14_101_05_9n1", {"", ""}},  // no page 9
      {"w001", {""}},
      {"i20_101_01n1", {""}},
      {"x", {""}},
  };
  ExpectReads(cases);
}

TEST_F(PageValuesTest, WebPagesAreEmpty) {
  std::string output;
  EXPECT_EQ(BuildPageValues("20web_01m.js", output), 1);
  EXPECT_EQ(output, ",,,,,,,");
  output.clear();
  BuildPageValues("21access_01m.js", output);
  EXPECT_EQ(output, Repeat(",", 10));
}

// ---- the script text ------------------------------------------------------------------

TEST(PageScriptText, WrapsTheValuesInOneCall) {
  EXPECT_EQ(PageScriptText(",,,,,,,"), "InitElements(\",,,,,,,\");");
  const std::string kanji = platform::Utf8ToCp932("0312345678,山田,ﾔﾏﾀﾞ,03,");
  EXPECT_EQ(PageScriptText(kanji), "InitElements(\"" + kanji + "\");");
}

TEST(PageScriptText, StoredTextCannotLeaveTheString) {
  struct Case {
    std::string values;
    std::string escaped;
  } cases[] = {
      {"a\"b,", "a\\x22b,"},
      {"\");alert(1);//,", "\\x22);alert(1);//,"},
      {"a\\,", "a\\x5C,"},
      {"\\\",", "\\x5C\\x22,"},
      {"</script><script>x,", "\\x3C/script\\x3E\\x3Cscript\\x3Ex,"},
      {"it's,", "it\\x27s,"},
      {"a\nb\r\tc\x7f,", "a\\x0Ab\\x0D\\x09c\\x7F,"},
      // A double-byte character whose second byte is a backslash ("ソ", "表").
      {platform::Utf8ToCp932("ソ表,"), "\\u30BD\\u8868,"},
      // Other double-byte characters and half-width kana stand as they are.
      {platform::Utf8ToCp932("山田ﾔﾏﾀﾞ,"), platform::Utf8ToCp932("山田ﾔﾏﾀﾞ,")},
      // A lead byte without its second byte.
      {"\x83,", "\\uFFFD,"},
      {"\x83\"", "\\uFFFD\\x22"},
      {"ab\x83", "ab\\uFFFD"},
  };
  for (const Case& c : cases) {
    const std::string script = PageScriptText(c.values);
    EXPECT_EQ(script, "InitElements(\"" + c.escaped + "\");") << c.values;
    // Two double quotes only, both the call's own.
    EXPECT_EQ(std::count(script.begin(), script.end(), '"'), 2) << c.values;
  }
}

}  // namespace

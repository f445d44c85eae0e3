/*
 * Tests the path of a posted form from its bytes to the stored settings, from the smallest piece
 * upward. First come the decoding of values and the typing of a field name and its values into a
 * command, both without shared state. Then whole bodies go through ApplyFormPost, first against
 * fixture handlers that record the lines they receive, then against the program's own settings,
 * speed-dial entries and key tables. Those are globals, so the fixtures reset them in SetUp, and
 * several loops call SetUp again to keep their cases independent.
 */
#include "editor/form_post.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "directory/speed_dial_store.h"
#include "engine/handler_family.h"
#include "engine/image.h"
#include "engine/port_keys.h"
#include "tests/engine/handler_cases.h"
#include "tests/engine/speed_dial_fixture.h"

namespace {

using speed_dial_test::Cp;

// The bytes of a text as a form posts them: every byte but letters and
// digits as "%XX".
std::string Encoded(std::string_view bytes) {
  std::string out;
  // The loop variable is unsigned so that a byte such as 0xE3 prints as "%E3"; a sign-extended
  // char would print more digits than the buffer holds.
  for (unsigned char c : bytes) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      out += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  return out;
}

// Japanese text (UTF-8 here) as the browser posts it: CP932, encoded.
std::string Posted(const std::string& utf8) { return Encoded(Cp(utf8)); }

// Counts copies of the whole text, not bytes, so UTF-8 text has to be repeated before Cp converts
// it.
std::string Repeat(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// ---- decoding -----------------------------------------------------------------

TEST(UrlDecodeValue, DecodesUpToTheFirstDelimiterAndTheLimit) {
  // Delimiters count only in their raw form: "%2C" decodes to a comma that stays in the value,
  // while a plain comma ends it. The limit counts decoded bytes, so "%31%32%33%34" with limit 3
  // gives "123" and not a piece of the first escape. An escape cut short by the end or by a
  // delimiter is kept as it stands.
  struct Case {
    std::string text;
    std::size_t limit;
    std::string decoded;
  } cases[] = {
      {"a+b%2Cc", 16, "a b,c"},
      {"abc&def=1", 16, "abc"},
      {"ab=cd", 16, "ab"},
      {"ab,cd", 16, "ab"},
      {"a<b", 16, "a"},
      {"a>b", 16, "a"},
      {"a\rb", 16, "a"},
      {"a\nb", 16, "a"},
      {"a\tb", 16, "a"},
      {"%41%62%e3", 16, "Ab\xE3"},
      {"12345678901234567890", 16, "1234567890123456"},
      {"%31%32%33%34", 3, "123"},
      {"ab%00cd", 16, "ab"},  // a decoded NUL ends the value
      {"%", 16, "%"},
      {"5%4", 16, "5%4"},
      {"5%4&6", 16, "5%4"},
      {"", 16, ""},
      {"&", 16, ""},
      {"abc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UrlDecodeValue(c.text, c.limit), c.decoded);
  }
}

TEST(UrlDecodeShort, KeepsTwentyBytesWithoutALoneLeadByte) {
  // Double-byte characters take two bytes, so 20 bytes hold ten of them. After a leading "a" the
  // 20th byte is the first half of the tenth character and is dropped, which leaves 19 bytes.
  // Since the second byte of 字 could itself be a lead byte, the last byte alone can't tell whether
  // a character is whole; the text has to be followed from its start.
  struct Case {
    const char* what;
    std::string encoded;
    std::string decoded;
  } cases[] = {
      {"21 double-byte characters", Posted(Repeat("漢", 21)), Cp(Repeat("漢", 10))},
      {"a cut through the 10th character", Posted("a" + Repeat("あ", 10)), Cp("a" + Repeat("あ", 9))},
      {"second bytes in the lead range", Posted(Repeat("字", 11)), Cp(Repeat("字", 10))},
      {"half-width katakana", Posted("ｱｲｳｴｵ"), Cp("ｱｲｳｴｵ")},
      {"a lone lead byte", "AB%82", "AB"},
      {"ASCII", Repeat("x", 30), Repeat("x", 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UrlDecodeShort(c.encoded), c.decoded);
  }
}

// ---- formats and commands ----------------------------------------------------------

// Fields: 0xMN = minimum M, maximum N digits (N 0 = 16).
constexpr ProgramNumberRecord kOneKeyThreeDigits{0, 0x11, {0x11, 0x33}, 1, 1, 0, 0, 0};
// In these records the high digit of the second byte counts the key fields and the low digit the
// data fields, and the array lists keys before data. Here 0x12 means one key (0x22) and two data
// fields, 0x12 and 0x33; the first of these takes one or two digits, which makes it variable.
constexpr ProgramNumberRecord kVariableFirst{0, 0x12, {0x22, 0x12, 0x33}, 1, 1, 0, 0, 0};
constexpr ProgramNumberRecord kVariableSecondMayBeEmpty{0, 0x13, {0x22, 0x11, 0x03, 0x22}, 1, 1, 0, 0, 0};
constexpr ProgramNumberRecord kSixteenDigits{0, 0x01, {0x10}, 0, 1, 0, 0, 0};
// Two key fields, the second with minimum 0, ahead of one two-digit data field; this is the record
// for names whose "s" types the key twice.
constexpr ProgramNumberRecord kRangeKeys{0, 0x21, {0x33, 0x03, 0x22}, 1, 1, 0, 0, 0};
constexpr ProgramNumberRecord kNoDataFields{0, 0x00, {}, 0, 1, 0, 0, 0};

TEST(FieldFormats, WidthIsTheMinimumPrecisionTheMaximum) {
  // The last two numbers of the formats are the index of the variable field, or -1, and that
  // field's minimum. A variable field takes its maximum as width too: 0x12 becomes {2, 2} with
  // index 0 and minimum 1, and 0x03 becomes {3, 3} with minimum 0. A last field keeps its own
  // minimum as width, as 0x10 does with {1, 16}.
  struct Case {
    const char* what;
    ProgramNumberRecord record;
    FieldFormats formats;
  } cases[] = {
      {"one field", kOneKeyThreeDigits, {1, 1, {{3, 3}}, -1, 0}},
      {"variable first field", kVariableFirst, {1, 2, {{2, 2}, {3, 3}}, 0, 1}},
      {"variable second field", kVariableSecondMayBeEmpty, {1, 3, {{1, 1}, {3, 3}, {2, 2}}, 1, 0}},
      {"maximum 0 counts as 16", kSixteenDigits, {0, 1, {{1, 16}}, -1, 0}},
      {"the last field is never variable", {0, 0x02, {0x22, 0x12}, 0, 1, 0, 0, 0}, {0, 2, {{2, 2}, {1, 2}}, -1, 0}},
      {"no data fields", kNoDataFields, {0, 0, {}, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FieldFormatsOf(c.record), c.formats);
  }
  EXPECT_EQ(BuildFieldFormats("9999"), FieldFormats{});  // a number the table lacks
  EXPECT_EQ(BuildFieldFormats(""), FieldFormats{});
}

TEST(FormCommand, StarNumberKeysAndFormattedValues) {
  // A variable field whose value is no longer than its minimum ends the command unpadded. With
  // minimum 1, "5" ends it and "12" doesn't; with minimum 0, an empty value ends it, while "73" is
  // padded to " 73" and the next field follows. A first value of zero also ends it, whatever comes
  // after. A character that types nothing leaves a blank in its place, so "1a" at width 3 becomes
  // " 1 ".
  struct Case {
    const char* name;
    ProgramNumberRecord record;
    std::vector<std::string_view> values;
    std::string command;  // before the "#"
  } cases[] = {
      {"h001_1", kOneKeyThreeDigits, {"123"}, "*0011123"},
      {"h001_1", kOneKeyThreeDigits, {"5"}, "*0011  5"},       // right-aligned with blanks
      {"h001_1", kOneKeyThreeDigits, {"12345"}, "*0011123"},   // cut to the maximum
      {"h001_1", kOneKeyThreeDigits, {"%31%32%33"}, "*0011123"},
      {"h001_1", kOneKeyThreeDigits, {"1A"}, "*0011 1A"},     // hexadecimal digits are keys
      {"h001_1", kOneKeyThreeDigits, {"1a"}, "*0011 1 "},     // other characters type nothing
      {"h001_1", kOneKeyThreeDigits, {"1%23*"}, "*00111  "},  // nor "#" and "*"
      {"h001_1", kOneKeyThreeDigits, {"1%08"}, "*0011 1 "},   // nor backspace
      {"h001_1", kOneKeyThreeDigits, {}, "*0011   "},
      {"h053_07n1", kVariableFirst, {"5", "123"}, "*053075"},  // ends after a short variable field
      {"h053_07n1", kVariableFirst, {"12", "345"}, "*0530712345"},
      {"h053_07n1", kVariableFirst, {"", "345"}, "*05307"},
      {"h054_01n1", kVariableSecondMayBeEmpty, {"0", "7", "12"}, "*054010"},  // first value 0
      {"h054_01n1", kVariableSecondMayBeEmpty, {"00", "7", "12"}, "*054010"},
      {"h054_01n1", kVariableSecondMayBeEmpty, {"5", "", "12"}, "*054015"},
      {"h054_01n1", kVariableSecondMayBeEmpty, {"5", "73", "12"}, "*054015 7312"},
      {"h056_101s", kRangeKeys, {"05"}, "*05610110105"},       // "s": the range key..key
      {"h013_01s", kNoDataFields, {}, "*0130101"},
      {"h185_02n1", kNoDataFields, {}, "*18502"},
      {"h009_101sn1", kNoDataFields, {}, "*009101101"},
      {"h9401_113", kNoDataFields, {}, "*9401113"},
      {"h0*1_1#", kNoDataFields, {}, "*0 11 "},  // name characters other than digits type nothing
      {"hs", kNoDataFields, {}, "*"},
      {"h", kNoDataFields, {}, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two calls share one string, so their order matters: the name supplies "*", the program
    // number and the keys, and the values are appended behind them. The "n1" of a group member is
    // not typed.
    std::string command = FieldNameToCommand(c.name);
    AppendFieldValues(command, FieldFormatsOf(c.record), c.values);
    EXPECT_EQ(command, c.command);
  }
}

// ---- the walk over settings, with fixture program numbers ---------------------------

// What the fixture handlers saw: the line at each write, "?" and the line at
// each read.
std::vector<std::string> g_Seen;

// Copies exactly length characters, so the entry neither relies on a terminator nor changes when
// the record is used again.
std::uint8_t FixtureWrite(PortRecord& r) {
  g_Seen.emplace_back(r.line, r.length);
  return 0;
}

// The "?" sets a read apart from a write of the same line, as in "?055=" for a command without
// data.
std::uint8_t FixtureRead(PortRecord& r) {
  g_Seen.push_back("?" + std::string(r.line, r.length));
  return 0;
}

// Number 052 takes a single digit so that it can serve as bait: if the value "5#*0521#" could end
// its field and start a command, a write to 052 would show up among the lines seen.
constexpr ProgramNumberEntry kFixtureRecords[] = {
    {"001", kOneKeyThreeDigits},
    {"051", kSixteenDigits},
    {"052", {0, 0x01, {0x11}, 0, 1, 0, 0, 0}},
    {"053", kVariableFirst},
    {"054", kVariableSecondMayBeEmpty},
    {"055", kNoDataFields},
    {"056", kRangeKeys},
    {"9201", {0, 0x11, {0x22, 0x14}, 1, 1, 0, 0, 0}},
};
// A single binding serves the fixture table, so lines for different program numbers collect in
// g_Seen in the order they were applied.
constexpr SlotBinding kFixtureSlots[] = {{1, FixtureWrite, FixtureRead}};
const HandlerFamily kFixtureFamily{"form fixture", kFixtureRecords, kFixtureSlots};

class FormPostSettings : public engine_test::FixtureFamilyTest<kFixtureFamily> {
 protected:
  void SetUp() override {
    speed_dial_test::ResetPool();
    g_Seen.clear();
  }
};

// Pairs a body with the handler lines it must cause, in order; an empty list means that no handler
// may be called.
struct PostCase {
  std::string body;
  std::vector<std::string> seen;
};

TEST_F(FormPostSettings, TypesEachFieldAsAWriteCommandAtPortOne) {
  // A line reads as number, "=", keys, "-", data fields, with commas inside each part:
  // "053=07-12,345" is number 053, key 07, values 12 and 345. A group is applied only when its
  // members are complete and in order, unless a variable field ends it early, as 053 key 08 shows.
  // The body with a NUL passes its length of 21 explicitly, because a string built from the
  // literal alone would stop at the NUL.
  const PostCase cases[] = {
      {"h001_1=123", {"001=1-123"}},
      {"h001_1=111&h001_1=222", {"001=1-222"}},  // of a run of equal names the last
      {"h001_1=&h001_2=333", {"001=2-333"}},     // an empty value applies nothing
      {"h001_1=5", {}},                           // short of the minimum: nothing is written
      {"&h001_1=123", {"001=1-123"}},
      {"w001=&w002_01=&i15_1=1&x=1&h001_2=456", {"001=2-456"}},
      {"h9201_12=3", {"9201=12-3"}},
      {"h056_101s=05", {"056=101,101-05"}},
      {"h051=1234567890123456", {"051=1234567890123456"}},
      {"h055=1", {"?055="}},  // no data field: the key part and "#"
      {"h055n1=1", {}},        // no data field in a group: nothing
      // groups
      {"h053_07n1=12&h053_07n2=345&h053_08n1=5&h053_08n2=999", {"053=07-12,345", "053=08-5"}},
      {"h053_07n1=12&h001_1=123", {"001=1-123"}},  // a member missing
      {"h053_07n2=345&h053_07n1=12", {}},          // members out of order
      {"h054_01n1=0&h054_01n2=&h054_01n3=12", {"054=01-0,"}},
      // a group per line, the first values of all lines before the second ones
      {"h053_01n1=11&h053_02n1=22&h053_01n2=111&h053_02n2=222&h001_1=123",
       {"053=01-11,111", "053=02-22,222", "001=1-123"}},
      // the body ends at its first NUL
      {std::string("h001_1=123\0h001_2=456", 21), {"001=1-123"}},
  };
  for (const PostCase& c : cases) {
    SCOPED_TRACE(c.body);
    g_Seen.clear();
    ApplyFormPost(c.body);
    EXPECT_EQ(g_Seen, c.seen);
  }
}

TEST_F(FormPostSettings, HostileNamesAndValuesStayInsideTheirFields) {
  // A value that is all blanks once typed turns the command into a read: "%" gives "?001=1-". By
  // contrast "%4" leaves one digit, which is short of the minimum of three, so no handler is
  // called. Over-long values are cut to the field's maximum, so 5000 sevens become 777.
  const PostCase cases[] = {
      {"", {}},
      {"=", {}},
      {"&&&&", {}},
      {"==&==", {}},
      {"h001_1", {}},
      {"h001_1&h001_2=456", {"001=2-456"}},
      {"h001_1=123&", {"001=1-123"}},
      // a value cannot end its field, start a command or erase
      {"h051=5%23*0521%23", {"051=50521"}},
      {"h051=5#*0521#", {"051=50521"}},
      {"h051=12%08%083", {"051=123"}},
      // nor can a name
      {"h051*0521=5", {"051=05215"}},
      {"h051%23*0521=5", {"051=2305215"}},  // names are not decoded
      // a command longer than the work buffer is not typed at all
      {"h001_" + Repeat("1", 100) + "=123", {}},
      {"h001_1" + Repeat("s", 60) + "=123", {}},
      // long values are cut
      {"h001_1=" + Repeat("7", 5000), {"001=1-777"}},
      {"h001_1=" + Repeat("%37", 5000), {"001=1-777"}},
      // broken escapes and characters that type nothing
      {"h001_1=%", {"?001=1-"}},
      {"h001_1=%4", {}},
      {"h001_1=%%%", {"?001=1-"}},
      {"h001_1=%FF%FE%00", {"?001=1-"}},
      // group names without a group
      {"h053_07n", {}},
      {"h053_07n9=1", {}},
      {"hn1=1", {}},
      {"h053_07n1=12&h053_07n2", {}},
      {"h053_07n1=12&h053_07n2=" + Repeat("9", 3000), {"053=07-12,999"}},
      // other kinds with broken names
      {"s=1&sn1=1&s99n1=1&sabcn1=1&s000=1&s000n=1&s999n1=1&s999n1=1", {}},
      {"t=1&t1n1=1&t101n1=1&t101x980n1=1&t999_999n1=1&t101_970n1=1&t129_980n1=1", {}},
      {"i=1&i9=1&i92=B&i92n1=B&i92_n1=B&i14=1&i14n1=1_00&i92_101_01n1=B&i92_101_01n2=" +
           Repeat("1", 100),
       {}},
      {"i92_101_" + Repeat("0", 80) + "n1=B&i92_101_" + Repeat("0", 80) + "n2=012", {}},
      {"i14_101_" + Repeat("1", 80) + "n2=B_01", {}},
  };
  for (const PostCase& c : cases) {
    // Some bodies run to thousands of characters, so the trace shows just the beginning.
    SCOPED_TRACE(c.body.substr(0, 120));
    g_Seen.clear();
    // The snapshot catches what g_Seen can't, a changed byte outside the fixture handlers, for
    // example an entry or key stored from a broken "s", "t" or "i" name.
    const auto before = engine_test::Snapshot();
    // A std::string would have a NUL behind its last character; the vector has none, so the walk
    // has to stop by the length it is given.
    std::vector<char> body(c.body.begin(), c.body.end());  // exactly the body's bytes
    ApplyFormPost(std::string_view(body.data(), body.size()));
    EXPECT_EQ(g_Seen, c.seen);
    EXPECT_EQ(engine_test::ChangesSince(before), std::vector<std::string>{});
  }
}

// Fields count even when nothing is applied: "h001_1=1" is too short to write, and "w001" and "x"
// are passed over, yet the body answers 3. Entry fields group in the same way as settings, so
// s000n1 is one step, n2 to n4 together the second and s001n1 the third.
TEST_F(FormPostSettings, AnswersTheNumberOfWalkSteps) {
  EXPECT_EQ(ApplyFormPost(""), 0);
  EXPECT_EQ(ApplyFormPost("h001_1"), 0);  // no "=": nothing to walk
  EXPECT_EQ(ApplyFormPost("h001_1=1&w001=&x=2"), 3);
  // the later members of a group are passed in one step
  EXPECT_EQ(ApplyFormPost("h053_07n1=12&h053_07n2=345&h001_1=123"), 3);
  EXPECT_EQ(ApplyFormPost("s000n1=1&s000n2=&s000n3=&s000n4=00&s001n1=2"), 3);
}

// ---- the walk over settings, entries and keys of the program's own numbers ---------

using Bytes = std::vector<unsigned>;
Bytes Entry(const std::uint8_t* entry) { return {entry[0], entry[1]}; }
// Codes and keys count from 1 and a key takes two bytes, so key 5 of code 1 starts at byte 8 of
// table 0.
Bytes OneTouchKey(unsigned code, unsigned key) { return Entry(&g_PortKeyTables[code - 1][2 * (key - 1)]); }
// A page takes 32 bytes, sixteen keys of two bytes each; key 3 of page 2 starts at 32 + 4 = 36.
Bytes PageKey(unsigned code, unsigned page, unsigned key) {
  return Entry(&g_PortKeyPages[code - 1][32 * (page - 1) + 2 * (key - 1)]);
}

// Gathers an entry in comparable form. The names hold CP932 bytes, which the stream operator
// prints through Encoded so that a failure message stays readable.
struct Read {
  int result;
  std::string number, kana, name;
  char group;
  friend bool operator==(const Read&, const Read&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Read& r) {
    return out << r.result << " [" << r.number << "] [" << Encoded(r.kana) << "] [" << Encoded(r.name)
               << "] " << r.group;
  }
};

// The getter is passed in so that the live entries and the edit copy are read the same way. The
// record is zeroed first, which leaves its text fields empty strings unless the getter fills them.
Read ReadEntry(int (*get)(int, SpeedDialTextRecord&), int n) {
  SpeedDialTextRecord record{};
  const int result = get(n, record);
  return {result, record.number, record.kana, record.name, record.group};
}
Read ReadEntry(int (*get)(int, int, SpeedDialTextRecord&), int position, int k) {
  SpeedDialTextRecord record{};
  const int result = get(position, k, record);
  return {result, record.number, record.kana, record.name, record.group};
}

// Works on the program's own tables with the duplicate check off, so entries go straight to the
// live pool; a test that wants the edit copy turns the check on itself.
class FormPostImage : public ::testing::Test {
 protected:
  void SetUp() override {
    speed_dial_test::ResetPool();
    InitPortKeyDefaults();
    std::memset(g_SpeedDialEditCopy, 0, sizeof g_SpeedDialEditCopy);
    g_DuplicateCheck = 0;
    std::memset(g_DuplicateList, 0, sizeof g_DuplicateList);
    g_DuplicateCount = 0;
    g_DuplicatePort = 0;
  }
  void TearDown() override { g_DuplicateCheck = 0; }
};

TEST_F(FormPostImage, SettingsChangeTheirBytes) {
  // The number of changed bytes guards against side effects that the listed bytes would miss. In
  // the 364 case with "%23*0021%23" a second command would also change the option byte of 002,
  // making two changes instead of one. In the 030 case byte 8 already holds 0x0C by default, so
  // the three changes include a byte that is not listed.
  struct Case {
    std::string body;
    std::vector<std::pair<const std::uint8_t*, unsigned>> bytes;  // byte, value after the post
    std::size_t changes;  // bytes changed outside the sessions
  } cases[] = {
      {"h002=1", {{&g_SystemOptions[21], 0x10}}, 1},
      {"h364_101s=05", {{&g_PortRows4B[0][0], 5}}, 1},
      {"h364_102sn1=07", {{&g_PortRows4B[1][0], 7}}, 1},
      {"h364_103s=05%23*0021%23", {{&g_PortRows4B[2][0], 5}}, 1},
      {"h364_101s=49", {}, 0},  // refused by the handler
      // 030 is assigned by the fix-ups: key 5 takes function 12 from key 12
      {"h030_101_05=12", {{&g_PortKeyTables[0][8], 0x0C}, {&g_PortKeyTables[0][9], 0x12},
                          {&g_PortKeyTables[0][23], 0x00}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Cases run on a freshly reset image; otherwise a value left by the case before could hide a
    // change or add one.
    SetUp();
    const auto before = engine_test::Snapshot();
    ApplyFormPost(c.body);
    for (const auto& [byte, value] : c.bytes) EXPECT_EQ(*byte, value);
    EXPECT_EQ(engine_test::ChangesSince(before).size(), c.changes);
  }
}

TEST_F(FormPostImage, EntryFieldsAreStoredAsOneRecord) {
  const std::string longNumber = Repeat("1234567890", 3);
  // A post carries number, name, kana and group as n1 to n4, whereas Read lists kana before name.
  // Members that are absent count as empty and the group as 0, and the members of one entry are
  // found even with another entry's field between them. The last digit of the group value is kept,
  // so "03" gives '3'. A refused entry reads back with result 0 and group '1'.
  struct Case {
    const char* what;
    std::string body;
    int position;  // 0 for the system list
    int entry;
    Read read;
  } cases[] = {
      {"system entry", "s007n1=0312345678&s007n2=" + Posted("漢字") + "&s007n3=" + Posted("ｶﾝｼﾞ") + "&s007n4=03",
       0, 7, {1, "0312345678", Cp("ｶﾝｼﾞ"), Cp("漢字"), '3'}},
      {"dial symbols", "s008n1=%2A12%23P-M&s008n2=&s008n3=&s008n4=00", 0, 8, {1, "*12#P-M", "", "", '0'}},
      {"missing fields", "s010n1=123", 0, 10, {1, "123", "", "", '0'}},
      {"number cut at 24", "s011n1=" + longNumber, 0, 11, {1, longNumber.substr(0, 24), "", "", '0'}},
      {"kanji name of 21 characters", "s012n1=1&s012n2=" + Posted(Repeat("漢", 21)), 0, 12,
       {1, "1", "", Cp(Repeat("漢", 10)), '0'}},
      {"group of many digits", "s013n1=1&s013n2=&s013n3=&s013n4=0000000000000000000000000000007", 0, 13,
       {1, "1", "", "", '7'}},
      {"beyond the memory size", "s600n1=1", 0, 600, {0, "", "", "", '1'}},
      {"fields of two entries", "s014n1=14&s015n1=15&s014n2=" + Posted("十四"), 0, 14,
       {1, "14", "", Cp("十四"), '0'}},
      {"phone-book entry", "t101_980n1=0123&t101_980n2=" + Posted("名前") + "&t101_980n3=" + Posted("ﾅﾏｴ"),
       101, 980, {1, "0123", Cp("ﾅﾏｴ"), Cp("名前"), '0'}},
      {"phone-book entry beyond the book", "t101_979n1=1", 101, 979, {0, "", "", "", '1'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ApplyFormPost(c.body);
    const Read read = c.position == 0 ? ReadEntry(GetSystemSpeedDial, c.entry)
                                      : ReadEntry(GetPortSpeedDial, c.position, c.entry);
    EXPECT_EQ(read, c.read);
  }
}

// A kana name typed in full width is stored in its half-width form, at most
// 20 bytes; what has none is blanked by the store.
TEST_F(FormPostImage, KanaNamesAreStoredHalfWidth) {
  // The conversion has to come before the cut to 20 bytes: twenty full-width characters arrive as
  // 40 bytes and are still all kept. A voiced kana needs two half-width bytes, so after 19 others
  // it would end at byte 21 and is left out whole, not stored without its mark. The three hiragana
  // take two bytes each, which gives six blanks.
  struct Case {
    const char* what;
    std::string kana;  // as typed
    std::string stored;
  } cases[] = {
      {"full-width katakana", "ヤマダ", "ﾔﾏﾀﾞ"},
      {"voiced and semi-voiced", "ガッツ・パワー", "ｶﾞｯﾂ･ﾊﾟﾜｰ"},
      {"digits and letters", "ＡＢＣ１２３ａｂｃ", "ABC123abc"},
      {"half-width already", "ﾔﾏﾀﾞ", "ﾔﾏﾀﾞ"},
      {"no half-width form", "やまだヤ", "      ﾔ"},
      {"twenty full-width characters", Repeat("ア", 20), Repeat("ｱ", 20)},
      {"a voiced kana past the 20th byte", Repeat("ア", 19) + "ガ", Repeat("ｱ", 19)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // One post stores the same kana in the system list and in a phone book, so both paths are
    // checked against the same result.
    ApplyFormPost("s007n1=1&s007n2=&s007n3=" + Posted(c.kana) + "&s007n4=00&t101_980n1=2&t101_980n2=&t101_980n3=" +
                  Posted(c.kana));
    EXPECT_EQ(ReadEntry(GetSystemSpeedDial, 7).kana, Cp(c.stored));
    EXPECT_EQ(ReadEntry(GetPortSpeedDial, 101, 980).kana, Cp(c.stored));
  }
}

TEST_F(FormPostImage, WithTheCheckOnEntriesGoToTheEditCopyAndDuplicatesAreListed) {
  g_DuplicateCheck = 1;
  speed_dial_test::SetEntry(7, "555");  // the live entry stays as it is
  std::strcpy(g_SpeedDialEditCopy[3].kana, "OLD");  // the page is emptied by its first entry
  // Builds the four fields of one system entry with a trailing "&", so that the results can be
  // joined into one body.
  auto entry = [](int n, const char* number) {
    char text[96];
    std::snprintf(text, sizeof text, "s%03dn1=%s&s%03dn2=&s%03dn3=&s%03dn4=00&", n, number, n, n, n);
    return std::string(text);
  };
  // Entry 0 comes first because it is what empties the page of the edit copy; the old kana of
  // entry 3 has to be gone afterwards. Its number 999 matches no other, so it adds no pair.
  ApplyFormPost(entry(0, "999") + entry(3, "111") + entry(7, "111") + entry(9, "111"));
  EXPECT_EQ(ReadEntry(GetSystemSpeedDialEdit, 3), (Read{1, "111", "", "", '0'}));
  EXPECT_EQ(ReadEntry(GetSystemSpeedDialEdit, 7).number, "111");
  EXPECT_EQ(ReadEntry(GetSystemSpeedDial, 7).number, "555");
  EXPECT_EQ(g_DuplicateList[0][0], 3);
  EXPECT_EQ(g_DuplicateList[0][1], 7);
  EXPECT_EQ(g_DuplicateCount, 3);  // 7 meets 3, 9 meets 3 and 7

  // The second post replaces the first one's findings: row 0 now holds the phone-book pair, and
  // the port names the book it belongs to.
  ApplyFormPost("t102_980n1=55&t102_980n2=&t102_980n3=&t102_985n1=55&t102_985n2=&t102_985n3=");
  EXPECT_EQ(ReadEntry(GetPortSpeedDialEdit, 102, 985).number, "55");
  EXPECT_EQ(ReadEntry(GetPortSpeedDial, 102, 985).number, "");
  EXPECT_EQ(g_DuplicateList[0][0], 980);
  EXPECT_EQ(g_DuplicateList[0][1], 985);
  EXPECT_EQ(g_DuplicatePort, 102);
  EXPECT_EQ(g_DuplicateCount, 1);  // the post set the count to 0 first
}

TEST_F(FormPostImage, EveryPostStartsWithAnEmptyDuplicateList) {
  g_DuplicateCount = 4;
  g_DuplicateList[0][0] = 1;
  g_DuplicateList[0][1] = 2;
  // Row 49 lies far beyond the count of 4, so clearing just the counted rows would leave it
  // behind. The posted field is one the walk passes over and the check is off, so the reset
  // depends on neither.
  g_DuplicateList[49][1] = 9;
  ApplyFormPost("w001=");
  EXPECT_EQ(g_DuplicateCount, 0);
  for (const auto& pair : g_DuplicateList) {
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 0);
  }
}

TEST_F(FormPostImage, KeysAreStoredFromTheirLetterAndValue) {
  // An "i92" key gets its letter and its value from two fields, an "i14" key from one field joined
  // by "_"; B with 120 and B_12 both store 0x0C, 0x12. The cases not applied leave the default
  // 0x0C, 0x05, whereas an empty "i14" value clears the key to zeros.
  struct Case {
    // One pointer type fits both readers, so the lambdas fix the key and page themselves and
    // ignore the second argument.
    std::string body;
    Bytes (*key)(unsigned, unsigned);  // one-touch key 5 of port code 1, or key 1 of its page 1
    Bytes bytes;
  } cases[] = {
      {"i92_101_05n2=B&i92_101_05n3=120", [](unsigned c, unsigned) { return OneTouchKey(c, 5); }, {0x0C, 0x12}},
      {"i92_101_05n2=1&i92_101_05n3=012", [](unsigned c, unsigned) { return OneTouchKey(c, 5); }, {0xAB, 0x21}},
      {"i92_101_05n2=A&i92_101_05n3=", [](unsigned c, unsigned) { return OneTouchKey(c, 5); }, {0x0C, 0x00}},
      // not applied: a two-character value, no letter
      {"i92_101_05n2=B&i92_101_05n3=12", [](unsigned c, unsigned) { return OneTouchKey(c, 5); }, {0x0C, 0x05}},
      {"i92_101_05n2=&i92_101_05n3=120", [](unsigned c, unsigned) { return OneTouchKey(c, 5); }, {0x0C, 0x05}},
      {"i14_101_101n2=B_12", [](unsigned c, unsigned) { return PageKey(c, 1, 1); }, {0x0C, 0x12}},
      {"i14_101_101n2=1_012", [](unsigned c, unsigned) { return PageKey(c, 1, 1); }, {0xAB, 0x21}},
      {"i14_101_101n2=", [](unsigned c, unsigned) { return PageKey(c, 1, 1); }, {0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    SetUp();
    ApplyFormPost(c.body);
    EXPECT_EQ(c.key(1, 0), c.bytes);
  }
}

TEST_F(FormPostImage, AKeyPostedWithALetterItCannotSetIsLocked) {
  ApplyFormPost("i92_101_05n2=K&i92_101_05n3=012&i14_101_301n2=K_12");
  // The indices count from 0: position 101 is row 0 and key 05 is column 4. In "301" the first
  // digit is the page and the rest the key, hence page index 2 and key index 0.
  EXPECT_EQ(g_KeyLocks[0][4], 1);
  EXPECT_EQ(g_KeyPageLocks[0][2][0], 1);
}

}  // namespace

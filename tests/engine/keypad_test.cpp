/*
 * Types key sequences into the keypad state machine and checks the display line, the entry state
 * and the memory bytes that change. The first half runs against the program's own handler
 * families; the second swaps in a fixture family whose handlers do what g_Fixture tells them.
 * Tests type through the Type helper, or call FeedKey and ProcessProgrammingKey directly to see
 * return codes and port handling. The image is global, so it is reset before typing, and g_Fixture
 * has to be set before the keys that reach a handler.
 */
#include "engine/keypad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dispatch.h"
#include "engine/handler_family.h"
#include "engine/image.h"
#include "handler_cases.h"

namespace {

using engine_test::ChangesSince;
using engine_test::Line;
using engine_test::Snapshot;
using engine_test::Type;

struct KeyCase {
  const char* keys;  // "\b" is backspace
  const char* line;  // display line without trailing blanks
  std::uint8_t state;
};

void ExpectTyping(const KeyCase& c) {
  ResetMemoryImage();
  Type(c.keys);
  EXPECT_EQ(Line(), c.line) << "keys " << c.keys;
  EXPECT_EQ(g_PortRecords[0].state, c.state) << "keys " << c.keys;
}

// ---- with the families of the program ----------------------------------------------

const KeyCase kTypingCases[] = {
    {"#", "", StateIdle},
    {"*250#", "--P", StateIdle},
    {"*005#", "--P", StateIdle},
    {"*9600#", "--P", StateIdle},
    {"*0021#", "002=1P", StateIdle},
    {"*002#", "002=0c", StateDataField},
    {"*0022#", "--P", StateIdle},
    {"*92891#", "9289=1P", StateIdle},
    {"*9", "9   =", StateLongProgramNumber},
    {"*9\b", "   =", StateProgramNumber},
    {"*92\b\b", "   =", StateProgramNumber},
    {"*00\b", "0  =", StateProgramNumber},
    {"*\b", "   =", StateProgramNumber},
    {"*0021", "002=1", StateDataComplete},
    {"*00212", "002=1", StateDataComplete},  // refused: the field is full
    {"*0021\b", "002=", StateDataField},
    {"*002\b", "00 =", StateProgramNumber},
    {"*250\b", "25 =", StateProgramNumber},
    {"*002A", "002=", StateDataField},  // taken and ignored
    {"*002x", "002=", StateDataField},  // refused
    {"*0021#*", "   =", StateProgramNumber},
    {"*0021*05", "05 =", StateProgramNumber},
    // 9520: one key digit, then eight hexadecimal digits
    {"*95201", "9520=1-", StateDataField},
    {"*9520A", "9520=", StateKeyField},  // refused in a key field
    {"*95201AB", "9520=1-AB", StateDataField},
    {"*95201ABCDEF12", "9520=1-ABCDEF12", StateDataComplete},
    {"*95201ABCDEF12\b3", "9520=1-ABCDEF13", StateDataComplete},
    {"*95201ABCDEF12#", "9520=1-ABCDEF12P", StateKeyField},
    {"*95201#", "9520=1-00000000c", StateKeyField},
    {"*95201\b", "9520=", StateKeyField},
    {"*9520\b", "952 =", StateLongProgramNumber},
    // the special entries start their own states
    {"*007", "007=", StateClearCode},
    {"*0070", "007=0", StateClearCode},
    {"*023", "023=", StateMemoryAddressFirst},
    {"*0240", "024=0", StateMemoryAddress},
    {"*6791", "679=1-", StateTextFirstKey},
    {"*721", "721=", StateKeyField},
};

// A finished entry ends in "P" after a write and "c" after a read, a rejected one in "--P". A
// refused digit leaves the line alone: in "*00212" the field already holds its one digit, so the 2
// is dropped. Backspace also takes back a separator the engine added, so "9520=1-" returns to
// "9520=" with one key.
TEST(KeypadTyping, Cases) {
  for (const KeyCase& c : kTypingCases) ExpectTyping(c);
}

// An empty field makes "#" read and a typed digit makes it write. The rejected value 2 must leave
// byte 21 at 0x10, and writing 0 brings the image back to the first snapshot.
TEST(KeypadTyping, SwitchWrittenThenRead) {
  ResetMemoryImage();
  auto before = Snapshot();
  Type("*0021#");
  EXPECT_EQ(Line(), "002=1P");
  EXPECT_EQ(ChangesSince(before), std::vector<std::string>{"g_SystemOptions+21=0x10"});
  Type("*002#");
  EXPECT_EQ(Line(), "002=1c");
  Type("*0022#");
  EXPECT_EQ(Line(), "--P");
  EXPECT_EQ(ChangesSince(before), std::vector<std::string>{"g_SystemOptions+21=0x10"});
  Type("*0020#");
  EXPECT_EQ(ChangesSince(before), std::vector<std::string>{});
}

TEST(KeypadTyping, FourDigitSwitch) {
  ResetMemoryImage();
  auto before = Snapshot();
  Type("*9289");
  EXPECT_EQ(Line(), "9289=");
  Type("1#");
  EXPECT_EQ(Line(), "9289=1P");
  EXPECT_EQ(ChangesSince(before), std::vector<std::string>{"g_OptionBytes32+36=0x01"});
}

// A leading 9 moves the "=" from index 3 to index 4 to make room for a fourth digit. Backspace has
// to restore both cells, or a stale "=" would stay on the line.
TEST(KeypadTyping, EqualsSignMovesWithALeadingNine) {
  ResetMemoryImage();
  Type("*9");
  EXPECT_EQ(g_PortRecords[0].line[4], '=');
  EXPECT_EQ(g_PortRecords[0].line[3], ' ');
  Type("\b");
  EXPECT_EQ(g_PortRecords[0].line[3], '=');
  EXPECT_EQ(g_PortRecords[0].line[4], ' ');
  EXPECT_EQ(g_PortRecords[0].length, 0);
}

// 0 is returned both for an accepted key that leaves the entry open and for a refused key, so the
// return value alone cannot tell them apart. The finishing "#" returns 1 and leaves 2 in
// g_KeyResult, which the next refused key clears.
TEST(FeedKey, DisplayCopyAndOutcome) {
  ResetMemoryImage();
  EXPECT_EQ(FeedKey('5'), 0);  // refused before "*"
  EXPECT_EQ(std::string(g_DisplayCopy, 48), std::string(48, ' '));

  for (char c : std::string("*0021")) EXPECT_EQ(FeedKey(c), 0) << c;
  EXPECT_EQ(FeedKey('#'), 1);
  EXPECT_EQ(g_KeyResult, 2);
  EXPECT_EQ(std::string(g_DisplayCopy, 48), "002=1P" + std::string(42, ' '));
  EXPECT_EQ(FeedKey('#'), 0);  // refused in StateIdle
  EXPECT_EQ(g_KeyAccepted, 0);
  EXPECT_EQ(g_KeyResult, 0);
}

TEST(ProcessProgrammingKey, PortsAreSeparateAndCodesChecked) {
  ResetMemoryImage();
  g_CurrentPort = 129;
  g_KeySourcePort = 129;
  for (char c : std::string("*002#")) {
    g_KeyCode = static_cast<std::uint8_t>(c);
    ProcessProgrammingKey();
  }
  EXPECT_EQ(Line(129), "002=0c");
  EXPECT_EQ(Line(1), "");

  // 0, 133 and 255 name no usable port, so even "*", the key that opens an entry, is refused.
  for (std::uint8_t port : {0, 133, 255}) {
    g_CurrentPort = port;
    g_KeyCode = '*';
    ProcessProgrammingKey();
    EXPECT_EQ(g_KeyAccepted, 0) << int(port);
  }
}

TEST(SendCharacterTable, ChangesNothing) {
  ResetMemoryImage();
  g_CharacterTable[5] = 0x41;
  auto before = Snapshot();
  SendCharacterTable();
  EXPECT_EQ(ChangesSince(before), std::vector<std::string>{});
}

// ---- with a fixture family of field shapes ------------------------------------------

struct FixtureState {
  std::vector<std::string> writes;  // the typed line at each write
  std::uint8_t writeResult = 0;
  std::uint8_t readResult = 0;
  std::uint8_t keyResult = 0;  // set by the write when not 0
  std::string readText = "7";
};
// The handlers get nothing but the port record, so their script and their log live here.
FixtureState g_Fixture;

std::uint8_t FixtureWrite(PortRecord& r) {
  // Copies just the typed length, so the log holds "050=4-5" without the "P" that is shown
  // afterwards.
  g_Fixture.writes.emplace_back(r.line, r.length);
  if (g_Fixture.keyResult != 0) g_KeyResult = g_Fixture.keyResult;
  return g_Fixture.writeResult;
}

std::uint8_t FixtureRead(PortRecord& r) {
  if (g_Fixture.readResult != 0) return g_Fixture.readResult;
  for (char c : g_Fixture.readText) AppendLineChar(r, c);
  return 0;
}

// Fields: 0xMN = minimum M, maximum N.
constexpr ProgramNumberEntry kFixtureRecords[] = {
    {"050", {0, 0x11, {0x11, 0x11}, 1, 1, 0, 0, 0}},        // key 1-1, data 1-1
    {"051", {0, 0x02, {0x12, 0x03}, 0, 1, 0, 0, 0}},        // data 1-2, 0-3
    {"052", {0, 0x21, {0x02, 0x11, 0x22}, 1, 1, 0, 0, 0}},  // keys 0-2, 1-1, data 2-2
    {"053", {0, 0x10, {0x11}, 1, 1, 0, 0, 0}},              // key 1-1, read only
    {"054", {0, 0x10, {0x02}, 1, 1, 0, 0, 0}},              // key 0-2, read only
    {"9201", {0, 0x11, {0x22, 0x14}, 1, 1, 0, 0, 0}},       // key 2-2, data 1-4
};
// One pair of handlers serves the whole table. In the rows above, the byte before the inner braces
// counts the fields, keys in the high half and data in the low half: 0x21 is two key fields and
// one data field, 0x10 a key with nothing to write.
constexpr SlotBinding kFixtureSlots[] = {{1, FixtureWrite, FixtureRead}};
const HandlerFamily kFixtureFamily{"fixture", kFixtureRecords, kFixtureSlots};

class KeypadFields : public engine_test::FixtureFamilyTest<kFixtureFamily> {
 protected:
  // The table tests reset the image for each case but leave g_Fixture alone, so it has to start
  // from its defaults here.
  void SetUp() override {
    ResetMemoryImage();
    g_Fixture = {};
  }
};

const KeyCase kFieldCases[] = {
    // one key field, one data field, resume at the key field
    {"*0504", "050=4-", StateDataField},
    {"*05045#", "050=4-5P", StateKeyField},
    {"*05045#6", "050=6-", StateDataField},
    {"*05045##", "050=4-5P", StateKeyField},  // refused: the key field needs a digit
    {"*05045#\b", "050=4-5P", StateKeyField},  // nothing while the value is shown
    {"*0504#", "050=4-7c", StateKeyField},
    {"*0504#3", "050=3-", StateDataField},
    {"*0504\b", "050=", StateKeyField},
    {"*050\b", "05 =", StateProgramNumber},
    // no key field, two data fields, the second may stay empty
    {"*05112", "051=12,", StateDataField},
    {"*05112#", "051=12,P", StateIdle},
    {"*0511#", "051=1P", StateIdle},
    {"*05112345", "051=12,345", StateDataComplete},
    {"*05112345#", "051=12,345P", StateIdle},
    {"*05112345\b", "051=12,34", StateDataField},
    {"*051#", "051=7c", StateDataField},
    {"*051#4", "051=4", StateDataField},
    {"*0511\b", "051=", StateDataField},
    {"*05112\b", "051=1", StateDataField},
    // an empty-able key field before a second one
    {"*052#", "052=,", StateKeyField},
    {"*052#\b", "052=", StateKeyField},  // the "=" stays
    {"*0521#", "052=1,", StateKeyField},
    {"*052123", "052=12,3-", StateDataField},
    {"*05212\b", "052=1", StateKeyField},
    {"*052123\b", "052=12,", StateKeyField},
    {"*052#3\b", "052=,", StateKeyField},
    {"*05212345#", "052=12,3-45P", StateKeyField},
    {"*05212345#9", "052=9", StateKeyField},
    {"*05212345#\b", "052=12,3-45P", StateKeyField},
    // read-only numbers with a key field
    {"*0535", "053=5-", StateReadOnly},
    {"*0535#", "053=5-7c", StateKeyField},
    {"*0535#8", "053=8-", StateReadOnly},
    {"*0535\b", "053=", StateKeyField},
    {"*054#", "054=-", StateReadOnly},
    {"*054#\b", "054=", StateKeyField},  // the "=" stays
    {"*05412", "054=12-", StateReadOnly},
    {"*05412\b", "054=1", StateKeyField},
    // a four-digit number
    {"*920112", "9201=12-", StateDataField},
    {"*9201123#", "9201=12-3P", StateKeyField},
    {"*92011\b\b", "920 =", StateLongProgramNumber},
};

// A field that reaches its maximum closes itself and adds its separator, while "#" closes it early
// once the minimum is met. In "*05212345#", 12 fills the first key field and brings ",", 3 fills
// the second and brings "-", and 45 is written. Entry then stays at the first key field, so a
// further 9 shows "052=9".
TEST_F(KeypadFields, Cases) {
  for (const KeyCase& c : kFieldCases) ExpectTyping(c);
}

TEST_F(KeypadFields, WritesSeeTheTypedLine) {
  Type("*05045#");
  // No "*" here: entry resumes at the key field, and the log must show "050=6-7" with no remains
  // of the first value.
  Type("67#");
  Type("*05112#");
  Type("*9201123#");
  EXPECT_EQ(g_Fixture.writes,
            (std::vector<std::string>{"050=4-5", "050=6-7", "051=12,", "9201=12-3"}));
}

// The mark follows the handler's result and not the operation: 1 shows "--P" even after a read, 2
// shows "--c" even after a write. Both drop the typed line and go to StateIdle, so entry does not
// resume at the key field.
TEST_F(KeypadFields, HandlerResults) {
  struct Case {
    const char* keys;
    std::uint8_t writeResult, readResult;
    const char* line;
  };
  const Case cases[] = {
      {"*05045#", 1, 0, "--P"},
      {"*05045#", 2, 0, "--c"},
      {"*0504#", 0, 1, "--P"},
      {"*0535#", 0, 2, "--c"},
  };
  for (const Case& c : cases) {
    ResetMemoryImage();
    g_Fixture.writeResult = c.writeResult;
    g_Fixture.readResult = c.readResult;
    Type(c.keys);
    EXPECT_EQ(Line(), c.line) << c.keys;
    EXPECT_EQ(g_PortRecords[0].length, 0) << c.keys;
    EXPECT_EQ(g_PortRecords[0].state, StateIdle) << c.keys;
  }
}

// g_KeyResult ends as 2 when the handler leaves it alone, and a value set by the handler is kept.
// FeedKey derives its outcome from it: 1 for 2, 5, 6 and 7, but 2 for 3.
TEST_F(KeypadFields, KeyResultOfHandlers) {
  struct Case {
    std::uint8_t handlerResult;  // 0: the handler leaves it
    std::uint8_t keyResult, outcome;
  };
  const Case cases[] = {{0, 2, 1}, {5, 5, 1}, {6, 6, 1}, {7, 7, 1}, {3, 3, 2}};
  for (const Case& c : cases) {
    ResetMemoryImage();
    g_Fixture.keyResult = c.handlerResult;
    Type("*0504");
    EXPECT_EQ(FeedKey('5'), 0);
    EXPECT_EQ(FeedKey('#'), c.outcome) << int(c.handlerResult);
    EXPECT_EQ(g_KeyResult, c.keyResult) << int(c.handlerResult);
  }
}

// The prefix "050=4-" takes 6 characters and the line holds 27. With 19 read characters the "c" is
// counted, 6 + 19 + 1 = 26; with 20 it takes the last place but the length stays 26; with 21 the
// text alone fills the line. In these cases the scroll is the length less 20.
TEST_F(KeypadFields, LongReadsAndTheLineEnd) {
  struct Case {
    std::size_t appended;
    const char* line;  // after "050=4-"
    std::uint8_t length, scroll;
  };
  const Case cases[] = {
      {19, "XXXXXXXXXXXXXXXXXXXc", 26, 6},
      {20, "XXXXXXXXXXXXXXXXXXXXc", 26, 6},  // "c" shown, not counted
      {21, "XXXXXXXXXXXXXXXXXXXXX", 27, 7},  // "c" would be past the line
      {40, "XXXXXXXXXXXXXXXXXXXXX", 27, 7},
  };
  for (const Case& c : cases) {
    ResetMemoryImage();
    g_Fixture.readText = std::string(c.appended, 'X');
    Type("*0504#");
    const PortRecord& r = g_PortRecords[0];
    EXPECT_EQ(Line(), std::string("050=4-") + c.line) << c.appended;
    EXPECT_EQ(r.length, c.length) << c.appended;
    EXPECT_EQ(r.scroll, c.scroll) << c.appended;
    EXPECT_EQ(r.lineEnd, 0) << c.appended;
    // Index 4 is just after "050=", so the next key digit starts there even after an overlong
    // read.
    EXPECT_EQ(r.resumePosition, 4) << c.appended;
    EXPECT_EQ(r.valueShown, 0xFF) << c.appended;
  }
}

}  // namespace

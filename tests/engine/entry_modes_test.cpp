/*
 * Types key sequences into the keypad and checks the display line, the entry state and the stored
 * bytes for three special kinds of entry: text typed as digit pairs, the system clear with its
 * confirmation, and the memory dump and patch. Handlers from a fixture family stand in the slots
 * of the text settings and the clear; they record the line they receive and return what g_Fixture
 * tells them, so a test can force a refusal. Every SpecialEntries test starts from a reset and
 * initialised memory image and a default g_Fixture, and the table-driven cases renew the image for
 * each sequence.
 */
#include "engine/entry_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/handler_family.h"
#include "engine/image.h"
#include "engine/keypad.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using engine_test::Line;
using engine_test::Type;

// Keys as one port, also as the key's source.
void TypeFrom(std::uint8_t port, const std::string& keys) {
  for (char c : keys) {
    // ProcessProgrammingKey takes no arguments: the port, the source and the key reach it through
    // these globals, so they are set before each call.
    g_CurrentPort = port;
    g_KeySourcePort = port;
    g_KeyCode = static_cast<std::uint8_t>(c);
    ProcessProgrammingKey();
  }
}

// Keeps the trailing blanks that Line cuts off, for checks on the exact cell of a mark.
std::string Cells(unsigned port = 1) {
  return std::string(g_PortRecords[port - 1].line, PortRecord::kLineCells);
}

// The handlers of the text settings and of the system clear, recording what
// they saw on the line.
struct FixtureState {
  std::vector<std::string> writes;
  // A result of 0 accepts; for the text settings 1 ends the entry with "--P" and a write result of
  // 2 ends it with "--c".
  std::uint8_t writeResult = 0;
  std::uint8_t readResult = 0;
  std::string readText = "HELLO";
};
// Handlers are plain functions that receive only the port record, so their script and their log
// have to be global.
FixtureState g_Fixture;

std::uint8_t FixtureWrite(PortRecord& r) {
  // Takes just the first r.length cells, so a pending first key in the last cell does not show up
  // in the log.
  g_Fixture.writes.emplace_back(r.line, r.length);
  return g_Fixture.writeResult;
}

std::uint8_t FixtureRead(PortRecord& r) {
  if (g_Fixture.readResult != 0) return g_Fixture.readResult;
  for (char c : g_Fixture.readText) AppendLineChar(r, c);
  return 0;
}

// Slot 61 leaves its read half null because the engine already binds that half, and binding a half
// twice is fatal.
constexpr SlotBinding kFixtureSlots[] = {
    {15, FixtureWrite, FixtureRead},   // 721
    {61, FixtureWrite, nullptr},       // 007
    {127, FixtureWrite, FixtureRead},  // 679
};
const HandlerFamily kFixtureFamily{"fixture", {}, kFixtureSlots};

class SpecialEntries : public engine_test::FixtureFamilyTest<kFixtureFamily> {
 protected:
  // Some tests call this again in mid-body to start afresh. It also resets g_Fixture, so handler
  // results have to be set after it.
  void SetUp() override {
    ResetMemoryImage();
    InitMemoryImage();
    g_Fixture = {};
  }
};

struct KeyCase {
  const char* keys;  // "\b" is backspace
  std::string line;  // display line without trailing blanks
  std::uint8_t state;
};

// A text line whose last cell still holds the first key of the last pair.
std::string WithFirstKey(const std::string& text, char key) {
  // Pads with blanks up to the last cell and puts the key there. The text must be shorter than the
  // line, or the unsigned subtraction wraps around.
  return text + std::string(PortRecord::kLineCells - 1 - text.size(), ' ') + key;
}

void ExpectCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    ResetMemoryImage();
    InitMemoryImage();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line) << "keys " << c.keys;
    EXPECT_EQ(g_PortRecords[0].state, c.state) << "keys " << c.keys;
  }
}

// ---- text entry ------------------------------------------------------------------

TEST(TwoKeyCharTable, RowsFollowTheirByteRanges) {
  // The ranges add up to 10 + 10 + 26 + 4 + 47 + 3 = 100 entries, one for each digit pair. Pair 20
  // is entry 20, "A", and pair 18 is entry 18, 0xA7.
  std::vector<std::uint8_t> expected;
  for (std::uint8_t b = 0x30; b <= 0x39; ++b) expected.push_back(b);
  for (std::uint8_t b : {0x20, 0x2D, 0x23, 0x2C, 0x2A, 0x2F, 0x3A, 0x3D, 0xA7, 0xA8}) expected.push_back(b);
  for (std::uint8_t b = 0x41; b <= 0x5A; ++b) expected.push_back(b);
  for (std::uint8_t b = 0xAC; b <= 0xAF; ++b) expected.push_back(b);
  for (std::uint8_t b = 0xB1; b <= 0xDF; ++b) expected.push_back(b);
  for (std::uint8_t b : {0xA9, 0xAA, 0xAB}) expected.push_back(b);
  // Has to be an ASSERT: the loop below reads expected[i] up to 99 and would run past a shorter
  // list.
  ASSERT_EQ(expected.size(), 100u);
  for (unsigned i = 0; i < 100; ++i) {
    EXPECT_EQ(g_TwoKeyCharTable[i / 10][i % 10], expected[i]) << "pair " << i / 10 << i % 10;
  }
}

TEST_F(SpecialEntries, TextTyping) {
  // After the number and the key digit, two keys make one character: "20" gives "A" and "21" gives
  // "B". The first key of a pair waits in the last cell and stays there after the pair is done.
  // The text of 721 is full at eight characters, so a further digit changes nothing.
  ExpectCases({
      {"*6791", "679=1-", StateTextFirstKey},
      {"*67912", WithFirstKey("679=1-", '2'), StateTextSecondKey},
      {"*679120", WithFirstKey("679=1-A", '2'), StateTextFirstKey},
      {"*6791202118", WithFirstKey("679=1-AB\xA7", '1'), StateTextFirstKey},
      {"*67912#", WithFirstKey("679=1-", '2'), StateTextSecondKey},  // "#" refused in a pair
      {"*679120\b", WithFirstKey("679=1-A", '2'), StateTextFirstKey},  // no backspace
      {"*679120*", "   =", StateProgramNumber},
      {"*7211", "721=1-", StateTextFirstKey},
      {"*72112021222324252627", WithFirstKey("721=1-ABCDEFGH", '2'), StateTextComplete},
      {"*721120212223242526273", WithFirstKey("721=1-ABCDEFGH", '2'), StateTextComplete},
  });
}

TEST_F(SpecialEntries, ShortTextWritesWithThePAtTheFieldEnd) {
  Type("*67912021");
  EXPECT_EQ(FeedKey('#'), 1);
  const PortRecord& r = g_PortRecords[0];
  EXPECT_EQ(Cells(), WithFirstKey("679=1-AB          P", '2'));  // "P" at 6 + 12
  // The prefix "679=1-" takes 6 cells and the text field 12, so "P" stands in cell 18 and the
  // length is 19.
  EXPECT_EQ(r.length, 19);
  EXPECT_EQ(g_KeyResult, 2);
  EXPECT_EQ(r.state, StateKeyField);
  EXPECT_EQ(r.valueShown, 0xFF);
  // The length was still 8 when the handler ran, so it saw neither the blanks that fill the field
  // nor the "P".
  EXPECT_EQ(g_Fixture.writes, std::vector<std::string>{"679=1-AB"});

  Type("3");  // the key field is typed again
  EXPECT_EQ(Line(), "679=3-");
  EXPECT_EQ(r.state, StateTextFirstKey);
}

TEST_F(SpecialEntries, FullTextWritesWithThePAtTheLineEnd) {
  Type("*72112021222324252627#");
  EXPECT_EQ(Line(), WithFirstKey("721=1-ABCDEFGHP", '2'));
  // Six prefix cells and eight characters put "P" in cell 14, directly after the text, as there is
  // nothing to fill.
  EXPECT_EQ(g_PortRecords[0].length, 15);
  EXPECT_EQ(g_Fixture.writes, std::vector<std::string>{"721=1-ABCDEFGH"});
  EXPECT_EQ(g_PortRecords[0].state, StateKeyField);
}

TEST_F(SpecialEntries, HashWithoutTextReads) {
  // With no character typed, "#" calls the read handler instead of the write handler, and its text
  // follows the prefix.
  Type("*6791#");
  EXPECT_EQ(Line(), "679=1-HELLOc");
  EXPECT_EQ(g_PortRecords[0].state, StateKeyField);
  EXPECT_EQ(g_PortRecords[0].valueShown, 0xFF);
  EXPECT_EQ(g_Fixture.writes, std::vector<std::string>{});

  ResetMemoryImage();
  InitMemoryImage();
  g_Fixture.readText = std::string(20, 'X');  // a long text gets no "c"
  Type("*6791#");
  EXPECT_EQ(Line(), "679=1-" + std::string(20, 'X'));
}

TEST_F(SpecialEntries, RefusedTextWriteAndRead) {
  struct Case {
    const char* keys;
    std::uint8_t writeResult, readResult;
    const char* line;
  };
  // A refusal replaces the whole line and goes idle, whereas an accepted text entry returns to the
  // key field. The last case has no text, so the read result decides.
  const Case cases[] = {
      {"*679120#", 1, 0, "--P"},
      {"*679120#", 2, 0, "--c"},
      {"*6791#", 0, 1, "--P"},
  };
  for (const Case& c : cases) {
    SetUp();
    g_Fixture.writeResult = c.writeResult;
    g_Fixture.readResult = c.readResult;
    Type(c.keys);
    EXPECT_EQ(Line(), c.line) << c.keys;
    EXPECT_EQ(g_PortRecords[0].state, StateIdle) << c.keys;
  }
}

// ---- system clear ------------------------------------------------------------------

const std::string kJapanesePrompt = "007=\xB8\xD8\xB1 Y:1/N:0";

TEST_F(SpecialEntries, ClearTyping) {
  // Only the code 00 leads to the prompt. A wrong code such as 01 can be typed in full and is
  // refused at "#", which gives "--P". Backspace can empty the code or take back the answer, but
  // it cannot leave the prompt.
  ExpectCases({
      {"*00701#", "--P", StateIdle},
      {"*00710#", "--P", StateIdle},
      {"*0070#", "007=0", StateClearCode},  // refused: the code needs two digits
      {"*00700", "007=00", StateClearCodeComplete},
      {"*007001", "007=00", StateClearCodeComplete},  // refused
      {"*00700\b", "007=0", StateClearCode},
      {"*00700\b\b", "007=", StateClearCode},
      {"*007\b", "00 =", StateProgramNumber},
      {"*00700#5", kJapanesePrompt, StateClearConfirm},  // taken and ignored
      {"*00700#1", kJapanesePrompt + " 1", StateClearConfirmComplete},
      {"*00700#1\b", kJapanesePrompt, StateClearConfirm},
      {"*00700#1\b0", kJapanesePrompt + " 0", StateClearConfirmComplete},
      {"*00700#\b", kJapanesePrompt, StateClearConfirm},  // refused
  });
}

TEST_F(SpecialEntries, ClearPromptReplacesTheCode) {
  Type("*00700#");
  const PortRecord& r = g_PortRecords[0];
  EXPECT_EQ(Line(), kJapanesePrompt);
  // Both prompts are 15 characters long and a blank follows, so the length is 16 and the answer
  // lands in cell 16 in either language.
  EXPECT_EQ(r.length, 16);
  EXPECT_EQ(r.state, StateClearConfirm);

  SetUp();
  g_DisplayLanguage = kDisplayLanguageEnglish;
  Type("*00700#");
  EXPECT_EQ(Line(), "007=CLR Y:1/N:0");
  EXPECT_EQ(r.length, 16);
}

TEST_F(SpecialEntries, ClearAnswerRunsTheHandler) {
  // Answering 0 reaches the handler just as 1 does; the engine does not act on the answer itself,
  // so the handler has to read it from the line.
  for (char answer : {'1', '0'}) {
    SetUp();
    Type(std::string("*00700#") + answer);
    EXPECT_EQ(FeedKey('#'), 0) << answer;  // nothing counts as stored
    EXPECT_EQ(g_KeyResult, 1) << answer;
    EXPECT_EQ(Line(), kJapanesePrompt + " " + answer + "P");
    EXPECT_EQ(g_PortRecords[0].state, StateIdle);
    // Stops the test if no write was recorded, since the next line indexes the first one.
    ASSERT_EQ(g_Fixture.writes.size(), 1u);
    EXPECT_EQ(g_Fixture.writes[0][16], answer);
  }

  SetUp();
  g_Fixture.writeResult = 1;
  Type("*00700#1#");
  EXPECT_EQ(Line(), "--P");
  EXPECT_EQ(g_PortRecords[0].state, StateIdle);
}

// ---- memory dump and patch -----------------------------------------------------------

TEST_F(SpecialEntries, MemoryTyping) {
  // The eighth address digit triggers the lookup without "#". The last valid offset is 0x2DF, so
  // 0x2E0 and the larger addresses end in "--P". 023 stops at the shown byte, while 024 adds "-"
  // and takes two hex digits, which "#" stores only when both are there.
  ExpectCases({
      {"*023", "023=", StateMemoryAddressFirst},
      {"*023#", "023=", StateMemoryAddressFirst},  // refused
      {"*0230000", "023=0000", StateMemoryAddress},
      {"*0230000\b", "023=0000", StateMemoryAddress},  // no backspace
      {"*02300000000", "023=00000000 00", StateMemoryValueShown},
      {"*023000000005", "023=00000000 00", StateMemoryValueShown},  // 023 only shows
      {"*02300000000#", "023=00000000 00", StateMemoryValueShown},  // refused
      {"*02400000000", "024=00000000 00-", StateMemoryValueShown},
      {"*02400000000A", "024=00000000 00-A", StateMemoryValueDigit},
      {"*02400000000A#", "024=00000000 00-A", StateMemoryValueDigit},  // refused
      {"*02400000000AB", "024=00000000 00-AB", StateMemoryValueComplete},
      {"*02400000000AB\b", "024=00000000 00-AB", StateMemoryValueComplete},  // refused
      {"*024000002E0", "--P", StateIdle},
      {"*024FFFFFFFF", "--P", StateIdle},
      {"*02410000000", "--P", StateIdle},
  });
}

TEST_F(SpecialEntries, MemoryDumpShowsTheWindow) {
  g_MaintenanceWindow[0x1A] = 0x5C;
  // Offset 735 is 0x2DF, the highest address that the window accepts.
  g_MaintenanceWindow[735] = 0xE7;
  Type("*0230000001A");
  EXPECT_EQ(Line(), "023=0000001A 5C");
  Type("*024000002DF");
  EXPECT_EQ(Line(), "024=000002DF E7-");
  EXPECT_EQ(g_PortRecords[0].length, 16);
}

TEST_F(SpecialEntries, OnlyMaintenancePortsOpenTheWindow) {
  TypeFrom(1, "*02300000000");
  EXPECT_EQ(Line(1), "023=00000000 00");
  TypeFrom(129, "*02300000000");
  EXPECT_EQ(Line(129), "--P");

  // Port 129 is refused above and let in once this entry names it, with no other change in
  // between.
  g_MaintenancePorts[1] = 129;
  TypeFrom(129, "*02300000000");
  EXPECT_EQ(Line(129), "023=00000000 00");
}

TEST_F(SpecialEntries, AnEmptyMaintenancePortEntryNamesNoPort) {
  EXPECT_EQ(g_MaintenancePorts[1], 0);
  EXPECT_TRUE(IsMaintenancePort(1));
  // An unused entry holds 0, so a plain search of the table would match port 0; it has to be ruled
  // out separately.
  EXPECT_FALSE(IsMaintenancePort(0));
  EXPECT_FALSE(IsMaintenancePort(2));
}

TEST_F(SpecialEntries, MemoryPatchStoresBytes) {
  auto before = engine_test::Snapshot();
  Type("*024000000107F");
  EXPECT_EQ(FeedKey('#'), 0);
  const PortRecord& r = g_PortRecords[0];
  EXPECT_EQ(Line(), "024=00000010 7F-");
  EXPECT_EQ(r.length, 16);
  EXPECT_EQ(r.state, StateMemoryValueShown);
  EXPECT_EQ(g_MaintenanceWindow[16], 0x7F);
  // The listing leaves out session bytes such as the port records, so the one change left is the
  // patched byte at offset 0x10 = 16.
  EXPECT_EQ(engine_test::ChangesSince(before).size(), 1u);

  // After a store the line shows the new byte and waits for another pair, so the address need not
  // be typed again.
  Type("C3#");  // again at the same offset
  EXPECT_EQ(Line(), "024=00000010 C3-");
  EXPECT_EQ(g_MaintenanceWindow[16], 0xC3);
}

}  // namespace

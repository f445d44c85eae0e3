#include "directory/command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/handler_family.h"
#include "engine/image.h"
#include "engine/port_keys.h"
#include "tests/engine/handler_cases.h"

namespace {

// What ExecuteCommand answered, without the line's trailing blanks.
std::string Shown(std::optional<std::string_view> line) {
  if (!line) return "(no line)";
  std::string text(*line);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Normalized(const std::string& command) {
  char buffer[kCommandBufferSize] = {};
  std::strncpy(buffer, command.c_str(), sizeof buffer - 1);
  EXPECT_EQ(NormalizeCommand(buffer), 0);
  return buffer;
}

void SetTerminalType(unsigned code, std::uint8_t type) {
  std::uint8_t& byte = g_PortSettings[code - 1][16];
  byte = static_cast<std::uint8_t>((byte & ~0x0C) | type << 2);
}

using Entry = std::vector<std::uint8_t>;
Entry KeyEntry(unsigned code, unsigned key) {
  const std::uint8_t* entry = &g_PortKeyTables[code - 1][2 * (key - 1)];
  return {entry[0], entry[1]};
}

// A write half that answers 2, for the "--c" line. Its family is installed
// alone, so it borrows a number and slot that real families may bind.
std::uint8_t DiffersOnReadBack(PortRecord&) { return 2; }
constexpr ProgramNumberEntry kFixtureRecords[] = {
    {"050", {0, 0x11, {0x11, 0x11}, 1, 6, 0, 0, 0}},
};
constexpr SlotBinding kFixtureSlots[] = {{6, DiffersOnReadBack, nullptr}};
const HandlerFamily kFixtureFamily{"read-back fixture", kFixtureRecords, kFixtureSlots};

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryImage();
    InitPortKeyDefaults();
  }
  void TearDown() override { ResetMemoryImage(); }
};

// ---- ExecuteCommand ---------------------------------------------------------

TEST_F(CommandTest, WriteOnPortOneReadOnPort129) {
  EXPECT_EQ(Shown(ExecuteCommand(kCommandWritePort, "*364101#05#")), "364=101,-05P");
  EXPECT_EQ(g_PortRows4B[0][0], 5);
  EXPECT_EQ(Shown(ExecuteCommand(kCommandReadPort, "*364101##")), "364=101,-05c");
  EXPECT_EQ(Shown(ExecuteCommand(kCommandWritePort, "*0021#")), "002=1P");
  EXPECT_EQ(Shown(ExecuteCommand(kCommandReadPort, "*002#")), "002=1c");
  // Each port keeps its own session and line.
  EXPECT_EQ(std::string(g_PortRecords[0].line, 6), "002=1P");
  EXPECT_EQ(std::string(g_PortRecords[128].line, 6), "002=1c");
}

TEST_F(CommandTest, AnswerIsThePortsOwnLine) {
  const auto line = ExecuteCommand(kCommandReadPort, "*002#");
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->data(), g_PortRecords[128].line);
  EXPECT_EQ(line->size(), PortRecord::kLineCells);
}

TEST_F(CommandTest, RefusedCommandsAnswerNoLine) {
  const char* refused[] = {
      "*0022#",       // a value out of range
      "*364101#49#",  // likewise
      "*364133##",    // a read with an invalid key field
      "*03010100#",   // likewise
      "*250#",        // a blank number
  };
  for (const char* command : refused) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Shown(ExecuteCommand(kCommandWritePort, command)), "(no line)");
    EXPECT_EQ(Shown(ExecuteCommand(kCommandReadPort, command)), "(no line)");
  }
  EXPECT_EQ(g_PortRows4B[0][0], 0);
  EXPECT_EQ(g_SystemOptions[21], 0);
}

TEST_F(CommandTest, OnlyTheErrorLineIsARefusal) {
  // Texts are typed as pairs: "00" is "0", "01" is "1", "11" is "-", "35" is "P".
  struct Case {
    const char* write;
    const char* read;
    const char* readBack;  // how the read answer begins
  };
  const Case cases[] = {
      {"*6791011111111135#", "*6791#", "679=1-1----P"},
      {"*679300111135#", "*6793#", "679=3-0--P"},
      {"*721211111135#", "*7212#", "721=2----P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write);
    const std::string text = std::string(c.readBack).substr(6);
    const std::string written = Shown(ExecuteCommand(kCommandWritePort, c.write));
    EXPECT_NE(written.find(text), std::string::npos) << written;
    EXPECT_TRUE(Shown(ExecuteCommand(kCommandReadPort, c.read)).starts_with(c.readBack))
        << Shown(ExecuteCommand(kCommandReadPort, c.read));
  }
}

class CommandReadBackTest
    : public engine_test::FixtureFamilyTest<kFixtureFamily, CommandTest> {};

TEST_F(CommandReadBackTest, ReadBackDifferenceIsAnsweredAsLine) {
  EXPECT_EQ(Shown(ExecuteCommand(kCommandWritePort, "*05045#")), "--c");
}

TEST_F(CommandTest, PortsAreRestored) {
  g_CurrentPort = 7;
  g_KeySourcePort = 9;
  ExecuteCommand(kCommandWritePort, "*0021#");
  ExecuteCommand(kCommandReadPort, "*0022#");
  EXPECT_EQ(g_CurrentPort, 7);
  EXPECT_EQ(g_KeySourcePort, 9);
}

TEST_F(CommandTest, BlanksAreRefusedKeys) {
  EXPECT_EQ(Shown(ExecuteCommand(kCommandWritePort, "*0 02 1 #")), "002=1P");
}

TEST_F(CommandTest, PortOutsideTheRecordsAnswersNoLine) {
  for (unsigned port : {0u, 133u, 300u}) {
    SCOPED_TRACE(port);
    EXPECT_EQ(Shown(ExecuteCommand(port, "*0021#")), "(no line)");
  }
  EXPECT_EQ(g_SystemOptions[21], 0);
}

// ---- NormalizeCommand: terminators and pass-through --------------------------

struct FixCase {
  const char* command;
  const char* becomes;
};

const FixCase kFixCases[] = {
    {"*085100     #", "*085100#"},
    {"*08510030   #", "*08510030   #"},  // a time after the 00
    {"*08510 0    #", "*08510 0    #"},
    {"*161050123  #", "*161050#"},
    {"*161051123   #", "*161050#"},     // a second value shorter than six digits
    {"*161051123456#", "*161051123456#"},
    {"*161051123#", "*161051123#"},     // position 12 lies past the command
    {"*165010123  #", "*1650110#"},
    {"*166030#", "*1660310#"},
    {"*16501212   #", "*16501212   #"},
    {"*185020123  #", "*185020#"},
    {"*1850212    #", "*1850212    #"},
    {"*351010001234#", "*35101000#"},
    {"*3510100112  #", "*3510100112  #"},
    {"*930905001 #", "*93090500#"},
    {"*930905011 #", "*930905011 #"},
    {"*9311001230#", "*931100#"},
    {"*9311011230#", "*9311011230#"},
    {"*931605   123#", "*931605#"},      // no first value: a read
    {"*931605012123#", "*931605012123#"},
    {"*93210500123#", "*93210500#"},
    {"*9323960012#", "*93239600#"},
    {"*9325010012#", "*93250100#"},
    {"*9327010012#", "*93270100#"},
    {"*9322010012#", "*9322010012#"},    // not one of the four
    {"*933700012#", "*9337000#"},
    {"*933700112#", "*933700112#"},
    // no row of the table
    {"*0021#", "*0021#"},
    {"*08#", "*08#"},
    {"", ""},
    {"085100     #", "085100     #"},    // no "*"
    {"*9999000000#", "*9999000000#"},
};

TEST_F(CommandTest, NormalizeTerminators) {
  for (const FixCase& c : kFixCases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Normalized(c.command), c.becomes);
  }
}

TEST_F(CommandTest, NormalizeLeavesLongCommands) {
  const std::string longest = "*085100" + std::string(56, ' ');  // 63 characters
  EXPECT_EQ(Normalized(longest), "*085100#");

  char buffer[kCommandBufferSize + 8];
  std::memset(buffer, 0, sizeof buffer);
  std::memcpy(buffer, "*085100", 7);
  std::memset(buffer + 7, ' ', kCommandBufferSize - 7);  // 64 characters
  const std::string before(buffer);
  NormalizeCommand(buffer);
  EXPECT_EQ(std::string(buffer), before);
}

// ---- NormalizeCommand: 619 ----------------------------------------------------

TEST_F(CommandTest, Normalize619LinksItsParts) {
  const FixCase steps[] = {
      {"*61901120123456789012#", "*61901120123456789012#"},  // flag 0: segment 2 is written
      {"*61901110 #", "*61901110 #"},                        // segment 1 is the single 0
      {"*61901120123456789012#", "*6190112#"},               // segment 2 is read
      {"*61901220123456789012#", "*61901220123456789012#"},  // another index
      {"*61902120123456789012#", "*61902120123456789012#"},  // another bank
      {"*6190111123456789012#", "*6190111123456789012#"},    // segment 1 with digits
      {"*61901120123456789012#", "*61901120123456789012#"},
      {"*61901100 #", "*61901100 #"},                        // segment 0 counts as well
      {"*61901120123456789012#", "*6190112#"},
      {"*6191211x #", "*6191211x #"},                        // bank 12: flags alone
      {"*6190171x #", "*6190171x #"},                        // index 7
      {"*61901120123456789012#", "*6190112#"},
      {"*61901115 #", "*61901115 #"},                        // segment 1 carries 5
      {"*61901120123456789012#", "*61901120123456789012#"},
      // chosen: the data must be the 0 and a blank, as a form pads it
      {"*61911610#", "*61911610#"},
      {"*61911620123456789012#", "*61911620123456789012#"},
  };
  for (const FixCase& step : steps) {
    SCOPED_TRACE(step.command);
    EXPECT_EQ(Normalized(step.command), step.becomes);
  }
  EXPECT_EQ(g_BankLongNumberZeroFlags[0][0], 0);
  EXPECT_EQ(g_BankLongNumberZeroFlags[10][5], 0);
}

// ---- NormalizeCommand: 030 ----------------------------------------------------

struct AssignCase {
  std::uint8_t terminalType;  // of port 101 (code 1)
  const char* command;
  std::vector<std::pair<unsigned, Entry>> keys;  // key entries of code 1 afterwards
};

const Entry k00{0x0C, 0x00};

const std::vector<AssignCase> kAssignCases = {
    // key 12 held function 12 and gives it up
    {0, "*0301010512#", {{5, {0x0C, 0x12}}, {12, k00}, {4, {0x0C, 0x04}}}},
    {0, "*0301011212#", {{12, {0x0C, 0x12}}}},
    {0, "*0301019912#", {{31, {0x0C, 0x12}}, {12, k00}}},  // 99 is key 31
    {0, "*03010105801#", {{5, {0x8C, 0x01}}}},
    {0, "*03010105980#", {{5, {0x9C, 0x80}}, {31, k00}}},
    {0, "*0301010500#", {{5, k00}, {13, k00}}},
    {0, "*03010105932#", {{5, {0x9C, 0x32}}}},
    {3, "*03010105932#", {{5, {0x9C, 0x32}}}},
    {1, "*03010105932#", {{5, {0x0C, 0x05}}}},  // refused on type 1
    {1, "*03010105931#", {{5, {0x9C, 0x31}}}},
    {1, "*0301013207#", {{32, {0x0C, 0x07}}, {7, k00}}},  // key 32 is a key like any on type 1
    {3, "*0301013107#", {{31, {0x0C, 0x07}}, {7, k00}}},
    // nothing assigned
    {0, "*0301010513#", {{5, {0x0C, 0x05}}}},
    {0, "*03010105800#", {{5, {0x0C, 0x05}}}},
    {0, "*0301010070#", {{7, {0x0C, 0x07}}}},
    {0, "*0300000512#", {{5, {0x0C, 0x05}}, {12, {0x0C, 0x12}}}},
    {0, "*0301000512#", {{5, {0x0C, 0x05}}, {12, {0x0C, 0x12}}}},
    {0, "*0302010512#", {{5, {0x0C, 0x05}}, {12, {0x0C, 0x12}}}},  // port "201"
    {0, "*0301010012#", {{12, {0x0C, 0x12}}}},
    {0, "*03010105 5#", {{5, {0x0C, 0x05}}}},
    {0, "*030101 512#", {{5, {0x0C, 0x05}}, {12, {0x0C, 0x12}}}},
};

TEST_F(CommandTest, NormalizeAssignsTheKeyBeforehand) {
  for (const AssignCase& c : kAssignCases) {
    SCOPED_TRACE(c.command);
    SetUp();
    SetTerminalType(1, c.terminalType);
    EXPECT_EQ(Normalized(c.command), c.command);  // the command itself stays
    for (const auto& [key, entry] : c.keys) {
      SCOPED_TRACE(key);
      EXPECT_EQ(KeyEntry(1, key), entry);
    }
  }
}

std::vector<std::uint8_t> KeyTable(unsigned code) {
  return {std::begin(g_PortKeyTables[code - 1]), std::end(g_PortKeyTables[code - 1])};
}

TEST_F(CommandTest, NormalizeAssignsOnTheNamedPortOnly) {
  const auto before = KeyTable(1);
  Normalized("*0301130512#");  // port 113 is code 33
  EXPECT_EQ(KeyEntry(33, 5), (Entry{0x0C, 0x12}));
  EXPECT_EQ(KeyEntry(33, 12), k00);
  EXPECT_EQ(KeyTable(1), before);
}

TEST_F(CommandTest, NormalizeTouchesNoKeyAboveTheTable) {
  // Keys 33-98 would lie in the lamp bytes: nothing is assigned or cleared.
  g_PortKeyTables[0][64] = 0x9C;  // lamp bytes that look like key 31's entry
  g_PortKeyTables[0][65] = 0x80;
  const auto before = KeyTable(1);
  for (const char* command : {"*0301013300#", "*03010133980#", "*0301019805#"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Normalized(command), command);
    EXPECT_EQ(KeyTable(1), before);
  }
}

TEST_F(CommandTest, NormalizeAssignsNothingWithoutAPortCode) {
  // Positions 33-64 have no first-set code; the 030 handler refuses them.
  auto allTables = [] {
    const std::uint8_t* bytes = &g_PortKeyTables[0][0];
    return std::vector<std::uint8_t>(bytes, bytes + sizeof g_PortKeyTables);
  };
  const auto before = allTables();
  for (const char* command : {"*0301330512#", "*0301370512#", "*0301640512#"}) {
    Normalized(command);
  }
  EXPECT_EQ(allTables(), before);
}

TEST_F(CommandTest, AssignmentThenWriteThroughPortOne) {
  char command[kCommandBufferSize] = "*0301010512#";
  NormalizeCommand(command);
  EXPECT_EQ(Shown(ExecuteCommand(kCommandWritePort, command)), "030=101,05-12P");
  EXPECT_EQ(KeyEntry(1, 5), (Entry{0x0C, 0x12}));
  EXPECT_EQ(KeyEntry(1, 12), k00);
  EXPECT_EQ(Shown(ExecuteCommand(kCommandReadPort, "*03010105#")), "030=101,05-12c");
  EXPECT_EQ(Shown(ExecuteCommand(kCommandReadPort, "*03010112#")), "030=101,12-00c");
}

TEST_F(CommandTest, NothingIsAssignedBeyondWhatTheHandlerAssigns) {
  struct Case {
    std::uint8_t terminalType;  // of port 101 (code 1)
    const char* command;
    const char* line;  // the answer of the write that follows
  };
  const Case cases[] = {
      {1, "*0301019905#", "(no line)"},  // 99 is the fixed key of type 1, not key 31
      {3, "*0301019905#", "(no line)"},
      {0, "*0301013207#", "(no line)"},  // 31 and 32 are fixed on type 0
      {0, "*0301013105#", "(no line)"},
      {2, "*0301013207#", "(no line)"},
      {0, "*03010105012#", "(no line)"},  // three digits take 800-999 only
      {1, "*0301013307#", "(no line)"},
      // accepted, yet a fixed key takes no assignment
      {1, "*0301019900#", "030=101,99-00P"},
      {0, "*0301013100#", "030=101,31-00P"},
      {0, "*0301013200#", "030=101,32-00P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SetUp();
    SetTerminalType(1, c.terminalType);
    const auto before = KeyTable(1);
    char command[kCommandBufferSize] = {};
    std::strncpy(command, c.command, sizeof command - 1);
    NormalizeCommand(command);
    EXPECT_EQ(Shown(ExecuteCommand(kCommandWritePort, command)), c.line);
    EXPECT_EQ(KeyTable(1), before);
  }
}

}  // namespace

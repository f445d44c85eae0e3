/*
 * Checks how the engine's handler tables are put together, how a port's line text reaches a
 * handler, and how option bytes and change flags are found. The table tests combine the halves the
 * engine fixes itself with those that families bind, either in the global tables or in local ones.
 * The Dispatch tests put a text on port record 0, pass it to DispatchWrite or DispatchRead and
 * look at the result code, the globals and the line. The last tests compare addresses and flags in
 * the memory image. FixedSlots changes the global tables and has to restore them.
 */
#include "engine/dispatch.h"

#include <gtest/gtest.h>

#include <span>

#include <cstring>
#include <vector>

#include "engine/image.h"

namespace {

struct SlotCase {
  unsigned slot;
  Handler write;
  Handler read;
};

void ExpectSlots(std::span<const SlotCase> cases) {
  for (const SlotCase& c : cases) {
    EXPECT_EQ(g_WriteHandlers[c.slot], c.write) << c.slot;
    EXPECT_EQ(g_ReadHandlers[c.slot], c.read) << c.slot;
  }
}

// The engine's own halves, seen with no family installed: every other slot
// refuses until a family binds it.
TEST(HandlerTables, FixedSlots) {
  InstallHandlerFamilies({});
  const SlotCase cases[] = {
      {0, RefuseHandler, RefuseHandler},
      {22, NoOpHandler, RefuseHandler},
      {60, RefuseHandler, RefuseHandler},
      {61, RefuseHandler, NoOpHandler},
      {107, NoOpHandler, RefuseHandler},
      {115, NoOpHandler, NoOpHandler},
      {169, NoOpHandler, NoOpHandler},
      {197, RefuseHandler, RefuseHandler},
      {198, NoOpHandler, NoOpHandler},
      {203, NoOpHandler, NoOpHandler},
      {208, RefuseHandler, RefuseHandler},
  };
  ExpectSlots(cases);
  // FixedSlots left the global tables with the engine's own halves only, so every family goes back
  // in here. The slot checks are EXPECTs, which do not end the test, so this line is reached even
  // after a mismatch.
  InstallHandlerFamilies(AllHandlerFamilies());
}

std::uint8_t WriteA(PortRecord&) { return 0; }
std::uint8_t ReadA(PortRecord&) { return 0; }

TEST(HandlerTablesDeathTest, RefuseBadBindings) {
  // The threadsafe style runs the test binary again for each death check instead of continuing
  // from a plain fork, at the price of a slower test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    SlotBinding binding;
    const char* message;
  };
  // Slot 209 lies past the end of the tables; the other bindings claim a half that is already
  // taken once all families are listed. Slot 22 has a free read half, but its write half clashes,
  // so the whole binding is fatal.
  const Case cases[] = {
      {"slot 209", {209, WriteA, ReadA}, "bad: slot 209: slot out of range"},
      {"switch slot", {0, WriteA, nullptr}, "bad: slot 0: write half bound twice"},
      {"fixed read half", {61, nullptr, ReadA}, "bad: slot 61: read half bound twice"},
      {"fixed write half", {22, WriteA, ReadA}, "bad: slot 22: write half bound twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HandlerFamily family{"bad", {}, {&c.binding, 1}};
    // The real families come first and "bad" last, so a clash is reported under the name "bad",
    // which the expected messages begin with.
    std::vector<const HandlerFamily*> families(AllHandlerFamilies().begin(),
                                               AllHandlerFamilies().end());
    families.push_back(&family);
    HandlerTable write, read;
    EXPECT_DEATH(AssembleHandlerTables(families, write, read), c.message);
  }
}

// A null half in a binding claims nothing, so {22, nullptr, ReadA} keeps the engine's NoOpHandler
// for writing and adds ReadA for reading. The local tables leave the global ones untouched.
TEST(HandlerTables, TheMissingHalfOfAFixedSlotMayBeBound) {
  const SlotBinding bindings[] = {{22, nullptr, ReadA}, {61, WriteA, nullptr}};
  const HandlerFamily family{"halves", {}, bindings};
  const HandlerFamily* families[] = {&family};
  HandlerTable write, read;
  AssembleHandlerTables(families, write, read);
  EXPECT_EQ(write[22], NoOpHandler);
  EXPECT_EQ(read[22], ReadA);
  EXPECT_EQ(write[61], WriteA);
  EXPECT_EQ(read[61], NoOpHandler);
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryImage(); }
  PortRecord& Port(const char* line) {
    PortRecord& r = g_PortRecords[0];
    // Blanks go in first because the texts differ in length: "002=" copied straight over "9289=1"
    // would leave "002==1". The text must fit in kLineCells, and its terminating zero is not
    // copied.
    std::memset(r.line, ' ', PortRecord::kLineCells);
    std::memcpy(r.line, line, std::strlen(line));
    r.length = static_cast<std::uint8_t>(std::strlen(line));
    return r;
  }
};

TEST_F(Dispatch, SetsTheIndexAndShiftAndCallsTheSlot) {
  EXPECT_EQ(DispatchWrite(Port("9289=1")), 0);
  EXPECT_EQ(g_CurrentProgramIndex, ProgramIndexFromText("9289"));
  // The value of "9289=1" starts at cell 5, one cell later than in a three-digit line such as
  // "002=", where the shift goes back to 0.
  EXPECT_EQ(g_FourDigitShift, 1);
  EXPECT_EQ(g_OptionBytes32[36], 0x01);

  EXPECT_EQ(DispatchRead(Port("002=")), 0);
  EXPECT_EQ(g_FourDigitShift, 0);
  EXPECT_EQ(std::string(g_PortRecords[0].line, 5), "002=0");
}

TEST_F(Dispatch, BlankAndUnbuiltNumbersAreRefused) {
  for (const char* line : {"250=", "005=", "9600=", "95201-ABCDEF12"}) {
    EXPECT_EQ(DispatchWrite(Port(line)), 1) << line;
    EXPECT_EQ(DispatchRead(Port(line)), 1) << line;
  }
}

// Slot 209 is already out of range, so 255 would index far past both tables; the refusal has to
// come before the lookup.
TEST_F(Dispatch, RefusesASlotOutsideTheTables) {
  // 023 and 024 have slot 255: they never reach dispatch, and are refused if
  // they do.
  EXPECT_EQ(DispatchWrite(Port("023=")), 1);
  EXPECT_EQ(DispatchRead(Port("024=")), 1);
}

TEST(AreaPointerTable, Entries) {
  struct Case {
    std::size_t entry;
    const std::uint8_t* byte;
  };
  // Entries and bytes do not run in step: entry 26 is byte 27 but entry 27 is byte 32, and entry
  // 38 is byte 35 between bytes 10 and 11. A byte's place therefore has to come from the table,
  // not from arithmetic.
  const Case cases[] = {
      {0, &g_SystemOptions[0]},     {1, &g_SystemOptions[2]},     {26, &g_SystemOptions[27]},
      {27, &g_SystemOptions[32]},   {28, &g_SystemOptions[33]},   {29, &g_SystemOptions[44]},
      {31, &g_SystemOptions[46]},   {32, &g_OptionBytes32[0]},    {33, &g_OptionBytes32[1]},
      {34, &g_OptionBytes32[4]},    {35, &g_OptionBytes32[5]},    {36, &g_OptionBytes32[8]},
      {37, &g_OptionBytes32[10]},   {38, &g_OptionBytes32[35]},   {39, &g_OptionBytes32[11]},
      {40, &g_OptionBytes40[0]},    {45, &g_OptionBytes40[5]},    {46, &g_OptionBytes40[9]},
      {47, &g_OptionBytes40[11]},   {48, &g_OptionBytes40[14]},   {56, &g_OptionBytes40[22]},
      {57, &g_OptionBytes40[8]},    {58, &g_OptionBytes58[0]},    {60, &g_OptionBytes58[2]},
      {61, &g_OptionBytes58[8]},    {62, &g_OptionBytes58[11]},   {63, &g_OptionBytes63[0]},
      {79, &g_OptionBytes63[16]},   {80, &g_OptionBytes80[2]},    {81, &g_OptionBytes80[0]},
      {82, &g_OptionBytes80[1]},    {83, &g_OptionBytes80[14]},   {84, &g_OptionBytes80[15]},
      {85, &g_OptionBytes80[13]},
  };
  for (const Case& c : cases) EXPECT_EQ(g_AreaPointerTable[c.entry], c.byte) << c.entry;
}

TEST(AreaPointerTable, ByGroup) {
  // The group's first entry plus the index gives the table entry: 40 + 16 = 56, which is
  // g_OptionBytes40[22] in the list above.
  EXPECT_EQ(AreaPointer(kAreaGroupOptionBytes40, 16), &g_OptionBytes40[22]);
  EXPECT_EQ(AreaPointer(kAreaGroupOptionBytes80, 5), &g_OptionBytes80[13]);
  EXPECT_EQ(AreaPointer(kAreaGroupSystemOptions, 32), nullptr);  // past the group
  EXPECT_EQ(AreaPointer(kAreaGroupOptionBytes80, 6), nullptr);
  EXPECT_EQ(AreaPointer(5, 0), nullptr);  // no group starts there
}

TEST(MarkChangedBlock, FlagsTheRowsBlock) {
  struct Case {
    unsigned row;
    std::array<std::uint8_t, 6> flags;
  };
  // Rows 1 to 250 form blocks of 50, and the flag is (row - 1) / 50 + 1: row 144 gives 143 / 50 +
  // 1 = 3. Rows 0 and above 250 mark nothing.
  const Case cases[] = {
      {1, {0, 0xFF, 0, 0, 0, 0}},   {50, {0, 0xFF, 0, 0, 0, 0}},  {51, {0, 0, 0xFF, 0, 0, 0}},
      {144, {0, 0, 0, 0xFF, 0, 0}}, {250, {0, 0, 0, 0, 0, 0xFF}}, {0, {}},
      {251, {}},                    {100000, {}},
  };
  for (const Case& c : cases) {
    ResetMemoryImage();
    MarkChangedBlock(c.row);
    EXPECT_EQ(std::vector<std::uint8_t>(g_ChangeFlags, g_ChangeFlags + 6),
              std::vector<std::uint8_t>(c.flags.begin(), c.flags.end()))
        << c.row;
  }
  ResetMemoryImage();
  g_ChangeFlags[2] = 0x01;  // a set flag is left as it is
  // Row 60 belongs to flag 2, since 59 / 50 + 1 = 2, so this call meets the value set just above.
  MarkChangedBlock(60);
  EXPECT_EQ(g_ChangeFlags[2], 0x01);
}

}  // namespace

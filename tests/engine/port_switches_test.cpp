/*
 * Types keypad entries that switch or read single bits in per-port rows, then checks the display
 * line and exactly which bytes changed. RunKeyCases gets tables of keys, final line and changes,
 * the areas in kAreas, and sometimes a setup function for bytes that must not start at zero. A
 * port's row follows from its code: 101 is row 0, 132 is row 23 and 137 is row 64. A line ending
 * in P answers a write, one ending in c a read, and --P a refused entry.
 */
#include "engine/handlers/port_switches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "handler_cases.h"

namespace {

using engine_test::Change;
using engine_test::KeyCase;
using engine_test::RunKeyCases;

const std::vector<engine_test::NamedArea> kAreas = {
    {"g_PortSettings", g_PortSettings, sizeof g_PortSettings},
    {"g_PortRows12", g_PortRows12, sizeof g_PortRows12},
    {"g_PortRows8", g_PortRows8, sizeof g_PortRows8},
    {"g_PortRows4A", g_PortRows4A, sizeof g_PortRows4A},
};

// Every number switches its own bit; the second set (137, port code 65) is
// taken only by the wide parsers.
TEST(PortBitSwitch, EachNumbersTarget) {
  // The byte counts from the start of one port's row and the mask selects the bit in it, so 632 at
  // port 101 sets 0x02 in byte 1.
  struct Target {
    const char* number;
    const char* area;
    unsigned rowSize;
    unsigned byte;
    unsigned mask;
    bool secondSet;
  };
  const Target targets[] = {
      {"636", "g_PortSettings", 48, 0, 0x01, false},
      {"633", "g_PortSettings", 48, 0, 0x02, false},
      {"840", "g_PortSettings", 48, 0, 0x04, false},
      {"9207", "g_PortSettings", 48, 0, 0x10, false},
      {"672", "g_PortSettings", 48, 0, 0x20, false},
      {"800", "g_PortSettings", 48, 0, 0x40, false},
      {"9332", "g_PortSettings", 48, 0, 0x80, true},
      {"631", "g_PortSettings", 48, 1, 0x01, false},
      {"632", "g_PortSettings", 48, 1, 0x02, true},
      {"634", "g_PortSettings", 48, 1, 0x04, true},
      {"635", "g_PortSettings", 48, 1, 0x08, true},
      {"702", "g_PortSettings", 48, 1, 0x10, true},
      {"111", "g_PortSettings", 48, 1, 0x20, true},
      {"114", "g_PortSettings", 48, 1, 0x80, false},
      {"709", "g_PortSettings", 48, 2, 0x40, false},
      {"326", "g_PortSettings", 48, 2, 0x80, true},
      {"116", "g_PortSettings", 48, 3, 0x10, false},
      {"135", "g_PortSettings", 48, 3, 0x20, false},
      {"704", "g_PortSettings", 48, 16, 0x10, false},
      {"620", "g_PortSettings", 48, 16, 0x80, true},
      {"500", "g_PortSettings", 48, 17, 0x08, true},
      {"506", "g_PortSettings", 48, 17, 0x20, false},
      {"523", "g_PortSettings", 48, 17, 0x40, true},
      {"807", "g_PortSettings", 48, 46, 0x10, false},
      {"9143", "g_PortSettings", 48, 46, 0x20, true},
      {"819", "g_PortSettings", 48, 47, 0x08, false},
      {"802", "g_PortSettings", 48, 47, 0x10, false},
      {"501", "g_PortRows12", 12, 0, 0x01, true},
      {"139", "g_PortRows8", 8, 0, 0x01, false},
      {"419", "g_PortRows8", 8, 0, 0x02, false},
      {"421", "g_PortRows8", 8, 0, 0x04, false},
      {"127", "g_PortRows8", 8, 0, 0x80, true},
      {"128", "g_PortRows8", 8, 2, 0x04, false},
      {"414", "g_PortRows4A", 4, 1, 0x01, false},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.number);
    const std::string n = t.number;
    const std::string secondSetLine = t.secondSet ? n + "=137,-1P" : "--P";
    std::vector<std::string> secondSetChanges;
    // Port 137 has 64 whole rows before its own: 632 changes byte 64 * 48 + 1 = 3073, and 501
    // changes byte 64 * 12 + 0 = 768. For the other numbers the list stays empty, so the refused
    // entry must change nothing.
    if (t.secondSet) secondSetChanges = {Change(t.area, 64 * t.rowSize + t.byte, t.mask)};
    // The strings behind these c_str() calls live only until the end of this statement, which is
    // why the table is built inside the call.
    RunKeyCases(
        {
            {("*" + n + "101#1#").c_str(), (n + "=101,-1P").c_str(), {Change(t.area, t.byte, t.mask)}},
            {("*" + n + "137#1#").c_str(), secondSetLine.c_str(), secondSetChanges},
            {("*" + n + "132##").c_str(), (n + "=132,-0c").c_str(), {}},
        },
        kAreas);
  }
}

// The keys of a range are number, first port, last port and value, with no # between them. Changes
// are offsets into the whole area: port 103 is row 2 and gives 2 * 48 = 96, while port 168 is row
// 87 and gives 87 * 12 = 1044.
TEST(PortBitSwitch, Ranges) {
  RunKeyCases(
      {
          {"*6361011031#", "636=101,103-1P",
           {"g_PortSettings+0=0x01", "g_PortSettings+48=0x01", "g_PortSettings+96=0x01"}},
          // a range of one port is the single form
          {"*6361051051#", "636=105,105-1P", {"g_PortSettings+192=0x01"}},
          // positions 31, 32: port codes 23, 24
          {"*6361311321#", "636=131,132-1P", {"g_PortSettings+1056=0x01", "g_PortSettings+1104=0x01"}},
          // the wide parser steps from 132 to 137 (code 65)
          {"*6321321381#", "632=132,138-1P",
           {"g_PortSettings+1105=0x02", "g_PortSettings+3073=0x02", "g_PortSettings+3121=0x02"}},
          // no gap step: positions 33-36 have no port code and are passed over
          {"*93321321371#", "9332=132,137-1P", {"g_PortSettings+1104=0x80", "g_PortSettings+3072=0x80"}},
          {"*5011681681#", "501=168,168-1P", {"g_PortRows12+1044=0x01"}},
      },
      kAreas);
}

// The empty change lists require a bad port, order or value to be caught before any bit is stored.
// Port 169 is too high even for the wide 632.
TEST(PortBitSwitch, Refusals) {
  RunKeyCases(
      {
          {"*6361031011#", "--P", {}},  // first above last
          {"*636000#1#", "--P", {}},
          {"*6361010001#", "--P", {}},
          {"*6360001011#", "--P", {}},
          {"*636133#1#", "--P", {}},
          {"*636800#1#", "--P", {}},
          {"*9332800#1#", "--P", {}},
          {"*6321011691#", "--P", {}},
          {"*636101#2#", "--P", {}},
          {"*63610112#1#", "--P", {}},  // a last port of two digits
      },
      kAreas);
}

TEST(PortBitSwitch, OffClearsOnlyTheMaskBits) {
  RunKeyCases(
      {
          {"*633101#0#", "633=101,-0P", {"g_PortSettings+0=0xFD"}},
          {"*6331011020#", "633=101,102-0P", {"g_PortSettings+0=0xFD", "g_PortSettings+48=0xFD"}},
          {"*414101#0#", "414=101,-0P", {"g_PortRows4A+1=0xFE"}},
      },
      kAreas, [] {
        // Starting from all ones exposes a clear that hits neighbouring bits: 0xFF without 0x02 is
        // 0xFD, and without 0x01 it is 0xFE.
        std::memset(g_PortSettings, 0xFF, sizeof g_PortSettings);
        std::memset(g_PortRows4A, 0xFF, sizeof g_PortRows4A);
      });
}

// 636 and 633 share byte 0, so 0x01 and 0x02 add up to 0x03, and switching 636 off again must
// leave 0x02.
TEST(PortBitSwitch, NumbersOfOneByteSwitchIndependentBits) {
  RunKeyCases(
      {
          {"*636101#1#*633101#1#", "633=101,-1P", {"g_PortSettings+0=0x03"}},
          {"*636101#1#*633101#1#*636101#0#", "636=101,-0P", {"g_PortSettings+0=0x02"}},
          // entry goes on at the first port
          {"*636101#1#102#1#", "636=102,-1P", {"g_PortSettings+0=0x01", "g_PortSettings+48=0x01"}},
      },
      kAreas);
}

TEST(PortBitSwitch, ReadsTheSingleFormOnly) {
  RunKeyCases(
      {
          {"*636101##", "636=101,-1c", {}},
          {"*633101##", "633=101,-0c", {}},
          {"*632137##", "632=137,-1c", {}},
          {"*636101102#", "--P", {}},
          {"*636101101#", "--P", {}},
          {"*636000##", "--P", {}},
          {"*636137##", "--P", {}},
      },
      kAreas, [] {
        // 636 is on and 633 off in the same byte, so the two reads at port 101 must differ.
        g_PortSettings[0][0] = 0x01;
        // Row 64 is port 137, and bit 0x02 of byte 1 belongs to 632, which reads the second set.
        g_PortSettings[64][1] = 0x02;
      });
}

}  // namespace

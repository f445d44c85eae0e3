#include "engine/handlers/port_cells_and_pairs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/image.h"
#include "handler_cases.h"

namespace {

using engine_test::RunKeyCases;

// Offsets: cell (r, c) at 24r + c - 1; port code p's settings at 48(p - 1),
// its key table at 256(p - 1).
const std::vector<engine_test::NamedArea> kAreas = {
    {"Keys", g_PortKeyTables, sizeof g_PortKeyTables},
    {"Settings", g_PortSettings, sizeof g_PortSettings},
    {"Entries", g_PortPairEntries, sizeof g_PortPairEntries},
    {"Cells", g_BankRows24, sizeof g_BankRows24},
    {"g_PortRows12", g_PortRows12, sizeof g_PortRows12},
};

TEST(CellPortUnique, Writes) {
  RunKeyCases(
      {
          {"*0840203105#", "084=02,03-105P", {"Cells+50=0x05"}},
          {"*0841116137#", "084=11,16-137P", {"Cells+279=0x41"}},
          {"*0840101164#", "084=01,01-164P", {"Cells+24=0x70"}},
          // entry goes on at the row after a write
          {"*0840203105#0204106#", "084=02,04-106P", {"Cells+50=0x05", "Cells+51=0x06"}},
          {"*0840203129#", "--P", {}},
          {"*0840203132#", "--P", {}},
          {"*0840203165#", "--P", {}},
          {"*0840203168#", "--P", {}},
          {"*0840203133#", "--P", {}},
          {"*0840203800#", "--P", {}},
          {"*0840003105#", "--P", {}},
          {"*0841203105#", "--P", {}},
          {"*0840200105#", "--P", {}},
          {"*0840217105#", "--P", {}},
      },
      kAreas);
}

TEST(CellPortUnique, APortStandsInOneCell) {
  RunKeyCases({{"*0840203105#", "084=02,03-105P", {"Cells+0=0x00", "Cells+50=0x05", "Cells+135=0x00"}},
               {"*0840203000#", "084=02,03-000P", {"Cells+50=0x00"}}},
              kAreas, [] {
                g_BankRows24[0][0] = 5;
                g_BankRows24[5][15] = 5;
                g_BankRows24[12][0] = 5;  // past the rows of the table
                g_BankRows24[2][2] = 7;
              });
}

TEST(CellPortUnique, Reads) {
  RunKeyCases({{"*0840203#", "084=02,03-113c", {}},
               {"*0840204#", "084=02,04-000c", {}},
               {"*0841216#", "--P", {}},
               {"*0840100#", "--P", {}}},
              kAreas, [] { g_BankRows24[2][2] = 33; });
}

// ---- 830 ----------------------------------------------------------------------

// Port code p paired with partner q, option b and c, in entry n.
void Pair(unsigned n, std::uint8_t p, std::uint8_t q, std::uint8_t option16) {
  if (n != 0) g_PortPairEntries[n - 1] = p;
  g_PortSettings[p - 1][15] = q;
  g_PortSettings[p - 1][16] = option16;
}

TEST(PortPair, Writes) {
  RunKeyCases(
      {
          // entry 1: port 102 with partner 103, b = 1, c = 3
          {"*830113102103#",
           "830=1-1,3,102,103P",
           {"Settings+63=0x03", "Settings+64=0x06", "Entries+0=0x02"}},
          // entry 8: port 128 (code 48) with partner 113 (code 33), b = 1, c = 1
          {"*830811128113#",
           "830=8-1,1,128,113P",
           {"Settings+2271=0x21", "Settings+2272=0x04", "Entries+7=0x30"}},
          // the programming port, the same port twice, no partner, no port
          {"*830113101103#", "--P", {}},
          {"*830113102102#", "--P", {}},
          {"*830113102000#", "--P", {}},
          {"*830113000103#", "--P", {}},
          // fields
          {"*83011#", "--P", {}},
          {"*830110102103#", "--P", {}},
          {"*830115102103#", "--P", {}},
          {"*830913102103#", "--P", {}},
          {"*830013102103#", "--P", {}},
          {"*830123102103#", "--P", {}},
          {"*830113133103#", "--P", {}},
          {"*830113137103#", "--P", {}},
          {"*830113102800#", "--P", {}},
          // b = 0 only in the clearing form
          {"*830103102103#", "--P", {}},
          {"*830100102103#", "--P", {}},
      },
      kAreas);
}

TEST(PortPair, ClearingFormFreesTheEntry) {
  RunKeyCases({{"*83010#", "830=1-0,P", {"Settings+63=0x00", "Settings+64=0xF0", "Entries+0=0x00"}},
               {"*830100000000#",
                "830=1-0,0,000,000P",
                {"Settings+63=0x00", "Settings+64=0xF0", "Entries+0=0x00"}},
               {"*83020#", "830=2-0,P", {}}},
              kAreas, [] { Pair(1, 2, 3, 0xF6); });
}

TEST(PortPair, RefusesPortsAlreadyPaired) {
  // port 102 is port 105's partner
  RunKeyCases({{"*830113102103#", "--P", {}}}, kAreas, [] { Pair(0, 5, 2, 0x04); });
  // partner 103 has a partner of its own
  RunKeyCases({{"*830113102103#", "--P", {}}}, kAreas, [] { Pair(0, 3, 7, 0x04); });
}

TEST(PortPair, ReplacesTheEntrysOldPair) {
  RunKeyCases({{"*830113104105#",
                "830=1-1,3,104,105P",
                {"Settings+63=0x00", "Settings+64=0x00", "Settings+159=0x05", "Settings+160=0x06",
                 "Entries+0=0x04"}}},
              kAreas, [] { Pair(1, 2, 3, 0x06); });
}

TEST(PortPair, FreesOtherEntriesOfThePortOrTheSamePartnerAndC) {
  // entry 2 holds the new port 104
  RunKeyCases({{"*830113104105#",
                "830=1-1,3,104,105P",
                {"Settings+159=0x05", "Settings+160=0x06", "Entries+0=0x04", "Entries+1=0x00"}}},
              kAreas, [] { Pair(2, 4, 9, 0x04); });
  // entry 2 pairs port 106 with the new partner 103, option 1 and the same c
  RunKeyCases({{"*830113102103#",
                "830=1-1,3,102,103P",
                {"Settings+63=0x03", "Settings+64=0x06", "Settings+255=0x00", "Settings+256=0x00",
                 "Entries+0=0x02", "Entries+1=0x00"}}},
              kAreas, [] { Pair(2, 6, 3, 0x06); });
  // ... with another c it stays
  RunKeyCases({{"*830113102103#",
                "830=1-1,3,102,103P",
                {"Settings+63=0x03", "Settings+64=0x06", "Entries+0=0x02"}}},
              kAreas, [] { Pair(2, 6, 3, 0x04); });
}

TEST(PortPair, UnpairsOtherPortsOfThePartnerWithoutOptionOne) {
  RunKeyCases({{"*830113102103#",
                "830=1-1,3,102,103P",
                {"Settings+63=0x03", "Settings+64=0x06", "Settings+351=0x00", "Settings+352=0xF0",
                 "Entries+0=0x02", "g_PortRows12+26=0x00"}}},
              kAreas, [] {
                Pair(0, 8, 3, 0xF1);  // b = 0
                g_PortRows12[2][2] = 0x55;
                g_PortRecords[2].statusBits = 0xFF;
              });
  EXPECT_EQ(g_PortRecords[2].statusBits, 0xDF);
}

TEST(PortPair, DropsTheFunctionKeyOfThePort) {
  // keys 3 and 5 of port 102 hold function 932; key 73's value byte is 145
  RunKeyCases({{"*830113102103#",
                "830=1-1,3,102,103P",
                {"Keys+260=0x0C", "Keys+261=0x00", "Keys+401=0x00", "Settings+63=0x03",
                 "Settings+64=0x06", "Entries+0=0x02"}}},
              kAreas, [] {
                std::uint8_t* keys = g_PortKeyTables[1];
                keys[4] = 0x9C;
                keys[5] = 0x32;
                keys[8] = 0x9C;
                keys[9] = 0x32;
                keys[145] = 0x05;
              });
}

TEST(PortPair, Reads) {
  RunKeyCases({{"*8301#", "830=1-1,3,102,103c", {}},
               {"*8302#", "830=2-0,0,000,000c", {}},
               {"*8303#", "830=3-0,2,104,000c", {}},  // no partner: c is bits 1-0
               {"*8309#", "--P", {}}},
              kAreas, [] {
                Pair(1, 2, 3, 0x06);
                Pair(3, 4, 0, 0x02);
              });
}

}  // namespace

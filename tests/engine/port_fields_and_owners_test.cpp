/*
 * Runs typed key strings through the port field and ownership handlers and checks two results for
 * each: the line shown and the bytes that changed in the per-port areas. RunKeyCases applies a
 * test's setup afresh before each key string, so cases do not build on one another. The change
 * list names a byte only when its value differs, so writing the value already there is not
 * expected to show. Accepted writes end their line in P, reads in c, and a refusal is --P with no
 * change. Rows are addressed by port code, not by the printed number: 113 is code 33, 129 is 21
 * and 137 is 65.
 */
#include "engine/handlers/port_fields_and_owners.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "handler_cases.h"

namespace {

using engine_test::Change;
using engine_test::RunKeyCases;
using engine_test::Settings;
using engine_test::Rows8;
using engine_test::Rows12;
using engine_test::Rows120;
using engine_test::DigitKeys;
using engine_test::Rows4B;

// Only bytes in these areas are compared. g_PortRecords is not among them, so a test that cares
// about statusBits has to check it after the run.
const std::vector<engine_test::NamedArea>& kAreas = engine_test::PortRowAreas();

class PortFieldsAndOwnersTest : public ::testing::Test {
 protected:
  // The tables are globals and RunKeyCases leaves the last case's state in them, so each test
  // hands on a reset image.
  void TearDown() override { ResetMemoryImage(); }
};

// ---- 831 ---------------------------------------------------------------------------

// Port code c owned by o with link type bits 3-0 t (the high nibble 0xA0).
void Own(std::uint8_t c, std::uint8_t o, std::uint8_t t) {
  // Codes count from 1, hence c - 1. Byte 15 names the owner by port code, and 0 means no owner.
  g_PortSettings[c - 1][15] = o;
  // Bits 3-2 of t tell the two kinds of link apart: 12 is an 831 link (11), 5 an 830 pairing (01).
  g_PortSettings[c - 1][16] = static_cast<std::uint8_t>(0xA0 | t);
}

// The owner is stored as a code and not as typed digits, so 128 as owner of 112 is written as 48.
TEST_F(PortFieldsAndOwnersTest, OwnerWrites) {
  RunKeyCases(
      {
          // 102 owns 103: 103's owner 2 and link type 12 (the high nibble stays)
          {"*831102103#", "831=102-103P", {Settings(3, 15, 2), Settings(3, 16, 0xAC)}},
          {"*831128112#", "831=128-112P", {Settings(12, 15, 48), Settings(12, 16, 0xAC)}},
          // not itself, not the typing port, first-set ports only
          {"*831102102#", "--P", {}},
          {"*831102101#", "--P", {}},
          {"*831000103#", "--P", {}},
          {"*831102137#", "--P", {}},
          {"*831137103#", "--P", {}},
          {"*831102133#", "--P", {}},
          // "000" with nothing owned changes nothing
          {"*831102000#", "831=102-000P", {}},
      },
      kAreas, [] {
        // Ports 103 and 112 start with a non-zero high nibble. Link type 12 must turn 0xA0 into
        // 0xAC; overwriting the whole byte would give 0x0C.
        g_PortSettings[2][16] = 0xA0;
        g_PortSettings[11][16] = 0xA0;
      });
}

// Ownership is one level deep. With 102 owned by 105, or with 103 owning 104, linking 102 to 103
// would form a chain, so both are refused.
TEST_F(PortFieldsAndOwnersTest, OwnerRefusals) {
  // a port that has an owner owns no other port
  RunKeyCases({{"*831102103#", "--P", {}}}, kAreas, [] { Own(2, 5, 12); });
  // a port that owns others cannot be owned
  RunKeyCases({{"*831102103#", "--P", {}}}, kAreas, [] { Own(4, 3, 12); });
}

// Byte 16 is already 0xAC from the earlier link, so of the new link only the owner byte shows as a
// change. The previous owner's row is updated as well: its partner byte drops to 0.
TEST_F(PortFieldsAndOwnersTest, OwnerTakesAPortOver) {
  // 103 is owned by 105 (kept as 105's 830 partner): 102 takes it over.
  RunKeyCases({{"*831102103#", "831=102-103P", {Settings(3, 15, 2), Rows12(5, 2, 0)}}}, kAreas,
              [] {
                Own(3, 5, 12);
                g_PortRows12[4][2] = 3;
                // Bit 5 (0x20) is the one the handler may clear. Bit 0 is set too, to show that
                // the rest of the byte stays.
                g_PortRecords[4].statusBits = 0x21;
              });
  // The port taken away was 105's own partner, so the status bit stays, unlike in the next run.
  EXPECT_EQ(g_PortRecords[4].statusBits, 0x21);

  // 105 keeps another partner: its status bit is cleared.
  RunKeyCases({{"*831102103#", "831=102-103P", {Settings(3, 15, 2), Rows12(5, 2, 0)}}}, kAreas,
              [] {
                Own(3, 5, 12);
                // Partner 7 is not the port being taken, and that decides the status: the row byte
                // is cleared as before, but 0x21 also loses bit 5 and becomes 0x01.
                g_PortRows12[4][2] = 7;
                g_PortRecords[4].statusBits = 0x21;
              });
  EXPECT_EQ(g_PortRecords[4].statusBits, 0x01);

  // An owner byte that names no port row (from a loaded image) changes no
  // row for it.
  RunKeyCases({{"*831102103#", "831=102-103P", {Settings(3, 15, 2)}}}, kAreas,
              [] { Own(3, 200, 12); });

  // 103 is paired by 830 (bits 3-2 = 01): the first of its pair entries is
  // freed.
  RunKeyCases({{"*831102103#",
                "831=102-103P",
                {Settings(3, 15, 2), Settings(3, 16, 0xAC), Change("Entries", 1, 0)}}},
              kAreas, [] {
                Own(3, 5, 0x05);
                // Port 103 stands in two entries. Index 1 is cleared, and no change is expected at
                // index 6, which keeps its 3.
                g_PortPairEntries[1] = 3;
                g_PortPairEntries[6] = 3;
              });
}

// Typing 000 and taking a new port both make the owner let go of what it holds, whether linked by
// 831 or paired by 830.
TEST_F(PortFieldsAndOwnersTest, OwnerGivesUpItsPorts) {
  // 102 owns 104 (831) and 106 (paired by 830, in entries 3 and 6).
  auto setUp = [] {
    Own(4, 2, 12);
    Own(6, 2, 0x05);
    // Entries are counted from 1 in the comment above, so entries 3 and 6 are indexes 2 and 5.
    g_PortPairEntries[2] = 6;
    g_PortPairEntries[5] = 6;
    g_PortRows12[1][2] = 3;
  };
  // A release zeroes the owner byte but only the low nibble of the link byte, so 0xAC and 0xA5
  // both end as 0xA0. Both entries of the paired port are cleared here, while a takeover by
  // another port frees just the first.
  const std::vector<std::string> released = {
      Settings(4, 15, 0),      Settings(4, 16, 0xA0),   Settings(6, 15, 0), Settings(6, 16, 0xA0),
      Change("Entries", 2, 0), Change("Entries", 5, 0), Rows12(2, 2, 0)};
  // Taking 103 brings the same releases plus the two bytes of the new link, so 104 and 106 do not
  // stay linked beside 103.
  std::vector<std::string> taken = released;
  taken.insert(taken.begin(), {Settings(3, 15, 2), Settings(3, 16, 0xAC)});
  RunKeyCases({{"*831102000#", "831=102-000P", released}, {"*831102103#", "831=102-103P", taken}},
              kAreas, [&] {
                setUp();
                g_PortSettings[2][16] = 0xA0;
              });
}

// The read looks for a port linked by 831. 104 has the lowest code but link type 5 and is passed
// over, and of 106 and 107 the lower one is printed. A port that owns nothing gives an empty
// field, not a refusal.
TEST_F(PortFieldsAndOwnersTest, OwnerReads) {
  RunKeyCases({{"*831102#", "831=102-106c", {}},
               {"*831105#", "831=105-c", {}},
               {"*831000#", "--P", {}},
               {"*831137#", "--P", {}}},
              kAreas, [] {
                Own(4, 2, 0x05);  // paired by 830, not owned
                Own(6, 2, 12);
                Own(7, 2, 12);
              });
}

// ---- 9301 and slot 149 -------------------------------------------------------------

TEST_F(PortFieldsAndOwnersTest, FieldWrites) {
  // The image is zero here, so each expected byte shows just the field's own bits: 9287 puts 3 in
  // bits 3-2 as 0x0C, and 303 turns value 2 into bit 7. The range 130 to 137 leaves out 133-136
  // and so touches codes 22, 23, 24 and 65. A range without a value is refused, because a read
  // takes one port.
  RunKeyCases(
      {
          {"*9301101#07#", "9301=101,-07P", {Rows12(1, 7, 7)}},
          {"*9301101102#", "--P", {}},
          {"*930110110205#", "9301=101,102-05P", {Rows12(1, 7, 5), Rows12(2, 7, 5)}},
          {"*9301168#01#", "9301=168,-01P", {Rows12(88, 7, 1)}},
          {"*9301101#08#", "--P", {}},
          {"*9301800#01#", "--P", {}},
          {"*829101#1#", "829=101,-1P", {Rows8(1, 2, 0x40)}},
          {"*829101#2#", "--P", {}},
          {"*9287101#3#", "9287=101,-3P", {Rows12(1, 0, 0x0C)}},
          {"*9287101#4#", "--P", {}},
          {"*303101#2#", "303=101,-2P", {Settings(1, 3, 0x80)}},
          {"*303101#3#", "--P", {}},
          {"*315101#1#", "315=101,-1P", {Rows12(1, 11, 0x01)}},
          {"*315101#2#", "--P", {}},
          {"*3151011022#", "--P", {}},
          {"*387137#2#", "387=137,-2P", {Settings(65, 46, 0x08)}},
          {"*3871301372#",
           "387=130,137-2P",
           {Settings(22, 46, 0x08), Settings(23, 46, 0x08), Settings(24, 46, 0x08),
            Settings(65, 46, 0x08)}},
          {"*387101#3#", "--P", {}},
          {"*183101#2#", "183=101,-2P", {Rows120(1, 0, 0x04)}},
          {"*183101#3#", "--P", {}},
          {"*183137#1#", "--P", {}},
          {"*818101#7#", "818=101,-7P", {Settings(1, 47, 0x07)}},
          {"*8181031017#", "--P", {}},
          {"*8181121137#", "818=112,113-7P", {Settings(12, 47, 0x07), Settings(33, 47, 0x07)}},
          {"*818101#8#", "--P", {}},
      },
      kAreas);
}

// A cleared bit cannot show on a zero image, so the bytes start at 0xFF and the ones left over
// mark what lies outside the field. 9287 with 1 gives 0xF3 | 0x04 = 0xF7. 829 with 0 clears bits 7
// and 6 together, leaving 0x3F.
TEST_F(PortFieldsAndOwnersTest, FieldsKeepTheirBytesOtherBits) {
  RunKeyCases({{"*829101#0#", "829=101,-0P", {Rows8(1, 2, 0x3F)}},
               {"*9287101#1#", "9287=101,-1P", {Rows12(1, 0, 0xF7)}},
               {"*303101#1#", "303=101,-1P", {Settings(1, 3, 0x7F)}},
               {"*315101#0#", "315=101,-0P", {Rows12(1, 11, 0xFE)}},
               {"*387101#0#", "387=101,-0P", {Settings(1, 46, 0xF3)}},
               {"*183101#1#", "183=101,-1P", {Rows120(1, 0, 0xFB)}},
               {"*818101#0#", "818=101,-0P", {Settings(1, 47, 0xF8)}}},
              kAreas, [] {
                g_PortRows8[0][2] = 0xFF;
                g_PortRows12[0][0] = 0xFF;
                g_PortRows12[0][11] = 0xFF;
                g_PortSettings[0][3] = 0xFF;
                g_PortSettings[0][46] = 0xFF;
                g_PortSettings[0][47] = 0xFF;
                g_PortRows120[0][0] = 0xFF;
              });
}

// An empty value asks for a read. Reads print the stored bits without the limits of a write: 387
// shows 3 from 0x0C, a value that FieldWrites sees refused.
TEST_F(PortFieldsAndOwnersTest, FieldReads) {
  RunKeyCases({{"*9301101##", "9301=101,-05c", {}},
               {"*829101##", "829=101,-1c", {}},
               {"*9287101##", "9287=101,-2c", {}},
               {"*303101##", "303=101,-2c", {}},
               {"*315101##", "315=101,-1c", {}},
               {"*387101##", "387=101,-3c", {}},
               {"*183101##", "183=101,-2c", {}},
               {"*818101##", "818=101,-6c", {}},
               {"*818101102#", "--P", {}},
               {"*818000##", "--P", {}}},
              kAreas, [] {
                g_PortRows12[0][7] = 5;
                g_PortRows8[0][2] = 0x40;
                g_PortRows12[0][0] = 0x08;
                g_PortSettings[0][3] = 0x80;
                g_PortRows12[0][11] = 0x01;
                g_PortSettings[0][46] = 0x0C;
                g_PortRows120[0][0] = 0x04;
                g_PortSettings[0][47] = 0x06;
              });
}

// ---- 305 ---------------------------------------------------------------------------

TEST_F(PortFieldsAndOwnersTest, KeyValues) {
  // Key 00 stands for all ten keys, held in bytes 7 to 16, so two ports give twenty changes.
  std::vector<std::string> cleared;
  for (unsigned code : {1, 2}) {
    for (unsigned byte = 7; byte <= 16; ++byte) cleared.push_back(Rows120(code, byte, 0));
  }
  // Key n is byte n + 6 of the 120-byte row, as a plain binary number: key 05 is byte 11. Values
  // go up to 48. Key 00 takes 00 as a clear but refuses 05, and it cannot be read.
  RunKeyCases(
      {
          {"*305101#0548#", "305=101,,05-48P", {Rows120(1, 11, 48)}},
          {"*305101#1000#", "305=101,,10-00P", {Rows120(1, 16, 0)}},
          {"*3051121130107#", "305=112,113,01-07P", {Rows120(12, 7, 7), Rows120(33, 7, 7)}},
          {"*3051011020000#", "305=101,102,00-00P", cleared},
          {"*305101#0005#", "--P", {}},
          {"*305101#1100#", "--P", {}},
          {"*305101#0149#", "--P", {}},
          {"*305137#0101#", "--P", {}},
          {"*305101#05#", "305=101,,05-17c", {}},
          {"*305101#00#", "--P", {}},
          {"*30510110205#", "--P", {}},
      },
      kAreas, [] {
        // A non-zero fill makes the clears visible, and 0x11 reads back as decimal 17.
        for (unsigned code : {1, 2}) std::memset(&g_PortRows120[code - 1][7], 0x11, 10);
      });
}

// ---- 310-313 -----------------------------------------------------------------------

TEST_F(PortFieldsAndOwnersTest, DigitKeyWrites) {
  // Key 00 fills the whole block. 310 has twelve keys, two to a byte, so bytes 0 to 5 become 0x55
  // in each of the four ports from 130 to 137.
  std::vector<std::string> allTwelve;
  for (unsigned code : {22, 23, 24, 65}) {
    for (unsigned byte = 0; byte <= 5; ++byte) allTwelve.push_back(DigitKeys(code, byte, 0x55));
  }
  // The 48 keys of 313 take the last 24 bytes of the 64-byte row.
  std::vector<std::string> allFortyEight;
  for (unsigned byte = 40; byte <= 63; ++byte) allFortyEight.push_back(DigitKeys(1, byte, 0x99));
  // The blocks start at byte 0 for 310, 8 for 311, 16 for 312 and 40 for 313. Key 48 of 312 is
  // byte (48 + 1) / 2 - 1 = 23 of its block, so byte 39 of the row, and as an even key it goes in
  // the high nibble: 0x70.
  RunKeyCases(
      {
          // key k in byte (k + 1) / 2 - 1 of the block, odd keys low
          {"*310101#037#", "310=101,,03-7P", {DigitKeys(1, 1, 0x07)}},
          {"*310101#047#", "310=101,,04-7P", {DigitKeys(1, 1, 0x70)}},
          {"*310101#127#", "310=101,,12-7P", {DigitKeys(1, 5, 0x70)}},
          {"*311101#017#", "311=101,,01-7P", {DigitKeys(1, 8, 0x07)}},
          {"*312101#487#", "312=101,,48-7P", {DigitKeys(1, 39, 0x70)}},
          {"*313168#017#", "313=168,,01-7P", {DigitKeys(88, 40, 0x07)}},
          {"*310130137005#", "310=130,137,00-5P", allTwelve},
          {"*313101#009#", "313=101,,00-9P", allFortyEight},
          {"*310101#137#", "--P", {}},
          {"*312101#497#", "--P", {}},
          {"*310133#017#", "--P", {}},
          {"*310103101017#", "--P", {}},
      },
      kAreas);
}

// Key 00 reads a digit only when all keys of all ports in the range hold it; one differing nibble
// gives a refusal.
TEST_F(PortFieldsAndOwnersTest, DigitKeyReads) {
  auto fill = [](unsigned code, std::uint8_t value) {
    // Only the 310 and 312 blocks are filled. The 311 block between them stays zero, so its case
    // reads 0.
    std::memset(&g_PortDigitKeys[code - 1][0], value, 6);
    std::memset(&g_PortDigitKeys[code - 1][16], value, 24);
  };
  struct Case {
    const char* keys;
    const char* line;
    unsigned port2Key;  // a key of port code 2 set to 0, 0 for none
  };
  // Where port 102 is altered but only 101 is typed, the read must still give 4, since 102 lies
  // outside the range.
  const Case cases[] = {
      {"*310101#03#", "310=101,,03-4c", 0},
      {"*310101#00#", "310=101,,00-4c", 0},
      {"*31010110300#", "310=101,103,00-4c", 0},
      {"*31010110300#", "--P", 12},
      {"*310101#00#", "310=101,,00-4c", 12},
      {"*31210110300#", "312=101,103,00-4c", 0},
      {"*31210110300#", "--P", 47},
      {"*312101#48#", "312=101,,48-4c", 47},
      {"*311101#00#", "311=101,,00-0c", 0},
      {"*31010110303#", "--P", 0},
      {"*310000#03#", "--P", 0},
  };
  // The setup depends on the row of the table, so each row gets its own RunKeyCases call.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << " " << c.port2Key);
    RunKeyCases({{c.keys, c.line, {}}}, kAreas, [&] {
      for (unsigned code : {1, 2, 3}) fill(code, 0x44);
      const unsigned key = c.port2Key;
      if (key == 0) return;
      // The 310 block ends at key 12, so a larger number is taken as a key of 312. Key 12 gives
      // byte 5, and key 47 gives 16 + 24 - 1 = 39.
      const unsigned byte = (key > 12 ? 16 : 0) + (key + 1) / 2 - 1;
      // Only one nibble may go: 0xF0 clears odd key 47 and leaves 48, 0x0F clears even key 12 and
      // leaves 11.
      g_PortDigitKeys[1][byte] &= key % 2 == 1 ? 0xF0 : 0x0F;
    });
  }
}

// ---- 9141 --------------------------------------------------------------------------

TEST_F(PortFieldsAndOwnersTest, FourDigitCode) {
  // The code fills bytes 2 and 3 of the 4-byte row, one digit per nibble from the left. Nibble 0
  // means no digit, so a typed 0 is stored as 0xA. A shorter code clears what follows it: 12 over
  // 0x99, 0x90 leaves 0x12, 0x00.
  RunKeyCases(
      {
          {"*91411011234#", "9141=101-1234P", {Rows4B(1, 2, 0x12), Rows4B(1, 3, 0x34)}},
          {"*914110112#", "9141=101-12P", {Rows4B(1, 2, 0x12), Rows4B(1, 3, 0x00)}},
          {"*91411680#", "9141=168-0P", {Rows4B(88, 2, 0xA0)}},
          {"*91410001234#", "--P", {}},
          {"*91411331234#", "--P", {}},
          {"*9141101#", "9141=101-999c", {}},
          {"*9141102#", "9141=102-c", {}},
          {"*9141000#", "--P", {}},
      },
      kAreas, [] {
        g_PortRows4B[0][2] = 0x99;
        // Reading ends at the zero nibble, so 0x99, 0x90 prints as 999.
        g_PortRows4B[0][3] = 0x90;
        // Byte 0 is not part of the code; its 0x77 must neither be printed nor change.
        g_PortRows4B[0][0] = 0x77;
      });
}

}  // namespace

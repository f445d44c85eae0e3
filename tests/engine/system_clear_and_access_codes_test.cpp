/*
 * Types key sequences into the engine and checks both the reply text and the memory bytes that
 * change. Most tests hand rows of keys, expected line and expected changes to RunKeyCases, with
 * the areas to watch and an optional lambda that prepares memory. Rows do not build on each other:
 * one may clear a code that a later row still reads. A byte counts as changed when its value
 * differs afterwards, so the preparation uses values unlike the results. Replies end in P after an
 * entry, in c after a read, and a refusal shows as --P.
 */
#include "engine/handlers/system_clear_and_access_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/factory_defaults.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using engine_test::KeyCase;
using engine_test::Line;
using engine_test::RunKeyCases;
using engine_test::Type;

// These areas are watched on top of those the helper already knows: expectations below also name
// g_SystemOptions and g_ExtraOptionBytes, which need no entry here. The text is the prefix used in
// expected changes, so it must match them exactly.
const std::vector<engine_test::NamedArea> kAreas = {
    {"g_SystemDataSignature", g_SystemDataSignature, sizeof g_SystemDataSignature},
    {"g_PortNameListLinks", g_PortNameListLinks, sizeof g_PortNameListLinks},
    {"g_PortNameListHeads", g_PortNameListHeads, sizeof g_PortNameListHeads},
    {"g_PortLetterGroupHeads", g_PortLetterGroupHeads, sizeof g_PortLetterGroupHeads},
    {"g_SystemPassword", g_SystemPassword, sizeof g_SystemPassword},
    {"g_SecondAccessCode", g_SecondAccessCode, sizeof g_SecondAccessCode},
    {"g_SystemValues", g_SystemValues, sizeof g_SystemValues},
    {"g_UpdateNoticeBytes", g_UpdateNoticeBytes, sizeof g_UpdateNoticeBytes},
    {"g_NumberCodeNotice", &g_NumberCodeNotice, sizeof g_NumberCodeNotice},
    {"g_NumberCode164", g_NumberCode164, sizeof g_NumberCode164},
};

// ---- 007 ---------------------------------------------------------------------

// "007=", the Japanese prompt, the answer.
const std::string kPrompt = "007=\xB8\xD8\xB1 Y:1/N:0 ";

// Port 1 a maintenance port, the start signature, something in each list.
void ClearableImage() {
  // Each byte set here differs from what a clear leaves behind, so a byte the clear misses drops
  // out of the change list and fails the test.
  g_MaintenancePorts[0] = 1;
  const std::uint8_t signature[] = {0x00, 0x5A, 0xA5, 0xFF};
  std::copy(std::begin(signature), std::end(signature), g_SystemDataSignature);
  g_PortNameListLinks[0] = 0x11;
  g_PortNameListLinks[519] = 0x12;
  g_PortNameListHeads[19] = 0x13;
  g_PortLetterGroupHeads[0] = 0x14;
}

TEST(SystemClear, TheAnswerOneClearsFromAMaintenancePort) {
  // The signature does not go to zero: its first three bytes become 0xFF and the fourth 0x00,
  // while the list bytes become zero.
  const std::vector<std::string> cleared = {
      "g_SystemDataSignature+0=0xFF", "g_SystemDataSignature+1=0xFF",
      "g_SystemDataSignature+2=0xFF", "g_SystemDataSignature+3=0x00",
      "g_PortNameListLinks+0=0x00",   "g_PortNameListLinks+519=0x00",
      "g_PortNameListHeads+19=0x00",  "g_PortLetterGroupHeads+0=0x00",
  };
  // The "#" after 00 brings up the prompt, and the next digit with its own "#" is the answer.
  // Answering 0 is accepted but changes nothing. The temporary strings behind c_str() live until
  // the call ends.
  RunKeyCases({{"*00700#1#", (kPrompt + "1P").c_str(), cleared},
               {"*00700#0#", (kPrompt + "0P").c_str(), {}}},
              kAreas, ClearableImage);
  // Either of the two maintenance ports may clear.
  RunKeyCases({{"*00700#1#", (kPrompt + "1P").c_str(), cleared}}, kAreas, [] {
    ClearableImage();
    g_MaintenancePorts[0] = 0;
    g_MaintenancePorts[1] = 1;
  });
}

// Neither entry of g_MaintenancePorts holds port 1 here, so the number is refused before the
// prompt appears, whatever the answer.
TEST(SystemClear, OtherPortsAreRefused) {
  RunKeyCases({{"*00700#1#", "--P", {}}, {"*00700#0#", "--P", {}}}, kAreas, [] {
    ClearableImage();
    g_MaintenancePorts[0] = 2;
  });
}

// No port is set by hand: the state InitMemoryImage leaves must already let the typing port clear.
TEST(SystemClear, AfterStartUpFromThePcsPort) {
  InitMemoryImage();
  Type("*00700#1#");
  EXPECT_EQ(Line(), kPrompt + "1P");
  EXPECT_EQ(std::vector<std::uint8_t>(g_SystemDataSignature, g_SystemDataSignature + 4),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x00}));
  // InitMemoryImage fills shared globals, so the image is put back for whatever runs next.
  ResetMemoryImage();
}

// ---- 000, 083 --------------------------------------------------------------------

TEST(AccessCode, Writes) {
  // A code is exactly four digits packed two to a byte, high nibble first, with digit 0 stored as
  // 0xA: 7105 becomes 0x71 0xA5. One or three digits are refused, and of the two-digit entries 01
  // and 10 are refused too.
  RunKeyCases(
      {
          {"*0002469#", "000=2469P", {"g_SystemPassword+0=0x24", "g_SystemPassword+1=0x69"}},
          {"*0837105#", "083=7105P", {"g_SecondAccessCode+0=0x71", "g_SecondAccessCode+1=0xA5"}},
          // "0" is the digit code 0xA: never the empty code
          {"*0000000#", "000=0000P", {"g_SystemPassword+0=0xAA", "g_SystemPassword+1=0xAA"}},
          {"*0000#", "--P", {}},
          {"*00001#", "--P", {}},
          {"*00010#", "--P", {}},
          {"*000000#", "--P", {}},
          {"*000246#", "--P", {}},
          {"*0830#", "--P", {}},
      },
      kAreas);
}

// The entry 00 stores zero bytes, which differ from the 0xAA 0xAA of the real code 0000. Zero
// nibbles therefore mean that no code is set, and a read prints nothing after the equals sign.
TEST(AccessCode, TwoZerosEmptyTheCodeAndEmptyReadsAsNothing) {
  RunKeyCases(
      {
          {"*00000#", "000=00P", {"g_SystemPassword+0=0x00", "g_SystemPassword+1=0x00"}},
          {"*08300#", "083=00P", {"g_SecondAccessCode+0=0x00", "g_SecondAccessCode+1=0x00"}},
          {"*000#", "000=2469c", {}},
          {"*083#", "083=7105c", {}},
      },
      kAreas, [] {
        g_SystemPassword[0] = 0x24;
        g_SystemPassword[1] = 0x69;
        g_SecondAccessCode[0] = 0x71;
        g_SecondAccessCode[1] = 0xA5;
      });
  RunKeyCases({{"*000#", "000=c", {}}, {"*083#", "083=c", {}}}, kAreas);
}

// Both codes are read through the keys, so this also checks that start-up stores them in the
// nibble form the reader expects.
TEST(AccessCode, StartUpLeavesTheFactoryCodeInBoth) {
  InitMemoryImage();
  Type("*000#");
  EXPECT_EQ(Line(), std::string("000=") + kFactoryAccessCode + "c");
  Type("*083#");
  EXPECT_EQ(Line(), std::string("083=") + kFactoryAccessCode + "c");
  ResetMemoryImage();
}

// ---- 9300, 164, 163 --------------------------------------------------------------

TEST(NumberCode, Writes) {
  // A stored 9300 code also sets bit 0 in two notice bytes. The 164 and 163 rows expect no such
  // change.
  const std::vector<std::string> notices = {"g_UpdateNoticeBytes+5=0x01",
                                            "g_NumberCodeNotice+0=0x01"};
  auto with = [&](std::vector<std::string> changes) {
    changes.insert(changes.end(), notices.begin(), notices.end());
    return changes;
  };
  // The fifth digit goes into the high nibble of the third byte, so 12345 gives 0x12 0x34 0x50.
  // All zeros mean different things: 9300 stores 00000 as a real code, 164 stores 0 as the digit
  // 0xA, and 163 takes 0 as its clearing entry. Other codes starting with 0 are refused, as 01000,
  // 00001 and 05 show.
  RunKeyCases(
      {
          {"*930012345#",
           "9300=12345P",
           with({"g_SystemValues+13=0x12", "g_SystemValues+14=0x34", "g_SystemValues+15=0x50"})},
          {"*930000000#",
           "9300=00000P",
           with({"g_SystemValues+13=0xAA", "g_SystemValues+14=0xAA", "g_SystemValues+15=0xA0"})},
          {"*930001000#", "--P", {}},
          {"*930000001#", "--P", {}},
          {"*16412#", "164=12P", {"g_NumberCode164+0=0x12"}},
          {"*1641234#", "164=1234P", {"g_NumberCode164+0=0x12", "g_NumberCode164+1=0x34"}},
          {"*1640#", "164=0P", {"g_NumberCode164+0=0xA0"}},
          {"*16412345#", "--P", {}},
          {"*16400001#", "--P", {}},
          {"*16312345#",
           "163=12345P",
           {"g_ExtraOptionBytes+31=0x12", "g_ExtraOptionBytes+32=0x34", "g_ExtraOptionBytes+33=0x50"}},
          {"*1637#", "163=7P", {"g_ExtraOptionBytes+31=0x70"}},
          {"*16305#", "--P", {}},
          {"*16300000#", "--P", {}},
      },
      kAreas);
}

// For 164 the clearing entry is 00000, although a normal code there has at most four digits. It
// zeroes two bytes and leaves the third as it was.
TEST(NumberCode, ClearsKeepAndReads) {
  RunKeyCases(
      {
          // the low nibble after the fifth digit stays
          {"*930098764#", "9300=98764P",
           {"g_SystemValues+13=0x98", "g_SystemValues+14=0x76", "g_SystemValues+15=0x47",
            "g_UpdateNoticeBytes+5=0x81", "g_NumberCodeNotice+0=0x03"}},
          {"*16400000#", "164=00000P", {"g_NumberCode164+0=0x00", "g_NumberCode164+1=0x00"}},
          {"*1630#", "163=0P",
           {"g_ExtraOptionBytes+31=0x00", "g_ExtraOptionBytes+32=0x00", "g_ExtraOptionBytes+33=0x00"}},
          // a shorter code ends the longer one it replaces
          {"*16456#", "164=56P", {"g_NumberCode164+0=0x56", "g_NumberCode164+1=0x00"}},
          {"*9300#", "9300=12345c", {}},
          {"*164#", "164=1234c", {}},
          {"*163#", "163=4567c", {}},
      },
      kAreas, [] {
        // The low nibble 7 of the third byte is not part of the code: writing 98764 turns 0x57
        // into 0x47. The notice bytes start with another bit set, so 0x80 becomes 0x81 and 0x02
        // becomes 0x03, which proves the bits are added and not assigned.
        const std::uint8_t code9300[] = {0x12, 0x34, 0x57};
        std::copy(std::begin(code9300), std::end(code9300), &g_SystemValues[13]);
        g_UpdateNoticeBytes[5] = 0x80;
        g_NumberCodeNotice = 0x02;
        g_NumberCode164[0] = 0x12;
        g_NumberCode164[1] = 0x34;
        g_NumberCode164[2] = 0x56;  // past the code: never shown
        // The fifth digit is nibble 0, so the read stops at 4567 and the 0xF beside it is not
        // shown. Clearing 163 zeroes this whole byte, unlike the 9300 write.
        const std::uint8_t code163[] = {0x45, 0x67, 0x0F};
        std::copy(std::begin(code163), std::end(code163), &g_ExtraOptionBytes[31]);
      });
}

// ---- 9336, 9337 ---------------------------------------------------------------------

TEST(SixDigitNumber, WritesAndReads) {
  // The number is kept in binary, low byte first: 123456 is 0x01E240, hence 0x40, 0xE2, 0x01. Zero
  // is an ordinary value here, and reads are padded to six digits.
  RunKeyCases(
      {
          {"*9336123456#", "9336=123456P",
           {"g_SystemValues+0=0x40", "g_SystemValues+1=0xE2", "g_SystemValues+2=0x01"}},
          {"*9336000000#", "9336=000000P", {"g_SystemValues+0=0x00"}},
          {"*9336#", "9336=000042c", {}},
      },
      kAreas, [] { g_SystemValues[0] = 42; });
}

// The three-digit value is binary, low byte first, so 999 gives 0xE7 0x03. Flag and mode share
// byte 16 as flag * 4 + mode: flag 1 with mode 2 gives 0x06. Value 000 is refused with flag 1 and
// mode 2, as are flag 2 and mode 3.
TEST(ValueFlagMode, Writes) {
  RunKeyCases(
      {
          {"*933799912#", "9337=999,1,2P",
           {"g_SystemValues+8=0xE7", "g_SystemValues+9=0x03", "g_SystemValues+16=0x06"}},
          {"*933700100#", "9337=001,0,0P", {"g_SystemValues+8=0x01"}},
          {"*933700012#", "--P", {}},
          {"*933712323#", "--P", {}},
          {"*933712313#", "--P", {}},
          {"*9337123#", "--P", {}},  // a value without flag and mode
      },
      kAreas);
}

// The upper five bits of byte 16 belong to something else and survive: 0xFF becomes 0xF8 on a
// clear and 0xF9 for flag 0, mode 1. A read still shows mode 3, which entry does not accept.
TEST(ValueFlagMode, ZeroAloneClearsAndOtherBitsStay) {
  RunKeyCases(
      {
          {"*9337000#", "9337=000,P", {"g_SystemValues+8=0x00", "g_SystemValues+16=0xF8"}},
          {"*933712301#", "9337=123,0,1P", {"g_SystemValues+8=0x7B", "g_SystemValues+16=0xF9"}},
          {"*9337#", "9337=005,1,3c", {}},
      },
      kAreas, [] {
        g_SystemValues[8] = 5;
        g_SystemValues[16] = 0xFF;
      });
}

// ---- 012, 014, 015, 099 ---------------------------------------------------------------

TEST(StatusDisplays, Reads) {
  // These numbers take a selector and show a value without changing memory.
  RunKeyCases(
      {
          {"*012105#", "012=105-1c", {}},
          {"*012106#", "012=106-0c", {}},
          {"*012113#", "012=113-0c", {}},
          {"*012000#", "--P", {}},
          {"*012133#", "--P", {}},
          {"*01403#", "014=03-Bc", {}},
          {"*01412#", "014=12-0c", {}},
          {"*01400#", "--P", {}},
          {"*01413#", "--P", {}},
          {"*01502#", "015=02-113c", {}},
          {"*01501#", "--P", {}},  // no port serves line 1
          {"*01503#", "--P", {}},  // a record past the port records
          {"*09911#", "099=11-1,2c", {}},
          {"*09901#", "099=01-0,3c", {}},
          {"*09912#", "--P", {}},
          // the next key field replaces the shown value
          {"*01403#12#", "014=12-0c", {}},
      },
      kAreas, [] {
        // The 012 display shows 1 when the terminal status is 0 and bit 6 of statusBits is clear;
        // the lower six bits do not matter. Port 113 is record 33, not 13.
        g_PortRecords[5 - 1].statusBits = 0x3F;  // terminal status 0: idle
        g_PortRecords[6 - 1].statusBits = 0x40;
        g_PortRecords[33 - 1].terminalStatus = 0xA3;
        g_LineRows12[2][0] = 0x3B;
        g_LineRows12[11][0] = 0xF0;
        g_LinePortTable[1] = 40;
        g_PortRecords[40 - 1].portCode = 33;
        g_LinePortTable[2] = 133;
        // Here the selector is the row index itself. Bit 6 is the first figure and the low two
        // bits the second: 0x42 reads 1,2 and 0xBF reads 0,3.
        g_BankRows24[11][16] = 0x42;
        g_BankRows24[1][16] = 0xBF;
      });
}

// ---- 335, 098 ---------------------------------------------------------------------------

TEST(PortList, Writes) {
  // Entry n is stored at the list's first byte plus n - 1. Port numbers do not map to codes by one
  // fixed offset: 110 is 0x0A, 113 is 0x21, 128 is 0x30, 137 is 0x41 and 164 is 0x70.
  RunKeyCases(
      {
          {"*3351137#", "335=1-137P", {"g_SystemOptions+34=0x41"}},
          {"*3358128#", "335=8-128P", {"g_SystemOptions+41=0x30"}},
          {"*3352164#", "335=2-164P", {"g_SystemOptions+35=0x70"}},
          {"*3358129#", "--P", {}},
          {"*3358132#", "--P", {}},
          {"*3358165#", "--P", {}},
          {"*3358168#", "--P", {}},
          {"*3358800#", "--P", {}},
          {"*3359101#", "--P", {}},
          {"*3350101#", "--P", {}},
          {"*0981110#", "098=1-110P", {"g_ExtraOptionBytes+0=0x0A"}},
          {"*0988113#", "098=8-113P", {"g_ExtraOptionBytes+7=0x21"}},
          {"*0981111#", "--P", {}},
          {"*0981129#", "--P", {}},
          {"*0981137#", "--P", {}},
          {"*0980000#", "--P", {}},
          {"*0989101#", "--P", {}},
          // entry goes on at the entry field
          {"*3351137#2101#", "335=2-101P", {"g_SystemOptions+34=0x41", "g_SystemOptions+35=0x01"}},
      },
      kAreas);
}

// Entry 0 with port 000 clears all eight bytes of 335, but 098 refuses it. Neither list can be
// read as entry 0.
TEST(PortList, ClearsAndReads) {
  std::vector<std::string> cleared;
  for (unsigned e = 0; e < 8; ++e) cleared.push_back(engine_test::Change("g_SystemOptions", 34 + e, 0));
  RunKeyCases(
      {
          {"*3350000#", "335=0-000P", cleared},
          {"*3353000#", "335=3-000P", {"g_SystemOptions+36=0x00"}},
          {"*0982000#", "098=2-000P", {"g_ExtraOptionBytes+1=0x00"}},
          {"*3351#", "335=1-101c", {}},
          {"*3358#", "335=8-168c", {}},
          {"*3350#", "--P", {}},
          {"*0981#", "098=1-128c", {}},
          {"*0982#", "098=2-102c", {}},
          {"*0980#", "--P", {}},
      },
      kAreas, [] {
        for (unsigned e = 0; e < 8; ++e) g_SystemOptions[34 + e] = static_cast<std::uint8_t>(e + 1);
        // This replaces the 8 the loop put in entry 8. Code 88 reads as port 168, which cannot be
        // entered there.
        g_SystemOptions[41] = 88;
        g_ExtraOptionBytes[0] = 48;
        g_ExtraOptionBytes[1] = 2;
      });
}

// ---- 850 --------------------------------------------------------------------------------------

TEST(PortSelection, TakesOnlyTheSelectablePorts) {
  struct Case {
    const char* port;
    int code;  // -1: refused
  };
  const Case cases[] = {
      {"000", 0},   {"111", 11},  {"112", 12},  {"113", 33},  {"116", 36},  {"121", 41},
      {"124", 44},  {"101", -1},  {"110", -1},  {"117", -1},  {"120", -1},  {"125", -1},
      {"128", -1},  {"129", -1},  {"132", -1},  {"137", -1},  {"800", -1},
  };
  for (const Case& c : cases) {
    const std::string keys = std::string("*850") + c.port + "#";
    const std::string line = c.code < 0 ? "--P" : std::string("850=") + c.port + "P";
    std::vector<std::string> changes;
    // The byte starts at 0xEE, so even storing code 0 for port 000 counts as a change. A refused
    // port must leave it alone.
    if (c.code >= 0) changes.push_back(engine_test::Change("g_OptionBytes40", 6, c.code));
    RunKeyCases({{keys.c_str(), line.c_str(), changes}}, kAreas,
                [] { g_OptionBytes40[6] = 0xEE; });
  }
}

TEST(PortSelection, Reads) {
  RunKeyCases({{"*850#", "850=121c", {}}}, kAreas, [] { g_OptionBytes40[6] = 41; });
  RunKeyCases({{"*850#", "850=000c", {}}}, kAreas);
}

}  // namespace

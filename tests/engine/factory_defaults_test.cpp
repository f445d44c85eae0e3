/*
 * Checks the bytes of the memory image after start-up against expected factory values, area by
 * area. The fixture resets and initialises the global image before each of its tests, which then
 * compare short byte runs or loop over whole tables. Two tests stand apart from the fixture: one
 * runs CompleteFactoryDefaults on a reset image with a few bytes set by hand, to show which fields
 * it fills and which it keeps, and the other compares addresses only, to pin down where areas
 * share storage.
 */
#include "engine/factory_defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/image_directory.h"
#include "engine/startup.h"

namespace {

// Copies the bytes into a vector so that a whole run compares in one check and a mismatch prints
// both sides. There is no bounds check: the caller's size must stay within the area.
std::vector<std::uint8_t> BytesAt(const void* at, std::size_t size) {
  auto* begin = static_cast<const std::uint8_t*>(at);
  return {begin, begin + size};
}

// Reaches a block by its place in the image directory. Labels such as "entry 0.92" give the same
// pair, list 0 and index 92.
const std::uint8_t* Block(unsigned list, unsigned index) { return ImageBlockAt(list, index); }

// Gives each test a newly initialised image, so tests don't depend on the order in which they run.
class FactoryDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // The image is global, so it is reset first; otherwise bytes written by an earlier test could
    // pass for defaults.
    ResetMemoryImage();
    InitMemoryImage();
  }
};

// Bytes after start-up, a few per area; the row of index n is the element the
// area's users address as n.
struct Probe {
  // Printed when the bytes differ, as the address alone wouldn't tell which row failed.
  const char* what;
  // Points at the first byte to compare, with the row and any column offset already applied.
  const void* at;
  // Its length decides how many bytes are compared. Zeros at the end of a run are part of the
  // check: they show that the default stops there.
  std::vector<std::uint8_t> bytes;
};

// Many probes sit on both sides of an edge, so that a default reaching one row too far or too
// short is caught. Byte 1 of the port settings is 0xBE for ports 11 and 12 but 0x9E for port 13;
// byte 17 is 0x00 for port 64 but 0x08 for port 65; the digit keys hold 0x99 up to port 10 and
// 0x00 at port 11.
TEST_F(FactoryDefaults, AreasHoldTheirDefaults) {
  // Areas addressed from 1 use index n - 1, while the bank records and the external records use n
  // itself. Words are stored low byte first: port number 50000 is 0xC350, so the bytes are 0x50
  // 0xC3, and 360 is 0x0168, so 0x68 0x01. In dial digits a nibble 0xA stands for 0: entry row 3
  // holds 0xA1 0x2A, the digits 0120. IP addresses are plain bytes in written order.
  const Probe probes[] = {
      // per port, row c - 1 for port code c
      {"port settings of 1, 0-16", &g_PortSettings[0][0],
       {0xE0, 0x9E, 0x81, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x90, 0}},
      {"port settings of 4, 20-35", &g_PortSettings[3][20],
       {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {"port settings of 5, 20-35", &g_PortSettings[4][20], std::vector<std::uint8_t>(16, 0)},
      {"port settings of 11, 0-1", &g_PortSettings[10][0], {0xE0, 0xBE}},
      {"port settings of 12, 0-1", &g_PortSettings[11][0], {0xE0, 0xBE}},
      {"port settings of 13, 0-1", &g_PortSettings[12][0], {0xE0, 0x9E}},
      {"port settings of 64, 16-17", &g_PortSettings[63][16], {0x90, 0x00}},
      {"port settings of 65, 16-17", &g_PortSettings[64][16], {0x90, 0x08}},
      {"port settings of 128, 43-47", &g_PortSettings[127][43], {0, 0x09, 0, 0x10, 0}},
      {"port rows 12 of 11", &g_PortRows12[10][0], {0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x01}},
      {"port rows 12 of 13", &g_PortRows12[12][0], {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x01}},
      {"port rows 120 of 128, 0-7", &g_PortRows120[127][0], {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {"port rows 8 of 128", &g_PortRows8[127][0], {0, 0x10, 0, 0x03, 0, 0, 0, 0}},
      {"port rows 4A of 1", &g_PortRows4A[0][0], {0, 0x01, 0, 0}},
      {"port rows 4B of 1 (the 9141 code)", &g_PortRows4B[0][0], {0, 0, 0, 0}},
      {"port rows 24 of 4", &g_PortRows24[3][0], std::vector<std::uint8_t>(24, 0xFF)},
      {"port rows 24 of 5", &g_PortRows24[4][0], std::vector<std::uint8_t>(24, 0)},
      {"digit keys of 1, 15-18", &g_PortDigitKeys[0][15], {0x11, 0x21, 0x43, 0x11}},
      {"digit keys of 4, 39-42", &g_PortDigitKeys[3][39], {0x11, 0x21, 0x43, 0x11}},
      {"digit keys of 5 and 10", &g_PortDigitKeys[4][0], {0x99}},
      {"digit keys of 10, 63", &g_PortDigitKeys[9][63], {0x99}},
      {"digit keys of 11", &g_PortDigitKeys[10][0], {0x00}},
      {"digit keys of 33", &g_PortDigitKeys[32][0], {0x99}},
      {"digit keys of 48, 63", &g_PortDigitKeys[47][63], {0x99}},
      {"digit keys of 49", &g_PortDigitKeys[48][0], {0x00}},
      {"IP port 33, 6-7 (50113)", &g_IpPortRows[32][6], {0xC1, 0xC3}},
      {"IP port 36, 6-7 (50116)", &g_IpPortRows[35][6], {0xC4, 0xC3}},
      {"IP port 41, 6-7 (50121)", &g_IpPortRows[40][6], {0xC9, 0xC3}},
      {"IP port 44, 6-7 (50124)", &g_IpPortRows[43][6], {0xCC, 0xC3}},
      {"port 37, 6-7", &g_IpPortRows[36][6], {0, 0}},
      // per line, bank and item
      {"line records 20 of 16", &g_LineRecords20[15][0],
       {0x18, 0, 0x10, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0x04, 0}},
      {"line records 16 of 1", &g_LineRecords16[0][0],
       {0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x22, 0xC4, 0xD3, 0}},
      {"line rows 12 of 16", &g_LineRows12[15][0],
       {0, 0, 0x97, 0x97, 0x97, 0x97, 0x97, 0x97, 0x97, 0x97, 0, 0}},
      {"line rows 4 of 12", &g_LineRows4[11][0], {0, 0, 0x11, 0}},
      {"bank records 20 of 0", &g_BankRecords20[0][0], {0, 0x04, 0, 0, 0, 0x10, 0, 0, 0x04, 0x10, 0}},
      {"bank records 84 of 11", &g_BankRecords84[11][0], {0x07, 0x01, 0}},
      {"bank records 84 of 11, 76", &g_BankRecords84[11][76], {0x01, 0}},
      {"bank 262 of 0", &g_BankRecords262[0][0], std::vector<std::uint8_t>(32, 0)},
      {"bank 262 of 1, 0-21", &g_BankRecords262[1][0],
       {0, 0, 0x10, 0x11, 0x11, 0x11, 0x10, 0x10, 0x10, 0x10, 0x02, 0x10, 0, 0, 0x30, 0x10, 0x11,
        0x11, 0x11, 0x01, 0, 0}},
      {"bank 262 of 11, entry 1 type", &g_BankRecords262[11][29], {0, 0x0B, 0}},
      {"bank 262 of 11, entry 20 type", &g_BankRecords262[11][257], {0, 0x0B, 0, 0}},
      {"bank rows 24 of 0 and 1", &g_BankRows24[0][22], {0, 0, 0x01, 0x02, 0x03, 0x04, 0}},
      {"item records of 48", &g_ItemRecords[47][0], {0x01, 0, 0, 0x20, 0, 0, 0x0C, 0x02, 0}},
      {"second port rows of 64", &g_SecondPortRows[63][10], {0, 0x44, 0xA0, 0}},
      {"circuit 1", &g_CircuitRows[0][0], {0, 0x20, 0x33, 0x33, 0x22, 0xA1, 0x44, 0xA0}},
      {"circuit 10, 1", &g_CircuitRows[9][1], {0x29}},
      {"circuit 11, 1", &g_CircuitRows[10][1], {0x2C}},
      {"circuit 28, 1", &g_CircuitRows[27][1], {0x3D}},
      {"circuit 29", &g_CircuitRows[28][0], {0, 0, 0x33, 0x33, 0x22, 0xA1, 0x44, 0xA0}},
      {"entry rows 1", &g_EntryRows64[0][0],
       {0, 0x17, 0x70, 0, 0, 0, 0, 0, 0x68, 0x01, 0x68, 0x01, 0xE0, 0x01, 0x09, 0}},
      {"entry rows 2, 1-2", &g_EntryRows64[1][1], {0x11, 0x70}},
      {"entry rows 3", &g_EntryRows64[2][0], {0, 0xA1, 0x2A, 0, 0, 0, 0, 0, 0}},
      {"entry rows 4, 1-2", &g_EntryRows64[3][1], {0xA8, 0xAA}},
      {"hex list 16, 199-203", &g_HexLists[15][199], {0xFF, 0, 0, 0, 0}},
      {"text rows of 8", &g_TextRows8[7][0], {' ', ' ', ' ', ' ', ' ', 0}},
      {"five item texts of 4", &g_FiveItemTexts[4][0],
       {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0}},
      {"five item rows", &g_FiveItemRows[0][0],
       {0, 0x61, 5, 0x44, 1, 0x61, 5, 0x44, 2, 0x61, 5, 0x44, 0, 0x61, 5, 0x44, 1, 0x61, 5, 0x44}},
      {"quad value rows 4", &g_QuadValueRows[3][0], {0x09, 0x0A, 0x0A, 0}},
      {"entry 0.92 row 4", Block(0, 92) + 12, {0x09, 0x0A, 0x0A, 0}},
      {"external record 3", &g_ExternalRecords[3][0], {0x50, 0}},
      {"external record 3, 32-38", &g_ExternalRecords[3][32], {0, 0x10, 0xA0, 0xA0, 0xA0, 0, 0}},
      {"line bitmap 12", &g_LineBitmap12[0], {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
      {"flagged values 167 of 16", &g_FlaggedValues167[15][0], {0x01, 0x01, 0x03, 0x01}},
      {"rows 694 of 4", &g_Rows694[3][0], {0, 0x01, 0, 0}},
      {"line texts 9284 of 16, 11-14", &g_LineTexts9284[15][11], {0, 0x01, 0, 0}},
      {"extended rows, pair 9", &g_ExtendedRows[9][0],
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 1, 1, 0}},
      {"grid block 0, row 1", &g_ThreeDigitGrid[0][1][0], {0x68, 0x01, 0x68, 0x01, 0xE0, 0x01, 0}},
      {"grid block 1, row 12", &g_ThreeDigitGrid[1][12][0], {45, 0, 52, 0, 90, 0}},
      {"grid block 2, row 12", &g_ThreeDigitGrid[2][12][0], {45, 0, 60, 0, 90, 0}},
      {"grid block 3, row 13", &g_ThreeDigitGrid[3][13][0], {45, 0, 52, 0, 90, 0}},
      {"grid block 3, row 14", &g_ThreeDigitGrid[3][14][0], std::vector<std::uint8_t>(12, 0)},
      {"extended settings 0-3", &g_ExtendedSettings[0], {0, 0, 0xC9, 0x03}},
      {"extended settings 16-17 (700)", &g_ExtendedSettings[16], {0xBC, 0x02, 0}},
      {"extended settings 25-26, 89-90", &g_ExtendedSettings[25], {0, 0x05}},
      {"extended settings 89-90", &g_ExtendedSettings[89], {0x05, 0}},
      // options and values
      {"system options 0-5", &g_SystemOptions[0], {0x10, 0, 0x20, 0x02, 0x28, 0xCA}},
      {"system options 20-33", &g_SystemOptions[20],
       {0x36, 0x99, 0, 0x11, 0xA8, 0x08, 0x33, 0, 0x38, 0x51, 0x38, 0x51, 0x60, 0x03}},
      {"system options 41-47", &g_SystemOptions[41], {0, 0x01, 0, 0, 0x02, 0x02, 0}},
      {"option bytes 32, 35-41", &g_OptionBytes32[35], {0x05, 0x01, 0, 0x18, 0x40, 0x18, 0x60}},
      {"option bytes 32, 55", &g_OptionBytes32[55], {0x05}},
      {"option bytes 40, 20-23", &g_OptionBytes40[20], {0x44, 0x13, 0x13, 0}},
      {"option bytes 58, 0-2, 11", &g_OptionBytes58[0], {0, 0x02, 0x01}},
      {"option bytes 63, 8-23", &g_OptionBytes63[8],
       {0x01, 0x03, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"option bytes 80, 13-15", &g_OptionBytes80[13], {0x07, 0x46, 0x80}},
      {"misc option bytes", &g_MiscOptionBytes[0], {0x11, 0x03, 0, 0x51, 0x22, 0, 0, 0x01, 0x10, 0x11}},
      {"extra option bytes 7-14", &g_ExtraOptionBytes[7], {0, 0x11, 0x09, 0x04, 0x0F, 0x80, 0x20, 0}},
      {"extra option bytes 33-37", &g_ExtraOptionBytes[33], {0, 0x20, 0x01, 0x03, 0}},
      {"extra option bytes 44-48", &g_ExtraOptionBytes[44], {0, 0x11, 0x01, 0, 0x50}},
      {"system values 12-18", &g_SystemValues[12], {0x30, 0xAA, 0xAA, 0xA0, 0x06, 0, 0x0C}},
      {"system values 25, 30, 32", &g_SystemValues[30], {0x01, 0, 0x45}},
      {"hex value block 8", &g_HexValueBlock[8], {0x15}},
      {"number code 164", &g_NumberCode164[0], {0x12, 0x20, 0, 0}},
      {"number option bytes", &g_NumberOptionBytes[0], {0, 0, 0, 0x09}},
      {"digit option bytes 8", &g_DigitOptionBytes[8], {0x02}},
      {"one-hot rows 19", &g_OneHotRows[1][9], {0x01}},
      {"misc option bytes B, C", &g_MiscOptionBytesB[0], {0x01}},
      {"misc option bytes C 2", &g_MiscOptionBytesC[2], {0x01}},
      {"nibbles 314", &g_Nibbles314[0], {0x01, 0x02, 0x06, 0x0A}},
      {"feature codes 12-15", &g_FeatureCodes[12], {0, 0x80, 0x90, 0}},
      {"feature numbers 0-5", &g_FeatureNumbers[0], {0x7A, 0x71, 0x72, 0x73, 0x74, 0}},
      {"feature numbers 80-87", &g_FeatureNumbers[80], {0, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0}},
      {"numbering plan lengths", &g_NumberingPlanLengths[0], {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
      {"entry 0.5", Block(0, 5), {0, 0, 0x80}},
      {"entry 0.8, 24", Block(0, 8) + 24, {0x40}},
      {"entry 0.44", Block(0, 44), std::vector<std::uint8_t>(16, 0x0A)},
      {"entry 0.64", Block(0, 64), {0x02, 0, 0, 0, 0, 0x13, 0, 0, 0x02, 0, 0, 0, 0, 0x13, 0, 0}},
      {"member group block 0", &g_MemberGroupBlock[0], {0x20, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0}},
      {"member group block, row 10", &g_MemberGroupBlock[152], {1, 2, 3, 4, 0}},
      {"entry 0.10, row 10", Block(0, 10) + 108,
       {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0}},
      {"entry 0.62, 9-21", Block(0, 62) + 9,
       {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
      {"entry 0.26, row 32", Block(0, 26) + 124, {0xAA, 0, 0, 0}},
      {"entry 1.3, 0-5", Block(1, 3), {0x5A, 0x5A, 0x01, 0x01, 0x02, 0x81}},
      {"holidays 10-12", &g_DateEntries[9][0], {0x23, 0x11, 0x23, 0x12, 0, 0}},
      {"entry 1.9, row 5", Block(1, 9) + 16, {0xAA, 0x61, 0x03, 0}},
      {"entry 1.32, row 50", Block(1, 32) + 588, {0, 0, 0, 0, 0, 0, 0, 0, 0x0B, 0, 0, 0}},
      {"typed numbers 165, 1", &g_TypedNumbers165[0][0], {0x01, 0xAA, 0x36, 0}},
      {"typed numbers 166, 2", &g_TypedNumbers166[1][0], {0x02, 0xAA, 0x10, 0}},
      {"typed numbers 166, 7-8", &g_TypedNumbers166[6][0], {0x04, 0xAA, 0x62, 0, 0, 0, 0, 0}},
      {"typed numbers 161, 2", &g_TypedNumbers161[1][0], {0x01, 0xA9, 0xA0, 0}},
      {"number table 142, 2", &g_NumberTable142[1][0], {0x18, 0x9A, 0x99, 0xA0, 0}},
      {"number table 142, 10-11", &g_NumberTable142[9][0], {0xAA, 0x62, 0, 0, 0, 0, 0, 0, 0}},
      {"number table 035", &g_NumberTable035[0][0],
       {0x1A, 0x40, 0, 0, 0, 0, 0, 0, 0xA1, 0x2A, 0, 0, 0, 0, 0, 0, 0xA8, 0xAA}},
      {"entry 0.87, 4-11", Block(0, 87) + 4, {0xAA, 0, 0, 0, 0, 0, 0xA1, 0x2A}},
      {"entry 0.87, entries 7-9", Block(0, 87) + 40,
       {0x10, 0, 0, 0, 0, 0, 0xA9, 0x9A, 0, 0, 0, 0, 0xA8, 0xAA}},
      // IP
      {"LAN address, mask, gateway", &g_LanAddress[0], {192, 168, 1, 100}},
      {"LAN subnet mask", &g_LanSubnetMask[0], {255, 255, 255, 0}},
      {"LAN gateway", &g_LanGateway[0], {192, 168, 1, 2}},
      {"LAN port number (50000)", &g_LanPortNumber[0], {0x50, 0xC3}},
      {"IP address table 0-2", &g_IpAddressTable[0][0], {192, 168, 1, 114, 192, 168, 1, 115, 0, 0, 0, 0}},
      {"IP peers", &g_IpPeerRows[0][0], {192, 168, 1, 255, 0x60, 0xEA, 192, 168, 1, 255, 0x62, 0xEA}},
      {"second LAN port number (8070)", &g_SecondLanSettings[12], {0x86, 0x1F}},
  };
  // Uses EXPECT, so one wrong area doesn't hide the others, and the label names each one that
  // fails.
  for (const Probe& p : probes) {
    EXPECT_EQ(BytesAt(p.at, p.bytes.size()), p.bytes) << p.what;
  }
}

TEST_F(FactoryDefaults, PortDialNumbers) {
  // One sampled port: its code, counted from 1, and the first byte of its dial number.
  struct Case {
    unsigned code;
    // Two digits, high nibble first, with 0xA for 0: 0x1A is the number 10 and 0x2A is 20.
    std::uint8_t number;
  };
  // Samples near the ends of the two numbered blocks. The numbers run on across the gap between
  // them: port code 12 has 21 and port code 33 has 22, up to 37 at port code 48.
  const Case cases[] = {{1, 0x1A}, {2, 0x11}, {10, 0x19}, {11, 0x2A}, {12, 0x21},
                        {33, 0x22}, {41, 0x3A}, {48, 0x37}};
  for (const Case& c : cases) {
    // Compares all eight bytes of the row, so digits left over after the first two would fail too.
    EXPECT_EQ(BytesAt(g_PortDialNumbers[c.code - 1], 8),
              (std::vector<std::uint8_t>{c.number, 0, 0, 0, 0, 0, 0, 0}))
        << "port code " << c.code;
  }
  for (unsigned code = 1; code <= 128; ++code) {
    // Picks the codes outside 1-12 and 33-48, the ones without a dial number, whose rows must be
    // all zeros.
    if ((code >= 13 && code <= 32) || code >= 49) {
      EXPECT_EQ(BytesAt(g_PortDialNumbers[code - 1], 8), std::vector<std::uint8_t>(8, 0))
          << "port code " << code;
    }
  }
}

TEST_F(FactoryDefaults, EveryPortHasAllItemBits) {
  for (unsigned code = 1; code <= 128; ++code) {
    // Bytes 1 to 6 give 48 bits, all set for each of the 128 port codes. Byte 0 is left out; the
    // probe of port 128 above shows it as 0, as it does byte 7.
    EXPECT_EQ(BytesAt(&g_PortRows120[code - 1][1], 6), std::vector<std::uint8_t>(6, 0xFF)) << code;
  }
}

TEST_F(FactoryDefaults, AccessCodesHoldTheBuildsCode) {
  // Turns a digit character into its stored nibble: '0' becomes 0xA and '1' to '9' keep their
  // value. It expects digits only.
  auto code = [](char c) { return static_cast<std::uint8_t>(c == '0' ? 0xA : c - '0'); };
  // Built from the constant instead of fixed bytes, so the test follows a changed access code. Two
  // digits share a byte, the first in the high nibble: the digits 1, 2, 3, 0 would give 0x12 0x3A.
  // The casts are needed because the shifted result is an int, which braces won't narrow.
  const std::vector<std::uint8_t> expected = {
      static_cast<std::uint8_t>(code(kFactoryAccessCode[0]) << 4 | code(kFactoryAccessCode[1])),
      static_cast<std::uint8_t>(code(kFactoryAccessCode[2]) << 4 | code(kFactoryAccessCode[3]))};
  // Only the first four characters go into the expected bytes, so a longer code would otherwise
  // pass with its tail ignored.
  EXPECT_EQ(std::string(kFactoryAccessCode).size(), 4u);
  EXPECT_EQ(BytesAt(g_SystemPassword, 2), expected);
  EXPECT_EQ(BytesAt(g_SecondAccessCode, 2), expected);
  // These two bytes are also bytes 42 and 43 of the system options, which the probes above cover
  // as 0x01 and 0.
  EXPECT_EQ(BytesAt(g_MaintenancePorts, 2), (std::vector<std::uint8_t>{1, 0}));
}

TEST_F(FactoryDefaults, FillInsAfterStartUp) {
  // The three non-zero bytes, 0x02, 0x5A and 0x01 at offsets 1, 10 and 12, are the values that the
  // next test sees put into empty fields.
  for (unsigned r = 0; r < 4; ++r) {
    EXPECT_EQ(BytesAt(g_ItemQuadRecords[r], 16),
              (std::vector<std::uint8_t>{0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0, 0x01, 0, 0, 0}))
        << r;
  }
  // Bytes 4 to 6 hold the filled-in value; the first four bytes and the last one stay 0.
  const std::vector<std::uint8_t> filled = {0, 0, 0, 0, 0x07, 0x01, 0, 0};
  // Walks all 13 tables. Tables 1 to 11 carry the default in every day and band, while tables 0
  // and 12 must stay zero.
  for (unsigned table = 0; table < 13; ++table) {
    for (unsigned day = 0; day < 7; ++day) {
      for (unsigned band = 0; band < 4; ++band) {
        EXPECT_EQ(BytesAt(g_TimeBandTable[table][day][band], 8),
                  table >= 1 && table <= 11 ? filled : std::vector<std::uint8_t>(8, 0))
            << table << "/" << day << "/" << band;
      }
    }
  }
}

// A plain TEST without the fixture: start-up would already have filled the fields, so the image is
// only reset and every byte not set below is 0.
TEST(CompleteFactoryDefaults, FillsOnlyWhatIsEmpty) {
  ResetMemoryImage();
  // Pairs of nibbles for byte 2 of the first four rows: the high nibble is 0 in the first and
  // last, and 1 in the two between. Row 4 is left at 0 as the fully empty case.
  const std::uint8_t lineBytes[4] = {0x05, 0x11, 0x10, 0x0F};
  for (unsigned r = 0; r < 4; ++r) g_LineRows4[r][2] = lineBytes[r];
  // Record 0 has a value in all three fields, so none of them may change.
  g_ItemQuadRecords[0][1] = 0x04;
  g_ItemQuadRecords[0][10] = 0x01;
  g_ItemQuadRecords[0][12] = 0x05;
  // Record 1 has only upper bits set in bytes 1 and 12, and byte 10 is 0. All three fields count
  // as empty even though two of the bytes are not zero.
  g_ItemQuadRecords[1][1] = 0xF8;
  g_ItemQuadRecords[1][12] = 0x30;
  std::uint8_t* kept = g_TimeBandTable[2][3][1];
  // The low nibble of byte 4 is 3, so this band counts as filled and all three bytes must survive.
  kept[4] = 0x03, kept[5] = 0x44, kept[6] = 0x55;
  std::uint8_t* filled = g_TimeBandTable[1][6][3];
  // Here the low nibble of byte 4 is 0, which makes the band empty whatever bytes 5 and 6 hold.
  filled[4] = 0x30, filled[5] = 0x44, filled[6] = 0x55;

  CompleteFactoryDefaults();

  // The high nibble becomes 1 and the low nibble is kept: 0x05 gives 0x15.
  EXPECT_EQ(BytesAt(&g_LineRows4[0][2], 1), std::vector<std::uint8_t>{0x15});
  // A high nibble that is already 1 stays as it is, here and in the next row.
  EXPECT_EQ(BytesAt(&g_LineRows4[1][2], 1), std::vector<std::uint8_t>{0x11});
  EXPECT_EQ(BytesAt(&g_LineRows4[2][2], 1), std::vector<std::uint8_t>{0x10});
  EXPECT_EQ(BytesAt(&g_LineRows4[3][2], 1), std::vector<std::uint8_t>{0x1F});
  EXPECT_EQ(BytesAt(&g_LineRows4[4][2], 1), std::vector<std::uint8_t>{0x10});
  EXPECT_EQ(BytesAt(g_ItemQuadRecords[0], 13),
            (std::vector<std::uint8_t>{0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0x05}));
  // The default is merged into the low bits and the upper ones are kept: 0xF8 with 0x02 gives
  // 0xFA, and 0x30 with 0x01 gives 0x31. Byte 10 takes 0x5A whole.
  EXPECT_EQ(BytesAt(g_ItemQuadRecords[1], 13),
            (std::vector<std::uint8_t>{0, 0xFA, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0, 0x31}));
  EXPECT_EQ(BytesAt(kept + 4, 3), (std::vector<std::uint8_t>{0x03, 0x44, 0x55}));
  // Byte 4 keeps its high nibble and takes 7 in the low one, so 0x30 becomes 0x37. Bytes 5 and 6
  // are overwritten, 0x44 0x55 becoming 0x01 0x00.
  EXPECT_EQ(BytesAt(filled + 4, 3), (std::vector<std::uint8_t>{0x37, 0x01, 0x00}));
}

// The areas that overlap others are views of the same bytes.
TEST(FactoryDefaultAreas, OverlapTheirBlocks) {
  // Compares addresses only, so the image needs no set-up. Because the bytes are shared, writing
  // the two-byte password also changes bytes 28 and 29 of the system options, and the reverse.
  EXPECT_EQ(static_cast<const void*>(&g_SystemPassword[0]), &g_SystemOptions[28]);
  EXPECT_EQ(static_cast<const void*>(&g_SecondAccessCode[0]), &g_SystemOptions[30]);
  EXPECT_EQ(static_cast<const void*>(&g_MaintenancePorts[0]), &g_SystemOptions[42]);
  // Record 0 starts on byte 48 of the extra options, so the 0x50 that ends the probe of bytes
  // 44-48 is also the first byte of that record.
  EXPECT_EQ(static_cast<const void*>(&g_ExternalRecords[0][0]), &g_ExtraOptionBytes[48]);
  // The dates begin after the first two bytes of the block: in the probe of entry 1.3, the 0x01
  // 0x01 that follows 0x5A 0x5A is the first date.
  EXPECT_EQ(static_cast<const void*>(&g_DateEntries[0][0]), ImageBlockAt(1, 3) + 2);
}

}  // namespace

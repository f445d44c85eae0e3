/*
 * Checks the settings for IP addresses, port numbers, the per-port selector and the read-only
 * records of 860. A valid write must store exactly its bytes and read back; an invalid one must
 * show "--P" and change nothing. Much of what can be refused depends on the rest of the image,
 * because an address may already be in use elsewhere, so most tests begin from the factory values.
 * The later tests type a sequence in which each line depends on what the lines before it stored,
 * so their order matters.
 */
#include "engine/handlers/ip_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using engine_test::ChangesSince;
using engine_test::ExpectLines;
using engine_test::ExpectRefused;
using engine_test::Line;
using engine_test::RowChange;
using engine_test::Rows;
using engine_test::ShownLine;
using engine_test::Snapshot;
using engine_test::Type;

// The IP areas lie outside the block directory, which start-up clears: each
// case starts from a zero image brought to the factory defaults.
void FactoryImage() {
  ResetMemoryImage();
  InitMemoryImage();
}

class IpSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { FactoryImage(); }
  // Start-up alone would leave the IP areas as the last test wrote them, and the image is global.
  void TearDown() override { ResetMemoryImage(); }
};

// A write, the line after it, the bytes it must leave at its target (every
// other byte of the image unchanged), and a read with its line.
struct StoreCase {
  const char* write;
  const char* written;
  // Points into g_Image, since its offset there is worked out from this address.
  std::uint8_t* target;
  std::vector<std::uint8_t> bytes;
  const char* read;
  const char* shown;
};

// The start function prepares the image for each case and can be FactoryImage or ResetMemoryImage,
// so a case does not see what the previous one stored.
template <typename Start>
void ExpectStores(const std::vector<StoreCase>& cases, Start start) {
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.write);
    start();
    // The expected image is the one before the write with the target bytes patched in. Comparing
    // it with the image afterwards proves two things at once: the right bytes were stored, and
    // nothing else moved.
    std::vector<std::uint8_t> expected = Snapshot();
    const auto offset = static_cast<std::size_t>(c.target - reinterpret_cast<std::uint8_t*>(&g_Image));
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset));
    Type(c.write);
    EXPECT_EQ(Line(), c.written);
    EXPECT_EQ(ChangesSince(expected), std::vector<std::string>{});
    // The read comes after the comparison, so the comparison covers the write alone.
    Type(c.read);
    EXPECT_EQ(Line(), c.shown);
  }
}

TEST_F(IpSettingsTest, AddressesStoreFirstOctetFirstAndReadBack) {
  // An address is typed as twelve digits, three per octet, without dots: 192168001050 is stored as
  // 192, 168, 1, 50. In the rows used here an IP port's row is its number less 81, so port 113 has
  // row 32 and port 124 row 43.
  ExpectStores(
      {
          {"*94000192168001050#", "9400=0-192168001050P", g_LanAddress, {192, 168, 1, 50},
           "*94000#", "9400=0-192168001050c"},
          {"*94001255255000000#", "9400=1-255255000000P", g_LanSubnetMask, {255, 255, 0, 0},
           "*94001#", "9400=1-255255000000c"},
          {"*94002223255255254#", "9400=2-223255255254P", g_LanGateway, {223, 255, 255, 254},
           "*94002#", "9400=2-223255255254c"},
          {"*9401113192168001005#", "9401=113-192168001005P", g_IpPortRows[32], {192, 168, 1, 5},
           "*9401113#", "9401=113-192168001005c"},
          {"*9401124010000000001#", "9401=124-010000000001P", g_IpPortRows[43], {10, 0, 0, 1},
           "*9401124#", "9401=124-010000000001c"},
          {"*9405223255255254#", "9405=223255255254P", &g_SecondLanSettings[0], {223, 255, 255, 254},
           "*9405#", "9405=223255255254c"},
          {"*9406010001002003#", "9406=010001002003P", &g_SecondLanSettings[7], {10, 1, 2, 3},
           "*9406#", "9406=010001002003c"},
          {"*94121192168001077#", "9412=1-192168001077P", g_IpExtraRows[0], {192, 168, 1, 77},
           "*94121#", "9412=1-192168001077c"},
          {"*942014192168001120#", "9420=14-192168001120P", g_IpAddressTable[0], {192, 168, 1, 120},
           "*942014#", "9420=14-192168001120c"},
          {"*942015000000000000#", "9420=15-000000000000P", g_IpAddressTable[1], {0, 0, 0, 0},
           "*942015#", "9420=15-000000000000c"},
          {"*94222239255255255#", "9422=2-239255255255P", g_IpPeerRows[1], {239, 255, 255, 255},
           "*94222#", "9422=2-239255255255c"},
      },
      FactoryImage);
}

// The mask may be 255.255.255.0 when nothing else holds it.
TEST_F(IpSettingsTest, MaskWithAllOnesOctetsOnAZeroImage) {
  // The factory image already has this mask, so the write would change nothing there. On a zero
  // image the stored bytes can only come from the write.
  ExpectStores({{"*94001255255255000#", "9400=1-255255255000P", g_LanSubnetMask, {255, 255, 255, 0},
                 "*94001#", "9400=1-255255255000c"}},
               ResetMemoryImage);
}

TEST_F(IpSettingsTest, PortNumbersStoreAWordAndReadBack) {
  // Unlike addresses, port numbers are stored low byte first: 1024 is 0x0400 and becomes 00 04,
  // 8000 is 0x1F40 and becomes 40 1F. In a row of g_IpPortRows the number sits in bytes 6-7, after
  // the address in bytes 0-3 and the selector in byte 4.
  ExpectStores(
      {
          {"*940201024#", "9402=01024P", g_LanPortNumber, {0x00, 0x04}, "*9402#", "9402=01024c"},
          {"*940265535#", "9402=65535P", g_LanPortNumber, {0xFF, 0xFF}, "*9402#", "9402=65535c"},
          {"*940200000#", "9402=00000P", g_LanPortNumber, {0x00, 0x00}, "*9402#", "9402=00000c"},
          {"*940408000#", "9404=08000P", &g_SecondLanSettings[4], {0x40, 0x1F}, "*9404#", "9404=08000c"},
          {"*940400000#", "9404=00000P", &g_SecondLanSettings[4], {0x00, 0x00}, "*9404#", "9404=00000c"},
          {"*940909000#", "9409=09000P", &g_SecondLanSettings[12], {0x28, 0x23}, "*9409#", "9409=09000c"},
          {"*9413108080#", "9413=1-08080P", &g_IpExtraRows[0][4], {0x90, 0x1F}, "*94131#",
           "9413=1-08080c"},
          {"*942111300000#", "9421=113-00000P", &g_IpPortRows[32][6], {0x00, 0x00}, "*9421113#",
           "9421=113-00000c"},
          {"*942112440000#", "9421=124-40000P", &g_IpPortRows[43][6], {0x40, 0x9C}, "*9421124#",
           "9421=124-40000c"},
          // other port numbers are not compared with the IP ports' numbers
          {"*9423150114#", "9423=1-50114P", &g_IpPeerRows[0][4], {0xC2, 0xC3}, "*94231#",
           "9423=1-50114c"},
      },
      FactoryImage);
}

TEST_F(IpSettingsTest, FactoryDefaultsReadBack) {
  // The tests of refused writes lean on these values: .100 is the LAN address, .2 the gateway,
  // .114 and .115 the two entries of 9420, and the number of each IP port is 50000 plus the port.
  const ShownLine shown[] = {
      {"*94000#", "9400=0-192168001100c"}, {"*94001#", "9400=1-255255255000c"},
      {"*94002#", "9400=2-192168001002c"}, {"*9401113#", "9401=113-000000000000c"},
      {"*9405#", "9405=000000000000c"},    {"*942014#", "9420=14-192168001114c"},
      {"*942015#", "9420=15-192168001115c"}, {"*94221#", "9422=1-192168001255c"},
      {"*9402#", "9402=50000c"},           {"*9409#", "9409=08070c"},
      {"*9421116#", "9421=116-50116c"},    {"*9421121#", "9421=121-50121c"},
      {"*94232#", "9423=2-60002c"},        {"*9419124##", "9419=124,-0c"},
      {"*8601#", "860=1-000,0,00,0c"},     {"*8604#", "860=4-000,0,00,0c"},
  };
  ExpectLines(shown);
}

TEST_F(IpSettingsTest, TheIpPortKeysAreTheEightIpPorts) {
  // The valid ports form two blocks, 113-116 and 121-124. The refused keys below include the
  // numbers just outside each block, such as 112, 117, 120 and 125.
  for (const char* port : {"113", "114", "115", "116", "121", "122", "123", "124"}) {
    Type(std::string("*9401") + port + "#");
    EXPECT_EQ(Line(), std::string("9401=") + port + "-000000000000c") << port;
  }
  // The empty function keeps the image as SetUp left it.
  ExpectRefused({"*9401000#", "*9401101#", "*9401112#", "*9401117#", "*9401120#",
                          "*9401125#", "*9401132#", "*9401137#", "*9401800#", "*9421117#",
                          "*9421000#", "*9419117##", "*9419000##"},
                         [] {});
}

TEST_F(IpSettingsTest, RefusedWritesStoreNothing) {
  // A refusal can come from the value itself or from a clash. 50114 is a valid number, but it is
  // refused for port 113 because port 114 has it from the factory. In a range, both ends must be
  // IP ports in rising order, and 2 or 3 is refused for 113 to 124 because several ports would
  // then hold it.
  ExpectRefused(
      {
          // 9400: octet bounds of address, mask and gateway; selector 3
          "*94000192168001000#", "*94000192168001255#", "*94000224000000001#",
          "*94002192168001000#", "*94001127255255000#", "*94001255255255255#",
          "*94001255256255000#", "*94003192168001050#",
          // 9400 clashes with the factory defaults: gateway, LAN address, entries
          "*94000192168001002#", "*94000192168001114#", "*94002192168001100#",
          "*94002192168001115#", "*94001192168001100#",
          // 9401: keys, octet 4 of 255, LAN address, gateway, entry 0
          "*9401000192168001005#", "*9401117192168001005#", "*9401113192168001255#",
          "*9401113192168001100#", "*9401113192168001002#", "*9401113192168001114#",
          // 9405, 9406: octet bounds; 9406 with the LAN address or an entry
          "*9405224000000000#", "*9405000000000255#", "*9406192168001100#", "*9406192168001115#",
          // 9412: only row 1
          "*94120192168001077#", "*94122192168001077#",
          // 9420: items 13 and 16; the other entry, the LAN address
          "*942013192168001120#", "*942016192168001120#", "*942015192168001114#",
          "*942014192168001100#",
          // 9422: peers 0 and 3, octet 1 of 240; the LAN address, the gateway, an entry
          "*94220192168001200#", "*94223192168001200#", "*94221240000000001#",
          "*94221192168001100#", "*94221192168001002#", "*94221192168001114#",
          // port numbers 1-1023 and above 65535 everywhere; 9402 9000 and 8080; 9409 0
          "*940201023#", "*940200001#", "*940209000#", "*940208080#", "*940265536#",
          "*940401023#", "*940465536#", "*940900000#", "*940900080#", "*940999999#",
          "*9413101023#", "*9413165536#", "*9413208080#", "*9413008080#",
          "*942111301023#", "*942111365536#", "*942111350114#", "*942112150116#",
          "*9423101023#", "*9423165536#", "*9423060000#", "*9423360000#",
          // 9419: value 4, a range holding 117 or 000, a reversed range, 2 and 3 in a range
          "*9419113#4#", "*94191131171#", "*94191130001#", "*94191161131#",
          "*94191131162#", "*94191131243#",
          // 860 is read only
          "*86010000000#",
      },
      FactoryImage);
}

TEST_F(IpSettingsTest, ReadsRefuseInvalidKeys) {
  // These are rows and items outside the valid ones, and 9419 with a second port: a range can be
  // written but not read.
  ExpectRefused({"*94003#", "*94120#", "*94122#", "*942013#", "*942016#", "*94220#",
                          "*94223#", "*94132#", "*94230#", "*94233#", "*9419113116#", "*8600#",
                          "*8605#"},
                         FactoryImage);
}

// An IP port's address clashes with every other use of it, a zero octet or
// not; only the port's own row is left out.
TEST_F(IpSettingsTest, IpPortAddressesClashWithEveryOtherUse) {
  const ShownLine shown[] = {
      {"*9401113192168000005#", "9401=113-192168000005P"},
      {"*9401114192168000005#", "--P"},
      {"*9401113192168000005#", "9401=113-192168000005P"},
      {"*94000192168000005#", "--P"},
      {"*94002192168000005#", "--P"},
      {"*942014192168000005#", "--P"},
      {"*9406192168000005#", "--P"},
      {"*94221192168000005#", "--P"},
      {"*9401113192168001005#", "9401=113-192168001005P"},
      {"*9401114192168001005#", "--P"},
      {"*94000192168001005#", "--P"},
      // once port 113 moved on, its old address is free
      {"*9401114192168000005#", "9401=114-192168000005P"},
  };
  ExpectLines(shown);
}

TEST_F(IpSettingsTest, SecondAddressAndPeersClashUnlessZero) {
  const ShownLine shown[] = {
      {"*9406192168001050#", "9406=192168001050P"},
      {"*94000192168001050#", "--P"},
      {"*9401113192168001050#", "--P"},
      {"*942014192168001050#", "--P"},
      {"*94221192168001050#", "--P"},
      {"*9405192168001050#", "9405=192168001050P"},
      // 0.0.0.0 as the second address, an entry and an IP port's address
      {"*9406000000000000#", "9406=000000000000P"},
      {"*942014000000000000#", "9420=14-000000000000P"},
      {"*9401113000000000000#", "9401=113-000000000000P"},
      {"*942015000000000000#", "9420=15-000000000000P"},
      // both peers may hold one address; it then clashes elsewhere
      {"*94221192168001200#", "9422=1-192168001200P"},
      {"*94222192168001200#", "9422=2-192168001200P"},
      {"*94000192168001200#", "--P"},
      {"*9401113192168001200#", "--P"},
      {"*942014192168001200#", "--P"},
      {"*9406192168001200#", "--P"},
  };
  ExpectLines(shown);
}

TEST_F(IpSettingsTest, IpPortNumbersStayUniqueExceptZero) {
  // The factory number of port 113 is 50113, so port 114 is refused it at first. Both ports can
  // then be set to 0 together, which also frees 50113 for port 114. Storing it twice shows that a
  // port is not compared with itself.
  const ShownLine shown[] = {
      {"*942111450113#", "--P"},
      {"*942111400000#", "9421=114-00000P"},
      {"*942111300000#", "9421=113-00000P"},
      {"*942111450113#", "9421=114-50113P"},
      {"*942111450113#", "9421=114-50113P"},
      // the other port numbers are free to repeat an IP port's number
      {"*940250113#", "9402=50113P"},
      {"*9413150113#", "9413=1-50113P"},
  };
  ExpectLines(shown);
}

// 9402 refuses the reserved port number, whatever it is.
TEST_F(IpSettingsTest, LanPortNumberRefusesTheReservedNumber) {
  // Both bytes are equal, so the result does not depend on byte order: 0x3030 is 12336. 8080,
  // refused on the factory image, is accepted once the reserved number is a different one.
  g_ReservedPortNumber[0] = 0x30;  // 12336
  g_ReservedPortNumber[1] = 0x30;
  const ShownLine shown[] = {{"*940212336#", "--P"}, {"*940208080#", "9402=08080P"}};
  ExpectLines(shown);
}

std::vector<std::string> SelectorChanges(const std::vector<std::uint8_t>& before) {
  // Limits the comparison to the rows of g_IpPortRows, so a change in another area would not show
  // here.
  return engine_test::RowChangesSince(before, {Rows("g_IpPortRows", g_IpPortRows)});
}

TEST_F(IpSettingsTest, SelectorValuesForOneIpPortOrARange) {
  // One port is typed as "113#2#" and shown with nothing after the comma. A range has both ports
  // and the value typed without a separator: 1131161 means 113 to 116, value 1.
  struct RangeCase {
    const char* keys;
    const char* line;
    std::vector<std::string> changes;
  };
  // A range changes byte 4 of each IP port's row. From 113 to 113 counts as one port, so the value
  // 3 is allowed there.
  const RangeCase cases[] = {
      {"*9419113#2#", "9419=113,-2P", {RowChange("g_IpPortRows", 32, 4, 0x02)}},
      {"*94191131133#", "9419=113,113-3P", {RowChange("g_IpPortRows", 32, 4, 0x03)}},
      {"*94191131161#", "9419=113,116-1P",
       {RowChange("g_IpPortRows", 32, 4, 0x01), RowChange("g_IpPortRows", 33, 4, 0x01),
        RowChange("g_IpPortRows", 34, 4, 0x01), RowChange("g_IpPortRows", 35, 4, 0x01)}},
      // ports 117-120 in between are no IP ports
      {"*94191151221#", "9419=115,122-1P",
       {RowChange("g_IpPortRows", 34, 4, 0x01), RowChange("g_IpPortRows", 35, 4, 0x01),
        RowChange("g_IpPortRows", 40, 4, 0x01), RowChange("g_IpPortRows", 41, 4, 0x01)}},
  };
  for (const RangeCase& c : cases) {
    // Each case needs fresh rows, since a value 2 or 3 left by an earlier case could block the
    // next one, and a row already holding the new value would not count as changed.
    FactoryImage();
    const auto before = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line) << c.keys;
    EXPECT_EQ(SelectorChanges(before), c.changes) << c.keys;
  }
}

// Each of the values 2 and 3 is held by one IP port at most, 0 and 1 by any
// number; bits 7-2 of byte 4 are kept.
TEST_F(IpSettingsTest, SelectorValuesTwoAndThreeAreHeldOnce) {
  // Row 34 belongs to port 115. The range from 115 to 124 later sets it to 1, and the upper bits
  // filled here must survive.
  g_IpPortRows[34][4] = 0xF0;
  // Storing 0 for port 113 frees the value 2, which port 114 then takes. That in turn frees its 3
  // for port 121, which was refused it before. The range from 115 to 124 replaces that 3 by 1 but
  // leaves ports 113 and 114 alone.
  const ShownLine shown[] = {
      {"*9419113#2#", "9419=113,-2P"},   {"*9419114#2#", "--P"},
      {"*9419113#2#", "9419=113,-2P"},   {"*9419114#3#", "9419=114,-3P"},
      {"*9419121#3#", "--P"},            {"*9419113#0#", "9419=113,-0P"},
      {"*9419114#2#", "9419=114,-2P"},   {"*9419121#3#", "9419=121,-3P"},
      {"*94191151241#", "9419=115,124-1P"}, {"*9419114#1#", "9419=114,-1P"},
      {"*9419113##", "9419=113,-0c"},    {"*9419114##", "9419=114,-1c"},
      {"*9419121##", "9419=121,-1c"},    {"*9419124##", "9419=124,-1c"},
  };
  ExpectLines(shown);
  // 0xF0 with the value 1 in the low two bits gives 0xF1.
  EXPECT_EQ(g_IpPortRows[34][4], 0xF1);
}

TEST_F(IpSettingsTest, RecordsOf860ShowPortFlagCodeAndDigit) {
  struct TripletCase {
    std::uint8_t flags;
    std::uint8_t code;
    const char* line;
  };
  // The flags byte supplies three of the four fields shown. In 0x2D, bit 3 is set and appears as
  // 1, the low three bits give the last digit 5, and the two bits above bit 3 hold 2, which
  // appears as 46. In 0x37 those two bits hold 3, which appears as 89. The code gives the port,
  // with 33 shown as 113 and 129 as 800.
  const TripletCase cases[] = {
      {0x2D, 33, "860=2-113,1,46,5c"},
      {0x37, 129, "860=2-800,0,89,7c"},
      {0x18, 1, "860=2-101,1,00,0c"},
      {0x12, 24, "860=2-132,0,00,2c"},
  };
  for (const TripletCase& c : cases) {
    // Record 2 is row 1, as the records are numbered from 1. Byte 1 is 0xFF in all four cases, and
    // no field of the expected lines shows it.
    g_Records860[1][0] = c.flags;
    g_Records860[1][1] = 0xFF;
    g_Records860[1][2] = c.code;
    Type("*8602#");
    EXPECT_EQ(Line(), c.line);
  }
}

}  // namespace

/*
 * Checks commands that store dialling codes, feature numbers, scaled values and the numbers of
 * system speed-dial entries. Most tests hand RunKeyCases a table of typed keys, the expected line
 * and the expected byte changes, with a setup function that prepares the memory. Storing a number
 * can touch several tables: a feature number displaces other uses of the same digits, and a
 * speed-dial number also has to be filed in a sorted index. That is why the expected changes often
 * name bytes far from the entry being written.
 */
#include "engine/handlers/codes_and_feature_numbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dial_number_index.h"
#include "engine/image.h"
#include "engine/speed_dial.h"
#include "engine/startup.h"
#include "handler_cases.h"
#include "speed_dial_fixture.h"

namespace {

using engine_test::Line;
using engine_test::RunKeyCases;
using engine_test::Type;

// The first member is the label that the expected changes use, so "Pool+852" means byte 852 of
// g_SystemSpeedDial and "Index+1200" byte 1200 of g_DialNumberIndex.
const std::vector<engine_test::NamedArea> kAreas = {
    {"g_ExternalRecords", g_ExternalRecords, sizeof g_ExternalRecords},
    {"g_FeatureCodes", g_FeatureCodes, sizeof g_FeatureCodes},
    {"g_FeatureNumbers", g_FeatureNumbers, sizeof g_FeatureNumbers},
    {"g_SystemValues", g_SystemValues, sizeof g_SystemValues},
    {"Pool", g_SystemSpeedDial, sizeof g_SystemSpeedDial},
    {"Index", g_DialNumberIndex, sizeof g_DialNumberIndex},
};

// Walking the whole map pins down the gaps as well as the valid codes. Code 15 is missing from the
// list and its map byte is 0xFF, the mark of an invalid code; 65 is the first code after the last
// valid one.
TEST(CodeValidMapB, ValidCodes) {
  std::string valid;
  for (unsigned code = 0; code < g_CodeValidMapB.size(); ++code) {
    if (IsValidCodeB(code)) valid += std::to_string(code) + " ";
  }
  EXPECT_EQ(valid,
            "0 7 8 9 10 11 12 13 14 20 21 22 23 24 30 31 32 33 34 40 41 42 43 44 50 51 52 53 54 "
            "60 61 62 63 64 ");
  EXPECT_EQ(g_CodeValidMapB[15], 0xFF);
  EXPECT_FALSE(IsValidCodeB(65));
}

// The records are 39 bytes long. 9234 writes the low half of byte 1, so record 2 changes byte 2 *
// 39 + 1 = 79. 9235 writes byte 33 with one decimal digit in each half, so record 1 changes byte
// 39 + 33 = 72 and code 10 is stored as 0x10. Code 08 is valid in map B but is refused here, and
// there is no record 4.
TEST(ExternalCode, WritesAndReads) {
  RunKeyCases(
      {
          {"*923425#", "9234=2-5P", {"g_ExternalRecords+79=0xF5"}},  // bits 7-4 stay
          {"*923430#", "9234=3-0P", {"g_ExternalRecords+118=0xF0"}},
          {"*9235109#", "9235=1-09P", {"g_ExternalRecords+72=0x09"}},
          {"*9235310#", "9235=3-10P", {"g_ExternalRecords+150=0x10"}},
          {"*9235044#", "9235=0-44P", {"g_ExternalRecords+33=0x44"}},
          {"*923445#", "--P", {}},
          {"*9235108#", "--P", {}},  // below 09
          {"*9235115#", "--P", {}},  // not a valid code
          {"*9235145#", "--P", {}},
          {"*92354#", "--P", {}},
          {"*92341#", "9234=1-7c", {}},
          {"*92351#", "9235=1-24c", {}},
      },
      kAreas, [] {
        for (auto& r : g_ExternalRecords) r[1] = 0xF7;
        g_ExternalRecords[1][33] = 0x24;
      });
}

// The numbering plan of the factory: first digits 1-7 take two digits, the
// others one.
void FactoryNumberingPlan() {
  // The table holds the digits beyond the first: 1 means a number of two digits, and an entry left
  // at 0 a number of one.
  for (unsigned d = 1; d <= 7; ++d) g_NumberingPlanLengths[d] = 1;
}

// From the factory state: the numbering plan gives the first digits 1-7 two
// digits and the others one; feature code 00 is "0", 13 is "8", 14 is "9";
// the ports 101-128 have the numbers 10-37.
TEST(FeatureNumber, Writes) {
  // A digit 0 is stored as nibble A, so the number "0" becomes 0xA0 and a zero byte can mean that
  // the entry is empty. Moving "9" to code 01 empties code 14, which held it. Entries 24, 25, 26
  // and 54 are refused although "12" has the right length, so there it is the entry that is not
  // allowed.
  RunKeyCases(
      {
          {"*0810045#", "081=00-45P", {"g_FeatureCodes+0=0x45"}},
          {"*081019#", "081=01-9P", {"g_FeatureCodes+1=0x90", "g_FeatureCodes+14=0x00"}},
          {"*081020#", "081=02-0P", {"g_FeatureCodes+0=0x00", "g_FeatureCodes+2=0xA0"}},
          // the 7xx number 77 gives way
          {"*0815377#", "081=53-77P", {"g_FeatureCodes+53=0x77", "g_FeatureNumbers+22=0x00"}},
          // the length must be the numbering plan's for the first digit
          {"*081031#", "--P", {}},
          {"*0810490#", "--P", {}},
          {"*0812412#", "--P", {}},
          {"*0812512#", "--P", {}},
          {"*0812612#", "--P", {}},
          {"*0815412#", "--P", {}},
      },
      kAreas, InitMemoryImage);
}

// Two numbers conflict when they are equal or one begins the other. Storing "12" removes "12" and
// its prefix "1" but leaves "13"; storing "1" removes all three, since both longer numbers begin
// with it.
TEST(FeatureNumber, RemovesOtherUsesOfTheNumber) {
  auto setUp = [] {
    FactoryNumberingPlan();
    g_FeatureCodes[5] = 0x12;
    g_FeatureCodes[6] = 0x13;
    g_FeatureCodes[7] = 0x10;     // "1", a prefix of "12"
    g_FeatureNumbers[0] = 0x12;   // a 7xx number
    g_FeatureNumbers[224] = 0x12; // an 8xx number
  };
  RunKeyCases(
      {
          {"*0810012#",
           "081=00-12P",
           {"g_FeatureCodes+0=0x12", "g_FeatureCodes+5=0x00", "g_FeatureCodes+7=0x00",
            "g_FeatureNumbers+0=0x00", "g_FeatureNumbers+224=0x00"}},
          // entry 99 stores nothing; the 7xx numbers stay
          {"*0819912#",
           "081=99-12P",
           {"g_FeatureCodes+5=0x00", "g_FeatureCodes+7=0x00", "g_FeatureNumbers+224=0x00"}},
          // and takes any length
          {"*081991#",
           "081=99-1P",
           {"g_FeatureCodes+5=0x00", "g_FeatureCodes+6=0x00", "g_FeatureCodes+7=0x00",
            "g_FeatureNumbers+224=0x00"}},
          // a refused number removes nothing
          {"*0812412#", "--P", {}},
      },
      kAreas, setUp);
}

// The full factory image is needed here because the ports get their numbers from it. Port 104
// keeps "13", which shows that just the port with the same number loses it.
TEST(FeatureNumber, TakesTheNumberFromAPort) {
  ResetMemoryImage();
  InitMemoryImage();
  Type("*0810012#");
  EXPECT_EQ(Line(), "081=00-12P");
  EXPECT_EQ(g_FeatureCodes[0], 0x12);
  EXPECT_EQ(g_PortDialNumbers[2][0], 0x00);  // port 103 had "12"
  EXPECT_EQ(g_PortDialNumbers[3][0], 0x13);
}

// A zero nibble ends the number, so 0x90 reads as "9" and an empty entry as nothing after the
// dash. Entries that refuse a write refuse a read too.
TEST(FeatureNumber, Reads) {
  RunKeyCases({{"*08100#", "081=00-12c", {}},
               {"*08101#", "081=01-9c", {}},
               {"*08153#", "081=53-c", {}},
               {"*08124#", "--P", {}},
               {"*08154#", "--P", {}},
               {"*08199#", "--P", {}}},
              kAreas, [] {
                g_FeatureCodes[0] = 0x12;
                g_FeatureCodes[1] = 0x90;
              });
}

// 724 keeps its two digits in the halves of one byte, so 44 is stored as 0x44. 503 replaces just
// bits 2-0: from 0xFF, value 4 gives 0xFC and value 1 gives 0xF9. Its read does not check the
// range, so the planted bits show as 7 although a write accepts 1 to 4.
TEST(CodePairOrValue, WritesAndReads) {
  RunKeyCases(
      {
          {"*72409#", "724=09P", {"g_OptionBytes40+13=0x09"}},
          {"*72444#", "724=44P", {"g_OptionBytes40+13=0x44"}},
          {"*72400#", "724=00P", {"g_OptionBytes40+13=0x00"}},
          // 10, 20, 30 and 40 are valid codes, but not here
          {"*72410#", "--P", {}},
          {"*72420#", "--P", {}},
          {"*72430#", "--P", {}},
          {"*72440#", "--P", {}},
          {"*72415#", "--P", {}},
          {"*72445#", "--P", {}},
          {"*5034#", "503=4P", {"g_ExtraOptionBytes+36=0xFC"}},
          {"*5031#", "503=1P", {"g_ExtraOptionBytes+36=0xF9"}},
          {"*5030#", "--P", {}},
          {"*5035#", "--P", {}},
          {"*724#", "724=24c", {}},
          {"*503#", "503=7c", {}},
      },
      kAreas, [] {
        g_OptionBytes40[13] = 0x24;
        g_ExtraOptionBytes[36] = 0xFF;
      });
}

// 130 and 625 are stored as plain binary, 42 as 0x2A. 9335 is stored times 120 in two bytes, low
// byte first: 5 * 120 = 600 = 0x0258 gives 0x58, 0x02. The read divides again, so 240 shows as 02.
TEST(ScaledValue, WritesAndReads) {
  RunKeyCases(
      {
          {"*13042#", "130=42P", {"g_SystemOptions+8=0x2A"}},
          {"*13000#", "130=00P", {"g_SystemOptions+8=0x00"}},
          {"*933505#", "9335=05P", {"g_SystemValues+4=0x58", "g_SystemValues+5=0x02"}},  // 600
          {"*933599#", "9335=99P", {"g_SystemValues+4=0x68", "g_SystemValues+5=0x2E"}},  // 11880
          {"*62515#", "625=15P", {"g_ExtraOptionBytes+11=0x0F"}},
          {"*62500#", "--P", {}},
          {"*62516#", "--P", {}},
          {"*130#", "130=07c", {}},
          {"*9335#", "9335=02c", {}},
          {"*625#", "625=01c", {}},
      },
      kAreas, [] {
        g_SystemOptions[8] = 7;
        g_SystemValues[4] = 0xF0;  // 240 = 2 x 120
        g_ExtraOptionBytes[11] = 1;
      });
}

// ---- 126 --------------------------------------------------------------------

using speed_dial_test::ResetPool;
using speed_dial_test::SetEntry;

// The number has to be in the entry before the entry is filed, because the insert is given just
// the entry's position and the index is ordered by number.
void FileEntry(unsigned e, const std::string& number) {
  SetEntry(e, number, "", 1);
  InsertDialNumberIndex(e, DialIndexSelector());
}

// An entry takes 71 bytes, so entry 12 starts at 12 * 71 = 852. Digits are packed low half first,
// with 0 as nibble A: "123" becomes 0x21, 0x03. The index stores the entry plus one, so entry 12
// is filed as 13 (0x0D) and entry 599 as 600 (0x58, 0x02). With 600 entries, number 600 is already
// out of range.
TEST(SystemSpeedDialNumber, StoresAndFilesTheNumber) {
  RunKeyCases(
      {
          // entry 12 at byte 852; the index's last word (600, bytes 1200-1201)
          {"*126012123#", "126=012-123P", {"Pool+852=0x21", "Pool+853=0x03", "Index+1200=0x0D"}},
          {"*126599012345678901#",
           "126=599-012345678901P",
           {"Pool+42529=0x1A", "Pool+42530=0x32", "Pool+42531=0x54", "Pool+42532=0x76",
            "Pool+42533=0x98", "Pool+42534=0x1A", "Index+1200=0x58", "Index+1201=0x02"}},
          {"*126600123#", "--P", {}},
          {"*126999123#", "--P", {}},
      },
      kAreas, ResetPool);
}

// Just an exact match counts as taken: "1234" is accepted beside "123", and entry 12 may store its
// own number again. In the index the longer number sorts last, so entry 12 moves down one word to
// byte 1198 and entry 34 takes byte 1200.
TEST(SystemSpeedDialNumber, AnotherEntrysNumberIsRefused) {
  RunKeyCases({{"*126034123#", "--P", {}},
               {"*126012123#", "126=012-123P", {}},
               {"*1260341234#",
                "126=034-1234P",
                {"Pool+2414=0x21", "Pool+2415=0x43", "Index+1198=0x0D", "Index+1200=0x23"}}},
              kAreas, [] {
                ResetPool();
                FileEntry(12, "123");
              });
}

// The command takes at most 12 digits, six bytes, but the entry can hold more. Digits 13 to 18 in
// bytes 361-363 must go too, or they would remain behind the new number. Byte 355 is not listed
// because it already held 0x21.
TEST(SystemSpeedDialNumber, ClearsDigitsThirteenOn) {
  // Entry 5 (byte 355) holds 18 digits; its names and group stay.
  RunKeyCases({{"*12600512#",
                "126=005-12P",
                {"Pool+356=0x00", "Pool+357=0x00", "Pool+358=0x00", "Pool+359=0x00",
                 "Pool+360=0x00", "Pool+361=0x00", "Pool+362=0x00", "Pool+363=0x00"}}},
              kAreas, [] {
                ResetPool();
                FileEntry(5, "123456789012345678");
                std::strcpy(SpeedDialPool()[5].kana, "ABC");
              });
}

TEST(SystemSpeedDialNumber, FollowsTheMemorySize) {
  auto sizeCode = [](std::uint8_t code) {
    // The code is captured by value because the inner function runs after sizeCode has returned.
    return [code] {
      ResetPool();
      ChangeSpeedDialMemorySize(code);
    };
  };
  RunKeyCases({{"*1269891#", "126=989-1P", {"Pool+70219=0x01", "Index+2000=0xDE", "Index+2001=0x03"}},
               {"*1269901#", "--P", {}},
               {"*126989#", "126=989-c", {}}},
              kAreas, sizeCode(2));
  // Without ResetPool there are no entries to address, so even entry 000 is refused for writing
  // and for reading.
  RunKeyCases({{"*1260001#", "--P", {}}, {"*126000#", "--P", {}}}, kAreas,
              [] { ResetMemoryImage(); });
}

TEST(SystemSpeedDialNumber, Reads) {
  RunKeyCases({{"*126034#", "126=034-0312345678c", {}},
               {"*126040#", "126=040-123456789012c", {}},  // the first 12 digits
               {"*126041#", "126=041-c", {}},
               {"*126600#", "--P", {}}},
              kAreas, [] {
                ResetPool();
                SetEntry(34, "0312345678");
                SetEntry(40, "123456789012345678");
              });
}

// The order of the writes matters. Entry 020 gives up "111" for "9", and just because of that can
// entry 060 take "111" at the end. Entries 010 and 020 are rewritten, so their old places in the
// index have to disappear, and "5551" has to be kept apart from its prefix "555".
TEST(SystemSpeedDialNumber, KeepsTheIndexSorted) {
  ResetPool();
  const char* writes[][2] = {{"010", "555"}, {"020", "111"}, {"030", "999"}, {"040", "5551"},
                             {"010", "222"}, {"050", "0"},   {"020", "9"},   {"060", "111"}};
  for (const auto& w : writes) {
    Type(std::string("*126") + w[0] + w[1] + "#");
    EXPECT_EQ(Line(), std::string("126=") + w[0] + "-" + w[1] + "P");
  }
  speed_dial_test::ExpectDialIndexConsistent(600, 600);
  Type("*126070222#");  // entry 10's number
  EXPECT_EQ(Line(), "--P");
}

}  // namespace

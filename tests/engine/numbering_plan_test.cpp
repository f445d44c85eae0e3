/*
 * Types whole key sequences for the numbers 080, 082, 351, 328 and 727 and checks the shown line
 * together with the bytes that differ in memory afterwards. A line ending in "P" follows an
 * accepted write, one ending in "c" a read, and "--P" a refusal. The handlers work on one global
 * memory image, so cases that depend on earlier settings prepare them first: 082 starts from
 * InitMemoryImage, 351 from 350's length in g_SystemOptions. Expected changes are net differences,
 * so a byte that is written and then returns to its starting value is not listed.
 */
#include "engine/handlers/numbering_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using engine_test::ExpectLines;
using engine_test::KeyCase;
using engine_test::Line;
using engine_test::RunKeyCases;
using engine_test::ShownLine;
using engine_test::Type;

// Each name is the prefix used in the expected changes, followed by a flat byte offset whatever
// the row size. Port 102, code 2, is therefore g_PortDialNumbers+8 with rows of eight bytes and
// g_PortGroupRows+12 with rows of twelve.
const std::vector<engine_test::NamedArea> kAreas = {
    {"g_NumberingPlanLengths", g_NumberingPlanLengths, sizeof g_NumberingPlanLengths},
    {"g_FeatureCodes", g_FeatureCodes, sizeof g_FeatureCodes},
    {"g_FeatureNumbers", g_FeatureNumbers, sizeof g_FeatureNumbers},
    {"g_PortDialNumbers", g_PortDialNumbers, sizeof g_PortDialNumbers},
    {"g_PortGroupRows", g_PortGroupRows, sizeof g_PortGroupRows},
    {"Links", g_PortNumberListLinks, sizeof g_PortNumberListLinks},
    {"g_NumberPortEntries", g_NumberPortEntries, sizeof g_NumberPortEntries},
    {"g_UniquePortList4", g_UniquePortList4, sizeof g_UniquePortList4},
    {"g_UniquePortList8", g_UniquePortList8, sizeof g_UniquePortList8},
};

class NumberingPlanTest : public engine_test::FreshImageTest {};

// ---- 080 -----------------------------------------------------------------------

TEST_F(NumberingPlanTest, NumberLengths) {
  // The stored value is the length minus one: 2-3 puts 0x02 in byte 2 and in the copy at 16 + 2 =
  // 18. Length 1 for digit 7 stores the 0 that is already there, so only the follow-up flag shows.
  RunKeyCases(
      {
          // digits 1..7: the copy in g_OptionBytes63 and the follow-up flag
          {"*08023#", "080=2-3P",
           {"g_ChangeFlags+0=0xFF", "g_NumberingPlanLengths+2=0x02", "g_OptionBytes63+18=0x02"}},
          {"*08074#", "080=7-4P",
           {"g_ChangeFlags+0=0xFF", "g_NumberingPlanLengths+7=0x03", "g_OptionBytes63+23=0x03"}},
          {"*08071#", "080=7-1P", {"g_ChangeFlags+0=0xFF"}},
          // 0 is byte 10; 8 and 9 have no copy
          {"*08004#", "080=0-4P", {"g_NumberingPlanLengths+10=0x03"}},
          {"*08094#", "080=9-4P", {"g_NumberingPlanLengths+9=0x03"}},
          {"*08015#", "--P", {}},
          {"*08010#", "--P", {}},
      },
      kAreas);
}

TEST_F(NumberingPlanTest, NumberLengthKeepsTheOtherBits) {
  RunKeyCases(
      {
          {"*08013#", "080=1-3P",
           {"g_ChangeFlags+0=0xFF", "g_NumberingPlanLengths+1=0xF2", "g_OptionBytes63+17=0xF2"}},
          {"*0801#", "080=1-2c", {}},
          {"*0800#", "080=0-3c", {}},
          {"*0805#", "080=5-1c", {}},
      },
      kAreas, [] {
        // Runs before the keys of each case, so the read of digit 1 still sees 0xF1, length 2, and
        // not the 0xF2 written by the case before it.
        g_NumberingPlanLengths[1] = 0xF1;
        g_OptionBytes63[17] = 0xF1;
        g_NumberingPlanLengths[10] = 0x02;
      });
}

// ---- 082 -----------------------------------------------------------------------

// From the factory state: numbers beginning with 1..7 have two digits, the
// others one; feature code 00 is "0", 14 is "9"; 700 is "70", 716 "75"; the
// ports 101..112 have the numbers 10..21 (port code 11: "20").
TEST_F(NumberingPlanTest, NumberAssignments) {
  // Numbers are packed from the high nibble, with digit 0 stored as A and unused nibbles as 0:
  // "45" is 0x45, "0" is 0xA0, "456" is 0x45 0x60. A zero first byte can then mean "no number".
  // 7oo uses one byte at offset oo, while 601..608 use two each from offset 104, so 608 lands on
  // 104 + 2 * 7 = 118.
  RunKeyCases(
      {
          {"*08271645#", "082=716-45P", {"g_FeatureNumbers+16=0x45"}},
          {"*08270045#", "082=700-45P", {"g_FeatureNumbers+0=0x45"}},
          {"*08279245#", "082=792-45P", {"g_FeatureNumbers+92=0x45"}},
          // "0" clashes with feature code 00
          {"*0827000#", "082=700-0P", {"g_FeatureCodes+0=0x00", "g_FeatureNumbers+0=0xA0"}},
          // 6oo: up to four digits in two bytes
          {"*0826019#", "082=601-9P", {"g_FeatureCodes+14=0x00", "g_FeatureNumbers+104=0x90"}},
          {"*0826089#", "082=608-9P", {"g_FeatureCodes+14=0x00", "g_FeatureNumbers+118=0x90"}},
          {"*0828219#", "082=821-9P", {"g_FeatureCodes+14=0x00", "g_FeatureNumbers+245=0x90"}},
          // 999 removes from every table but the feature codes
          {"*0829990#", "082=999-0P", {}},
          {"*08299910#", "082=999-10P",
           {"g_ChangeFlags+1=0xFF", "g_PortDialNumbers+0=0x00", "Links+2=0x01", "Links+3=0x01",
            "Links+258=0x01"}},
          // a port: its number, the copy and the number order
          {"*08210245#", "082=102-45P",
           {"g_ChangeFlags+1=0xFF", "g_PortDialNumbers+8=0x45", "g_PortGroupRows+12=0x45",
            "Links+4=0x02", "Links+5=0x02", "Links+258=0x02"}},
          {"*08216845#", "082=168-45P",
           {"g_ChangeFlags+2=0xFF", "g_PortDialNumbers+696=0x45", "g_PortGroupRows+1044=0x45",
            "Links+176=0x58", "Links+177=0x58", "Links+258=0x58"}},
          // a group takes a number of three digits or more
          {"*08043#*082800456#", "082=800-456P",
           {"g_ChangeFlags+0=0xFF", "g_ChangeFlags+3=0xFF", "g_NumberingPlanLengths+4=0x02",
            "g_PortGroupRows+1536=0x45", "g_PortGroupRows+1537=0x60", "g_OptionBytes63+20=0x02"}},
      },
      kAreas, InitMemoryImage);
}

// The target must be checked before clashing numbers are removed: 708 does not exist, but the "9"
// typed for it belongs to feature code 14, which has to keep it.
TEST_F(NumberingPlanTest, NumberAssignmentRefusals) {
  // Typed on the factory state after the first keys: "--P" and nothing
  // changed, nothing removed.
  const ShownLine refused[] = {
      {"", "*08270812#"},  // 708 is no feature
      {"", "*0827089#"},   // nor is "9" taken from feature code 14
      {"", "*08272845#"},
      {"", "*08293045#"},
      {"", "*0827165#"},   // numbers beginning with 5 have two digits
      {"", "*08299999#"},  // 9 takes one digit
      {"", "*0826009#"},   // 6oo: 601..608
      {"", "*0826099#"},
      {"", "*0828009#"},   // 8xx with a short number: 821 only
      {"", "*0828229#"},
      {"", "*08200045#"},  // no port
      {"", "*08213345#"},
      {"", "*08220045#"},
      {"*08073#", "*082716734#"},  // 7xx with a long number is read as a port
  };
  for (const auto& [first, keys] : refused) {
    SCOPED_TRACE(keys);
    InitMemoryImage();
    Type(first);
    // Taken after the first keys because *08073# itself changes the length of 7xx numbers, which
    // would otherwise count as a change made by the refused entry.
    const auto before = engine_test::Snapshot();
    Type(keys);
    EXPECT_EQ(Line(), "--P");
    EXPECT_EQ(engine_test::ChangesSince(before), std::vector<std::string>{});
  }
}

TEST_F(NumberingPlanTest, LengthSetBy080DecidesWhatIsTaken) {
  InitMemoryImage();
  Type("*08023#");
  // Numbers beginning with 2 now need three digits, so "22" is refused and port 101 keeps its
  // factory "10", packed as 0x1A.
  Type("*08210122#");
  EXPECT_EQ(Line(), "--P");
  EXPECT_EQ(g_PortDialNumbers[0][0], 0x1A);
  Type("*082101201#");
  EXPECT_EQ(Line(), "082=101-201P");
  EXPECT_EQ(g_PortDialNumbers[0][0], 0x2A);
  EXPECT_EQ(g_PortDialNumbers[0][1], 0x10);
  EXPECT_EQ(g_PortGroupRows[0][0], 0x2A);
  EXPECT_EQ(g_PortGroupRows[0][1], 0x10);
  // port code 11's "20" is a prefix of "201"
  EXPECT_EQ(g_PortDialNumbers[10][0], 0x00);
  const ShownLine reads[] = {
      {"*082101#", "082=101-201c"}, {"*082111#", "082=111-c"}, {"*082102#", "082=102-11c"},
  };
  ExpectLines(reads);
}

// The ports in the order of g_PortNumberListLinks.
std::vector<int> PortNumberOrder() {
  std::vector<int> order;
  // The list is a ring: byte 258 holds the first port code and byte 2c + 1 the port after c. For
  // the order 1, 2, 3 byte 258 is 1, byte 3 is 2, byte 5 is 3 and byte 7 is 1 again. A zero head
  // gives an empty result.
  const unsigned head = g_PortNumberListLinks[258];
  // The size limit ends the walk when a wrong link leads into a loop that never meets the head.
  // The result then has 129 entries and the comparison fails instead of the test hanging.
  for (unsigned c = head; c != 0 && order.size() <= 128;) {
    order.push_back(static_cast<int>(c));
    c = g_PortNumberListLinks[2 * c + 1];
    if (c == head) break;
  }
  return order;
}

TEST_F(NumberingPlanTest, PortLosingItsNumberGoesToTheEnd) {
  InitMemoryImage();
  // The ports already have these numbers in the factory state, but typing them is what puts the
  // ports into the list; 104..112 have numbers too and are not in it.
  Type("*08210110#*08210211#*08210312#");
  EXPECT_EQ(PortNumberOrder(), (std::vector<int>{1, 2, 3}));
  Type("*08210411#");
  EXPECT_EQ(Line(), "082=104-11P");
  // Port 104 takes "11" and its place between "10" and "12"; port 102, now without a number, moves
  // behind the numbered ports.
  EXPECT_EQ(PortNumberOrder(), (std::vector<int>{1, 4, 3, 2}));
  EXPECT_EQ(g_PortDialNumbers[1][0], 0x00);
  EXPECT_EQ(g_PortDialNumbers[3][0], 0x11);
}

TEST_F(NumberingPlanTest, NumberAssignmentReads) {
  InitMemoryImage();
  // A valid target without a number reads as an empty value, as 601, 821 and 137 do, which differs
  // from the "--P" of a refused one.
  const ShownLine reads[] = {
      {"*082700#", "082=700-70c"}, {"*082716#", "082=716-75c"}, {"*082601#", "082=601-c"},
      {"*082821#", "082=821-c"},   {"*082101#", "082=101-10c"}, {"*082137#", "082=137-c"},
      {"*082708#", "--P"},         {"*082609#", "--P"},         {"*082800#", "--P"},
      {"*082999#", "--P"},         {"*082133#", "--P"},         {"*082000#", "--P"},
      {"*0826089#*082608#", "082=608-9c"},
  };
  ExpectLines(reads);
}

// ---- 351 -----------------------------------------------------------------------

// 350's length 3 (g_SystemOptions byte 19 bits 2-0); entry e at 4(e - 1).
void Length3() { g_SystemOptions[19] = 0x33; }

TEST_F(NumberingPlanTest, NumberPortEntries) {
  // *351051011123# is entry 05, port 101, flag 1, number 123. The packed number goes to bytes 0-1
  // of the entry, the port code to byte 2 and the flag to byte 3. When flagged entry 02 takes port
  // 101, entry 01 keeps its number and port but its flag returns to 0, so its byte 3 is missing
  // from the expected changes.
  RunKeyCases(
      {
          {"*351051011123#", "351=05-101,1,123P",
           {"g_NumberPortEntries+16=0x12", "g_NumberPortEntries+17=0x30",
            "g_NumberPortEntries+18=0x01", "g_NumberPortEntries+19=0x01"}},
          {"*351281370123#", "351=28-137,0,123P",
           {"g_NumberPortEntries+108=0x12", "g_NumberPortEntries+109=0x30",
            "g_NumberPortEntries+110=0x41"}},
          // the same number in a second entry clears the first
          {"*351011011123#*351021021123#", "351=02-102,1,123P",
           {"g_NumberPortEntries+4=0x12", "g_NumberPortEntries+5=0x30",
            "g_NumberPortEntries+6=0x02", "g_NumberPortEntries+7=0x01"}},
          // one flagged entry per port
          {"*351011011123#*351021011456#", "351=02-101,1,456P",
           {"g_NumberPortEntries+0=0x12", "g_NumberPortEntries+1=0x30",
            "g_NumberPortEntries+2=0x01", "g_NumberPortEntries+4=0x45",
            "g_NumberPortEntries+5=0x60", "g_NumberPortEntries+6=0x01",
            "g_NumberPortEntries+7=0x01"}},
          {"*351011011123#*351021010456#", "351=02-101,0,456P",
           {"g_NumberPortEntries+0=0x12", "g_NumberPortEntries+1=0x30",
            "g_NumberPortEntries+2=0x01", "g_NumberPortEntries+3=0x01",
            "g_NumberPortEntries+4=0x45", "g_NumberPortEntries+5=0x60",
            "g_NumberPortEntries+6=0x01"}},
          // rewriting an entry with its own number
          {"*351011011123#*351011020123#", "351=01-102,0,123P",
           {"g_NumberPortEntries+0=0x12", "g_NumberPortEntries+1=0x30",
            "g_NumberPortEntries+2=0x02"}},
          {"*3510510111234#", "--P", {}},  // not 350's length
          {"*35105101112#", "--P", {}},
          {"*351001011123#", "--P", {}},   // entry 00
          {"*351291011123#", "--P", {}},
          {"*351051291123#", "--P", {}},   // port codes 21..24 and 85..88
          {"*351051651123#", "--P", {}},
          {"*351051681123#", "--P", {}},
          {"*351051331123#", "--P", {}},
          {"*351050001123#", "--P", {}},   // "000" only clears
          {"*3510500001#", "--P", {}},
          {"*35105101#", "--P", {}},       // the flag must be typed
      },
      kAreas, Length3);
}

// With 350's length 0 every entry's number is empty and no entry gives way.
TEST_F(NumberingPlanTest, NumberPortEntriesWithoutNumbers) {
  // If two empty numbers counted as the same number, the second write of the first case would
  // clear entry 01 and its bytes 2 and 3 would not be listed.
  RunKeyCases(
      {
          {"*351011011#*351021021#", "351=02-102,1,P",
           {"g_NumberPortEntries+2=0x01", "g_NumberPortEntries+3=0x01",
            "g_NumberPortEntries+6=0x02", "g_NumberPortEntries+7=0x01"}},
          {"*351011011#*351011020#", "351=01-102,0,P", {"g_NumberPortEntries+2=0x02"}},
          // one flagged entry per port still holds
          {"*351011011#*351021011#", "351=02-101,1,P",
           {"g_NumberPortEntries+2=0x01", "g_NumberPortEntries+6=0x01",
            "g_NumberPortEntries+7=0x01"}},
          {"*3510510111#", "--P", {}},
      },
      kAreas, [] { g_SystemOptions[19] = 0x30; });
}

TEST_F(NumberingPlanTest, NumberPortEntryClears) {
  const auto filled = [] {
    // Starting from all ones makes each cleared bit visible. A clear zeroes bytes 0-2 but only bit
    // 0 of byte 3, the flag, hence 0xFE there.
    for (auto& entry : g_NumberPortEntries) entry[0] = entry[1] = entry[2] = entry[3] = 0xFF;
  };
  const std::vector<std::string> entry5 = {
      "g_NumberPortEntries+16=0x00", "g_NumberPortEntries+17=0x00", "g_NumberPortEntries+18=0x00",
      "g_NumberPortEntries+19=0xFE"};
  // Port 000 clears with or without a typed flag 0; the line shows the flag only if it was typed.
  RunKeyCases({{"*35105000#", "351=05-000,P", entry5}, {"*351050000#", "351=05-000,0,P", entry5}},
              kAreas, filled);

  // Filled again so that the check does not rest on what the cases above left. Entry 00 means all
  // entries, but only with port 000; with a real port it is refused.
  filled();
  Type("*35100000#");
  EXPECT_EQ(Line(), "351=00-000,P");
  for (const auto& entry : g_NumberPortEntries) {
    EXPECT_EQ((std::vector<int>{entry[0], entry[1], entry[2], entry[3]}),
              (std::vector<int>{0, 0, 0, 0xFE}));
  }
}

TEST_F(NumberingPlanTest, NumberPortEntryReads) {
  Length3();
  const ShownLine reads[] = {
      {"*351011011123#*35101#", "351=01-101,1,123c"},
      {"*351031370456#*35103#", "351=03-137,0,456c"},
      {"*35102#", "351=02-000,0,c"},
      {"*35100#", "--P"},
      {"*35129#", "--P"},
  };
  ExpectLines(reads);
}

// ---- 328, 727 ------------------------------------------------------------------

TEST_F(NumberingPlanTest, UniquePortLists) {
  // Item i is byte i - 1 and holds the port code, not the typed digits: 128 is code 48, so 0x30.
  // When a port moves to another item, its old byte returns to 0 and drops out of the list, so
  // *7272105#*7275105# leaves only byte 4.
  RunKeyCases(
      {
          {"*3281101#", "328=1-101P", {"g_UniquePortList4+0=0x01"}},
          {"*3284128#", "328=4-128P", {"g_UniquePortList4+3=0x30"}},
          {"*7278128#", "727=8-128P", {"g_UniquePortList8+7=0x30"}},
          {"*7271112#", "727=1-112P", {"g_UniquePortList8+0=0x0C"}},
          // a port stands in one item only
          {"*7272105#*7275105#", "727=5-105P", {"g_UniquePortList8+4=0x05"}},
          {"*3282113#*3281113#", "328=1-113P", {"g_UniquePortList4+0=0x21"}},
          // "000" clears the item
          {"*7272105#*7272000#", "727=2-000P", {}},
          {"*3285101#", "--P", {}},
          {"*3280101#", "--P", {}},
          {"*3281111#", "--P", {}},  // 328: circuit ports only
          {"*3281129#", "--P", {}},
          {"*7279101#", "--P", {}},
          {"*7271132#", "--P", {}},  // port codes 21..24
          {"*7271137#", "--P", {}},  // 727: first set only
          {"*7271800#", "--P", {}},
      },
      kAreas);
}

TEST_F(NumberingPlanTest, UniquePortListReads) {
  // An empty item reads as "000", the same digits that clear it on a write.
  const ShownLine reads[] = {
      {"*7272105#*7272#", "727=2-105c"}, {"*7273#", "727=3-000c"},
      {"*3284128#*3284#", "328=4-128c"}, {"*7279#", "--P"},
      {"*3285#", "--P"},
  };
  ExpectLines(reads);
}

}  // namespace

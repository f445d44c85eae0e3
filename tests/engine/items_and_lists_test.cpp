/*
 * Checks handlers that store values per item, per entry and sub-entry, in long lists and in a bit
 * map. RunKeyCases compares the shown line and the changed bytes for writes and refusals, while
 * ExpectLines compares shown lines for reads. ExpectLines works on the image as it stands, so a
 * test can prepare bytes first, or one key string can hold a write followed by the read that
 * checks it. Ranges are a way to write several items; the reads tried here with a range are
 * refused.
 */
#include "engine/handlers/items_and_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/startup.h"
#include "handler_cases.h"

namespace {

using engine_test::ExpectLines;
using engine_test::Line;
using engine_test::RunKeyCases;
using engine_test::ShownLine;
using engine_test::Type;

// Item n at 12(n - 1) of g_ItemRecords, 4(n - 1) of g_ItemRows4; entry n,
// sub s at 8(n - 1) + s - 1 of g_FlaggedValues160, 4(n - 1) + s - 1 of
// g_FlaggedValues167.
const std::vector<engine_test::NamedArea> kAreas = {
    {"g_ItemRecords", g_ItemRecords, sizeof g_ItemRecords},
    {"g_ItemRows4", g_ItemRows4, sizeof g_ItemRows4},
    {"g_FlaggedValues160", g_FlaggedValues160, sizeof g_FlaggedValues160},
    {"g_FlaggedValues167", g_FlaggedValues167, sizeof g_FlaggedValues167},
    {"g_HexLists", g_HexLists, sizeof g_HexLists},
    {"g_ItemBitMap12", g_ItemBitMap12, sizeof g_ItemBitMap12},
};

class ItemsAndListsTest : public engine_test::FreshImageTest {};

// ---- 643, 365, 654 ---------------------------------------------------------------

TEST_F(ItemsAndListsTest, ItemValues) {
  // Item 5 starts with 0xF0 in byte 0, so writing 11 gives 0xFB and writing 03 gives 0xF3, while
  // items 6 and 7 become plain 0x03. Writing 00 over 0 is accepted yet lists no change.
  RunKeyCases(
      {
          {"*64305#11#", "643=05,-11P", {"g_ItemRecords+48=0xFB"}},  // the high nibble stays
          {"*643050703#", "643=05,07-03P",
           {"g_ItemRecords+48=0xF3", "g_ItemRecords+60=0x03", "g_ItemRecords+72=0x03"}},
          {"*36512#07#", "365=12,-07P", {"g_ItemRows4+44=0x07"}},
          {"*36548#00#", "365=48,-00P", {}},
          {"*65448#12#", "654=48,-12P", {"g_ItemRecords+570=0x0C"}},
          {"*654010201#", "654=01,02-01P", {"g_ItemRecords+6=0x01", "g_ItemRecords+18=0x01"}},
      },
      kAreas, [] { g_ItemRecords[4][0] = 0xF0; });
}

TEST_F(ItemsAndListsTest, RangeOfAllItems) {
  Type("*643014809#");
  EXPECT_EQ(Line(), "643=01,48-09P");
  for (const auto& item : g_ItemRecords) EXPECT_EQ(item[0], 0x09);
}

TEST_F(ItemsAndListsTest, ItemValueRefusals) {
  // The empty change lists matter too: a refused range such as 07 to 49 must not have written its
  // first items before the bad end is noticed.
  RunKeyCases(
      {
          {"*64305#00#", "--P", {}},     // 01..11
          {"*64305#12#", "--P", {}},
          {"*64300#01#", "--P", {}},     // items 01..48
          {"*64349#01#", "--P", {}},
          {"*643070501#", "--P", {}},    // last below first
          {"*643075#01#", "--P", {}},    // one-digit last
          {"*643074901#", "--P", {}},
          {"*36512#08#", "--P", {}},     // 00..07
          {"*65401#13#", "--P", {}},     // 01..12
          {"*65401#00#", "--P", {}},
          {"*6430102##", "--P", {}},     // reads take one item
          {"*64349##", "--P", {}},
      },
      kAreas);
}

TEST_F(ItemsAndListsTest, ItemValueReads) {
  // The keys of a row may hold two commands; the line expected is that of the last one, the read.
  const ShownLine reads[] = {
      {"*64305#11#*64305##", "643=05,-11c"}, {"*64306##", "643=06,-00c"},
      {"*36512#07#*36512##", "365=12,-07c"}, {"*65448#12#*65448##", "654=48,-12c"},
  };
  ExpectLines(reads);
}

// ---- 334 -------------------------------------------------------------------------

TEST_F(ItemsAndListsTest, ItemPorts) {
  // The ports go to bytes 8 and 9 of the 12-byte record as port codes: for item 5 that is 56 and
  // 57, and 137 is stored as 0x41 (65).
  RunKeyCases(
      {
          // only the first port typed: stored twice
          {"*33405#101#", "334=05,-101,P", {"g_ItemRecords+56=0x01", "g_ItemRecords+57=0x01"}},
          {"*33405#101137#", "334=05,-101,137P",
           {"g_ItemRecords+56=0x01", "g_ItemRecords+57=0x41"}},
          {"*33405#000#", "334=05,-000,P", {}},
          {"*3340103101102#", "334=01,03-101,102P",
           {"g_ItemRecords+8=0x01", "g_ItemRecords+9=0x02", "g_ItemRecords+20=0x01",
            "g_ItemRecords+21=0x02", "g_ItemRecords+32=0x01", "g_ItemRecords+33=0x02"}},
          {"*33405#129#", "--P", {}},     // port codes 21..24 and 85..88
          {"*33405#165#", "--P", {}},
          {"*33405#101168#", "--P", {}},
          {"*33405#133#", "--P", {}},
          {"*33405#10113#", "--P", {}},   // a partly typed second port
          {"*33405#800#", "--P", {}},
      },
      kAreas);
  const ShownLine reads[] = {
      {"*33405#101137#*33405##", "334=05,-101,137c"},
      {"*33406##", "334=06,-000,000c"},
      {"*3340506##", "--P"},
  };
  ExpectLines(reads);
}

// ---- 160, 167 --------------------------------------------------------------------

TEST_F(ItemsAndListsTest, FlaggedValues) {
  // Flag and value share a byte, the flag in bit 7: flag 1 with value 16 is 0x80 + 0x10 = 0x90.
  // Entry 3, sub 8 lands at 8 * 2 + 7 = 23. A range of entries writes the same sub in each. Value
  // 00 is valid for 160 but refused for 167.
  RunKeyCases(
      {
          {"*16003#8116#", "160=03,,8-1,16P", {"g_FlaggedValues160+23=0x90"}},
          {"*16001052005#", "160=01,05,2-0,05P",
           {"g_FlaggedValues160+1=0x05", "g_FlaggedValues160+9=0x05", "g_FlaggedValues160+17=0x05",
            "g_FlaggedValues160+25=0x05", "g_FlaggedValues160+33=0x05"}},
          {"*16003#8000#", "160=03,,8-0,00P", {}},
          {"*16712#4101#", "167=12,,4-1,01P", {"g_FlaggedValues167+47=0x81"}},
          {"*16701#1016#", "167=01,,1-0,16P", {"g_FlaggedValues167+0=0x10"}},
          {"*16003#9116#", "--P", {}},    // subs 1..8
          {"*16003#0116#", "--P", {}},
          {"*16003#8117#", "--P", {}},    // values 00..16
          {"*16003#8216#", "--P", {}},    // flag 0/1
          {"*16013#8116#", "--P", {}},    // entries 01..12
          {"*160050381" "16#", "--P", {}},
          {"*16712#4000#", "--P", {}},    // 167: values 01..16
          {"*16701#5101#", "--P", {}},    // 167: subs 1..4
      },
      kAreas);
}

TEST_F(ItemsAndListsTest, FlaggedValueReads) {
  const ShownLine reads[] = {
      {"*16003#8116#*16003#8#", "160=03,,8-116c"},
      {"*16004#8#", "160=04,,8-000c"},
      {"*16001023#", "--P"},  // one entry only
      {"*16003#9#", "--P"},
  };
  ExpectLines(reads);
  // The defaults are loaded after the reads above, which expect an entry that was not written to
  // show 000.
  InitMemoryImage();
  Type("*16702#3#");
  EXPECT_EQ(Line(), "167=02,,3-003c");
}

// ---- 029 -------------------------------------------------------------------------

// Every byte of each of the 16 lists 0x11.
void FilledHexLists() { std::memset(g_HexLists, 0x11, sizeof g_HexLists); }

// Expected image of a cleared list that was filled with 0x11 before: 50 entries of 4 bytes become
// 0xFF, byte 200 becomes 0, and bytes 201 to 203 keep the fill.
std::vector<std::uint8_t> ClearedHexList() {
  std::vector<std::uint8_t> list(204, 0xFF);
  list[200] = 0;
  list[201] = list[202] = list[203] = 0x11;
  return list;
}

std::vector<std::uint8_t> HexList(unsigned l) {
  // The braces pick the iterator constructor, since pointers cannot become byte elements; l counts
  // from 1.
  return {g_HexLists[l - 1], g_HexLists[l - 1] + 204};
}

TEST_F(ItemsAndListsTest, HexListClears) {
  const std::vector<std::uint8_t> filled(204, 0x11);
  FilledHexLists();
  Type("*02905000#");
  EXPECT_EQ(Line(), "029=05,00-0P");
  for (unsigned l = 1; l <= 16; ++l) EXPECT_EQ(HexList(l), l == 5 ? ClearedHexList() : filled) << l;

  // Filled again because the first clear changed list 5; otherwise list 5 would look cleared
  // whatever the next command did.
  FilledHexLists();
  Type("*02900000#");
  EXPECT_EQ(Line(), "029=00,00-0P");
  for (unsigned l = 1; l <= 16; ++l) {
    // List number 00 clears lists 1 to 12; lists 13 to 16 exist in the array but keep their bytes,
    // and 13 is refused when named directly.
    EXPECT_EQ(HexList(l), l <= 12 ? ClearedHexList() : filled) << l;
  }

  const ShownLine afterClear[] = {{"*0290500#", "029=05,00-00c"}, {"*0290501#", "029=05,01-c"}};
  ExpectLines(afterClear);

  RunKeyCases({{"*02905010#", "--P", {}},   // the second key is 00
               {"*02905001#", "--P", {}},   // the data is 0
               {"*02913000#", "--P", {}}},
              kAreas, FilledHexLists);
}

TEST_F(ItemsAndListsTest, HexListReads) {
  // Byte 200 is what entry 00 reads. Entry e starts at 4 * (e - 1): entry 1 shows its closing 0xFF
  // as FF, entry 2 is 0xFF throughout and shows nothing, and entry 50, at bytes 196 to 199, is
  // still 0 and shows zeros.
  g_HexLists[4][200] = 7;
  const std::uint8_t entry1[] = {0x0A, 0x0B, 0xC0, 0xFF};
  std::memcpy(g_HexLists[4], entry1, 4);
  std::memset(g_HexLists[4] + 4, 0xFF, 4);
  const ShownLine reads[] = {
      {"*0290500#", "029=05,00-07c"}, {"*0290501#", "029=05,01-0A0B,C0FFc"},
      {"*0290502#", "029=05,02-c"},   {"*0290550#", "029=05,50-0000,0000c"},
      {"*0290551#", "--P"},           {"*0290000#", "--P"},
      {"*0291300#", "--P"},
  };
  ExpectLines(reads);
}

// ---- 026 -------------------------------------------------------------------------

TEST_F(ItemsAndListsTest, ItemBitMap) {
  // Item n is bit (n - 1) % 8 of byte (n - 1) / 8, so item 12 is 0x08 in byte 1. Clearing 02 to 11
  // after setting 01 to 12 leaves the two outer items, 0x01 and 0x08.
  RunKeyCases(
      {
          {"*02601121#", "026=01,12-1P", {"g_ItemBitMap12+0=0xFF", "g_ItemBitMap12+1=0x0F"}},
          {"*02603#1#", "026=03,-1P", {"g_ItemBitMap12+0=0x04"}},
          {"*02612#1#", "026=12,-1P", {"g_ItemBitMap12+1=0x08"}},
          {"*02601121#*02602110#", "026=02,11-0P",
           {"g_ItemBitMap12+0=0x01", "g_ItemBitMap12+1=0x08"}},
          {"*02613#1#", "--P", {}},
          {"*02603#2#", "--P", {}},
          {"*026050#1#", "--P", {}},
      },
      kAreas);
  const ShownLine reads[] = {
      {"*02612#1#*02612##", "026=12,-1c"}, {"*02605##", "026=05,-0c"}, {"*0260112##", "--P"},
  };
  ExpectLines(reads);
}

}  // namespace

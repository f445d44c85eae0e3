/*
 * Types the commands 362, 655, 731, 653 and 652 and checks the answer line together with the image
 * bytes that change. RunKeyCases clears the image before each case, runs the set-up lambda, types
 * the keys and compares the changes, so cases in one list do not build on each other. The tables
 * depend on one another: giving a slot a new nonzero entry removes what the other tables hold for
 * that slot, and the item masks have to follow the item table. A byte that changes without being
 * listed fails the case, which is how the tests prove that other groups stay untouched.
 */
#include "engine/handlers/group_slot_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/image.h"
#include "handler_cases.h"

namespace {

using engine_test::RunKeyCases;

// Offsets: member m of group g at 16g + m - 1 (A) and 8g + m - 1 (B); slot s
// at 96g + s - 1 (items) and 30g + s - 1 (second items, values); item i's
// mask word at 6(i - 1), bit g.
const std::vector<engine_test::NamedArea> kAreas = {
    {"Masks", g_ItemGroupMasks, sizeof g_ItemGroupMasks},
    {"Items", g_GroupSlotItems, sizeof g_GroupSlotItems},
    {"MembersA", g_GroupSlotMembers, sizeof g_GroupSlotMembers},
    {"MembersB", g_GroupSlotMembersB, sizeof g_GroupSlotMembersB},
    {"ItemsB", g_GroupSlotItemsB, sizeof g_GroupSlotItemsB},
    {"Values", g_GroupSlotValues, sizeof g_GroupSlotValues},
};

// Items count from 1. The whole low byte is replaced, so low must hold the bits of every group
// from 0 to 7 that has the item. Set-ups that write g_GroupSlotItems directly need this call to
// keep the mask in step.
void SetMask(unsigned item, std::uint8_t low) { g_ItemGroupMasks[6 * (item - 1)] = low; }

// The accepted ranges end just inside these entries: groups 1 to 7, members up to 8, slots up to
// 30, items up to 48 and values up to 7.
TEST(GroupSlotTables, RefusedFields) {
  RunKeyCases(
      {
          // the whole group ("00") only with the value 00
          {"*655010005#", "--P", {}},
          {"*731010005#", "--P", {}},
          {"*362010012#", "--P", {}},
          {"*653010010#", "--P", {}},
          {"*652010003#", "--P", {}},
          // ranges
          {"*655000105#", "--P", {}},
          {"*655080105#", "--P", {}},
          {"*655010905#", "--P", {}},
          {"*655010131#", "--P", {}},
          {"*362013101#", "--P", {}},
          {"*362010149#", "--P", {}},
          {"*653010149#", "--P", {}},
          {"*652010108#", "--P", {}},
      },
      kAreas);
}

// The keys are group, slot, item. For 02, 05, 12 the mask is at 6 * 11 = 66 with bit 2 = 0x04, and
// the item at 96 * 2 + 4 = 196. The second case uses the highest group, slot and item.
TEST(GroupSlotItem, SetsTheGroupBitOfItsMask) {
  RunKeyCases(
      {
          {"*362020512#", "362=02,05-12P", {"Masks+66=0x04", "Items+196=0x0C"}},
          {"*362073048#", "362=07,30-48P", {"Masks+282=0x80", "Items+701=0x30"}},
      },
      kAreas);
}

// The mask bit means that at least one slot of the group holds the item. Clearing slot 05 must
// therefore leave the bit alone while slot 10 still has item 12.
TEST(GroupSlotItem, ClearsTheBitWhenNoOtherSlotHoldsTheItem) {
  // Group 2: item 12 in slot 05, and in slot 10 for the first case.
  RunKeyCases({{"*362020500#", "362=02,05-00P", {"Items+196=0x00"}}}, kAreas, [] {
    g_GroupSlotItems[2][4] = 12;
    g_GroupSlotItems[2][9] = 12;
    SetMask(12, 0x04);
  });
  RunKeyCases({{"*362020500#", "362=02,05-00P", {"Masks+66=0x00", "Items+196=0x00"}}}, kAreas,
              [] {
                g_GroupSlotItems[2][4] = 12;
                SetMask(12, 0x04);
              });
}

// Item 7 leaves slot 05, so its mask at 6 * 6 = 36 loses the bit before or after item 12 gains its
// own at 66. The members pointing to slot 05 and the slot's second item and value are cleared as
// well.
TEST(GroupSlotItem, NewItemReleasesTheSlot) {
  RunKeyCases({{"*362020512#",
                "362=02,05-12P",
                {"Masks+36=0x00", "Masks+66=0x04", "Items+196=0x0C", "MembersA+32=0x00",
                 "MembersB+16=0x00", "ItemsB+64=0x00", "Values+64=0x00"}}},
              kAreas, [] {
                g_GroupSlotItems[2][4] = 7;
                SetMask(7, 0x04);
                g_GroupSlotMembers[2][0] = 5;
                g_GroupSlotMembersB[2][0] = 5;
                g_GroupSlotItemsB[2][4] = 1;
                g_GroupSlotValues[2][4] = 2;
              });
  // The same item may stand in several slots of a group.
  RunKeyCases({{"*362020512#", "362=02,05-12P", {"Items+196=0x0C"}}}, kAreas, [] {
    g_GroupSlotItems[2][0] = 12;
    // The bit is already set by slot 01, so the item byte is the only one to change.
    SetMask(12, 0x04);
  });
}

// Slot 00 with item 00 empties the group. Item 4 stands in two of its slots and also in group 1,
// so its mask goes from 0x0A to 0x02; item 9 is in group 3 only, and its mask becomes 0.
TEST(GroupSlotItem, ClearsTheWholeGroup) {
  RunKeyCases({{"*362030000#",
                "362=03,00-00P",
                {"Masks+18=0x02", "Masks+48=0x00", "Items+288=0x00", "Items+289=0x00",
                 "Items+293=0x00"}}},
              kAreas, [] {
                g_GroupSlotItems[3][0] = 4;
                g_GroupSlotItems[3][1] = 4;
                g_GroupSlotItems[3][5] = 9;
                g_GroupSlotItems[1][0] = 4;
                SetMask(4, 0x0A);  // groups 1 and 3
                SetMask(9, 0x08);
              });
}

// The keys are group, member, slot. A slot belongs to one member across both lists: giving slot 05
// to member 1 clears it from member 4 of the first list (32 + 3) and member 7 of the second (16 +
// 6), along with its item, mask bit, second item and value.
TEST(GroupSlotMember, MemberReleasesTheSlotEverywhere) {
  RunKeyCases({{"*655020105#",
                "655=02,01-05P",
                {"Masks+66=0x00", "Items+196=0x00", "MembersA+32=0x05", "MembersA+35=0x00",
                 "MembersB+22=0x00", "ItemsB+64=0x00", "Values+64=0x00"}},
               // slot 00 at a member position stores 0 and releases nothing
               {"*655020400#", "655=02,04-00P", {"MembersA+35=0x00"}},
               {"*731020805#",
                "731=02,08-05P",
                {"Masks+66=0x00", "Items+196=0x00", "MembersA+35=0x00", "MembersB+22=0x00",
                 "MembersB+23=0x05", "ItemsB+64=0x00", "Values+64=0x00"}}},
              kAreas, [] {
                g_GroupSlotItems[2][4] = 12;
                SetMask(12, 0x04);
                g_GroupSlotMembers[2][3] = 5;
                g_GroupSlotMembersB[2][6] = 5;
                g_GroupSlotItemsB[2][4] = 7;
                g_GroupSlotValues[2][4] = 3;
              });
}

// Member 00 with slot 00 empties one group in one list. Group 2 of the first list and group 1 of
// the second are filled to show that 655 leaves them alone.
TEST(GroupSlotMember, ClearsOnlyItsOwnList) {
  RunKeyCases({{"*655010000#",
                "655=01,00-00P",
                {"MembersA+16=0x00", "MembersA+17=0x00", "MembersA+23=0x00"}},
               {"*731010000#", "731=01,00-00P", {"MembersB+8=0x00"}}},
              kAreas, [] {
                g_GroupSlotMembers[1][0] = 1;
                g_GroupSlotMembers[1][1] = 2;
                g_GroupSlotMembers[1][7] = 8;
                g_GroupSlotMembers[2][0] = 9;
                g_GroupSlotMembersB[1][0] = 9;
              });
}

// Value 3 moves from slot 03 at 30 + 2 = 32 to slot 07 at 36.
TEST(GroupSlotValue, AValueStandsInOneSlotOfAGroup) {
  RunKeyCases({{"*652010703#", "652=01,07-03P", {"Values+32=0x00", "Values+36=0x03"}}}, kAreas, [] {
    g_GroupSlotValues[1][2] = 3;
    g_GroupSlotValues[2][2] = 3;  // another group keeps it
  });
}

// Second item 12 moves from slot 10 (byte 69) to slot 05 (byte 64), which first loses its other
// entries. Item 3 came from the first item table, so its mask at 12 is cleared; item 12 gets no
// mask bit, as masks follow only the first table. The second case changes nothing because slot 05
// has no second item yet.
TEST(GroupSlotValue, NewValueReleasesTheSlot) {
  RunKeyCases({{"*653020512#",
                "653=02,05-12P",
                {"Masks+12=0x00", "Items+196=0x00", "MembersA+32=0x00", "ItemsB+64=0x0C",
                 "ItemsB+69=0x00", "Values+64=0x00"}},
               // value 00 stores 0 and releases nothing
               {"*653020500#", "653=02,05-00P", {}},
               {"*653021000#", "653=02,10-00P", {"ItemsB+69=0x00"}}},
              kAreas, [] {
                g_GroupSlotMembers[2][0] = 5;
                g_GroupSlotItems[2][4] = 3;
                SetMask(3, 0x04);
                g_GroupSlotValues[2][4] = 2;
                g_GroupSlotItemsB[2][9] = 12;
              });
}

// Bytes 60 and 89 are the first and last slots of group 2. The entry in group 3 is at byte 90,
// directly behind them, and must survive.
TEST(GroupSlotValue, ClearsTheWholeGroupOfItsTable) {
  RunKeyCases({{"*653020000#", "653=02,00-00P", {"ItemsB+60=0x00", "ItemsB+89=0x00"}},
               {"*652020000#", "652=02,00-00P", {"Values+60=0x00"}}},
              kAreas, [] {
                g_GroupSlotItemsB[2][0] = 1;
                g_GroupSlotItemsB[2][29] = 2;
                g_GroupSlotItemsB[3][0] = 3;
                g_GroupSlotValues[2][0] = 4;
              });
}

// A read leaves out the last field and its answer ends in "c" instead of "P". An empty slot reads
// as 00, whereas group, member or slot numbers out of range are refused. Member 00, which
// addresses the whole group in a write, is refused here.
TEST(GroupSlotTables, Reads) {
  RunKeyCases({{"*6550201#", "655=02,01-05c", {}},
               {"*7310208#", "731=02,08-30c", {}},
               {"*3620205#", "362=02,05-12c", {}},
               {"*3620206#", "362=02,06-00c", {}},
               {"*6530230#", "653=02,30-48c", {}},
               {"*6520701#", "652=07,01-07c", {}},
               {"*6550200#", "--P", {}},
               {"*6520001#", "--P", {}},
               {"*6550209#", "--P", {}},
               {"*3620231#", "--P", {}}},
              kAreas, [] {
                g_GroupSlotMembers[2][0] = 5;
                g_GroupSlotMembersB[2][7] = 30;
                g_GroupSlotItems[2][4] = 12;
                g_GroupSlotItemsB[2][29] = 48;
                g_GroupSlotValues[7][0] = 7;
              });
}

TEST(GroupSlotTables, ValueFreeIgnoresTheSlotItself) {
  // This test calls the function directly, without RunKeyCases, so it must clear what earlier
  // tests left in the image.
  ResetMemoryImage();
  // Column 9 is slot 10, so asking for slot 10 skips the only match, asking for slot 11 finds it,
  // and group 5 has none.
  g_GroupSlotItems[4][9] = 20;
  EXPECT_TRUE(IsValueFreeInGroupRow(4, 10, 20));
  EXPECT_FALSE(IsValueFreeInGroupRow(4, 11, 20));
  EXPECT_TRUE(IsValueFreeInGroupRow(5, 11, 20));
}

}  // namespace

/*
 * Checks the lookups that describe a command's fields and those that answer questions about card
 * slots. The field tests need no memory image; the slot tests fill its tables by hand, and the
 * fixture resets them before and after. Values outside a table have to give a fixed answer, 255 or
 * a length of 0, instead of a neighbour's data.
 */
#include "engine/descriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/image.h"

namespace {

struct FieldCase {
  unsigned number;
  unsigned keyFields;
  std::vector<int> widths;  // one per data field
};

// Numbers whose records the engine itself defines.
const FieldCase kFieldCases[] = {
    {2, 0, {1}},      // "002": looked up with three digits
    {7, 0, {2}},      // system clear: one field of 2 digits
    {23, 3, {}},      // memory dump: key fields only
    {24, 3, {1}},     // three key fields, one data field: the first key field's width
    {721, 1, {1}},
    {9520, 1, {1}},   // four digits
    {250, 0, {}},     // blank record
    {9600, 0, {}},    // not in the table
};

TEST(Descriptors, KeyFieldCountAndFieldWidths) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(GetKeyFieldCount(c.number), c.keyFields);
    // The -1 marks places that were not written, so the loop below can show that GetFieldWidths
    // fills just as many widths as it returns.
    int widths[5] = {-1, -1, -1, -1, -1};
    const unsigned d = GetFieldWidths(c.number, widths);
    EXPECT_EQ(d, c.widths.size());
    EXPECT_EQ(std::vector<int>(widths, widths + d), c.widths);
    for (unsigned i = d; i < 5; ++i) EXPECT_EQ(widths[i], -1) << i;
  }
}

// Slots are 0 to 26, so 27 stands for "no slot". The queries below answer 255 for it, which lets a
// caller pass the result on unchecked.
TEST(CardSlots, SlotNumbers) {
  const std::pair<unsigned, std::uint8_t> cases[] = {
      {11, 7}, {12, 6}, {13, 5}, {14, 8}, {15, 10}, {16, 12},
      {17, 27}, {18, 27}, {19, 27}, {10, 27}, {0, 27}, {1000, 27},
  };
  for (const auto& [number, slot] : cases) EXPECT_EQ(CardSlotFromNumber(number), slot) << number;
}

class CardSlotTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryImage(); }
  void TearDown() override { ResetMemoryImage(); }
};

TEST_F(CardSlotTest, SlotAndPortQueriesStayInTheirTables) {
  g_SlotKinds[26] = 21;
  g_SlotCardTypesCopy[26] = 0x33;
  g_PortKinds[26 * 4 + 3] = 9;
  g_PortKinds[0] = 4;
  EXPECT_EQ(GetSlotKind(26), 21);
  EXPECT_EQ(GetSlotKind(27), 255);
  EXPECT_EQ(GetSlotCardTypeCopy(26), 0x33);
  EXPECT_EQ(GetSlotCardTypeCopy(27), 255);
  EXPECT_EQ(GetPortKind(26, 3), 9);
  EXPECT_EQ(GetPortKind(0, 0), 4);
  EXPECT_EQ(GetPortKind(27, 0), 255);
  // Port 4 of slot 0 would be index 4, inside the table but owned by slot 1, so the port number
  // needs its own limit.
  EXPECT_EQ(GetPortKind(0, 4), 255);
}

// An entry holds a length and up to two bytes, then at offset 3 a second length and up to eight
// bytes. Stored lengths of 5 and 9 are cut to 2 and 8, and the 0xEE filling shows that nothing is
// written past them. A shorter length, 3, is used as it stands.
TEST_F(CardSlotTest, SlotInfoCopiesAtMostItsFieldLength) {
  std::uint8_t buffer[10];
  std::fill(std::begin(buffer), std::end(buffer), 0xEE);
  EXPECT_EQ(GetSlotInfoShort(buffer, 0), 0u);
  EXPECT_EQ(GetSlotInfoLong(buffer, 27), 0u);
  EXPECT_EQ(buffer[0], 0xEE);

  std::uint8_t* entry = g_SlotInfoStore[27];
  entry[0] = 5;  // longer than the short field
  entry[1] = 0x12;
  entry[2] = 0x34;
  entry[3] = 9;  // longer than the long field
  for (int i = 0; i < 8; ++i) entry[4 + i] = static_cast<std::uint8_t>('a' + i);
  entry[12] = 'X';
  EXPECT_EQ(GetSlotInfoShort(buffer, 27), 2u);
  EXPECT_EQ(buffer[0], 0x12);
  EXPECT_EQ(buffer[1], 0x34);
  EXPECT_EQ(buffer[2], 0xEE);
  EXPECT_EQ(GetSlotInfoLong(buffer, 27), 8u);
  EXPECT_EQ(std::string(buffer, buffer + 8), "abcdefgh");
  EXPECT_EQ(buffer[8], 0xEE);

  entry[3] = 3;
  std::fill(std::begin(buffer), std::end(buffer), 0xEE);
  EXPECT_EQ(GetSlotInfoLong(buffer, 27), 3u);
  EXPECT_EQ(buffer[3], 0xEE);
  EXPECT_EQ(GetSlotInfoShort(buffer, 28), 0u);
  EXPECT_EQ(GetSlotInfoLong(buffer, 28), 0u);
}

}  // namespace

/*
 * Checks the directory that describes the memory image as lists of blocks, each with a start
 * address and a size, and the clearing that works from it. The first tests pin the directory
 * itself: counts, byte totals, the repeated entry 0, no overlap, and where the known areas lie.
 * The fixture then fills the whole image with 0xA5 and clears one data class, so that cleared
 * bytes stand out as zeros. Classes 0 to 2 clear the list of the same number, while list 3 is not
 * cleared by any class tried here.
 */
#include "engine/image_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/image.h"

namespace {

// Gives the image as plain bytes, so that block addresses can be checked against its bounds and
// turned into offsets.
const std::uint8_t* ImageStart() { return reinterpret_cast<const std::uint8_t*>(&g_Image); }

TEST(ImageBlockDirectory, EntryCountsAndByteTotals) {
  struct Case {
    std::uint32_t count;
    std::uint64_t bytes;
  };
  // The totals add up every entry, repeats included: list 3 has two entries of 27 bytes for one
  // and the same area and so counts 54.
  const Case lists[kImageBlockLists] = {{119, 48790}, {40, 53783}, {20, 191368}, {2, 54}};
  for (unsigned l = 0; l < kImageBlockLists; ++l) {
    SCOPED_TRACE(l);
    const ImageBlockList& list = g_ImageBlockDirectory[l];
    EXPECT_EQ(list.count, lists[l].count);
    std::uint64_t bytes = 0;
    for (std::uint32_t i = 0; i < list.count; ++i) bytes += list.entries[i].size;
    EXPECT_EQ(bytes, lists[l].bytes);
  }
}

TEST(ImageBlockDirectory, EntryZeroRepeatsEntryOne) {
  // List 0 is left out because its entries 0 and 1 are different areas, which the last check
  // confirms. Code that adds up or compares the blocks of lists 1 to 3 has to skip entry 0, or it
  // meets that block twice.
  for (unsigned l = 1; l < kImageBlockLists; ++l) {
    SCOPED_TRACE(l);
    const ImageBlock* entries = g_ImageBlockDirectory[l].entries;
    EXPECT_EQ(entries[0].data, entries[1].data);
    EXPECT_EQ(entries[0].size, entries[1].size);
  }
  EXPECT_EQ(g_ImageBlockDirectory[1].entries[1].size, 2048u);
  EXPECT_NE(g_ImageBlockDirectory[0].entries[0].data, g_ImageBlockDirectory[0].entries[1].data);
}

// Every entry lies inside the image, and no two entries share a byte apart
// from the repeated entries 0.
TEST(ImageBlockDirectory, EntriesAreDisjointPartsOfTheImage) {
  // Each span runs from its first byte to one past its last, so a block may end where the next
  // begins or exactly at the end of the image.
  std::vector<std::pair<const std::uint8_t*, const std::uint8_t*>> spans;
  for (unsigned l = 0; l < kImageBlockLists; ++l) {
    const ImageBlockList& list = g_ImageBlockDirectory[l];
    // Entry 0 of lists 1 to 3 would overlap entry 1 completely and fail the check below.
    for (std::uint32_t i = (l == 0 ? 0 : 1); i < list.count; ++i) {
      const ImageBlock& block = list.entries[i];
      ASSERT_GT(block.size, 0u) << l << "." << i;
      ASSERT_GE(block.data, ImageStart()) << l << "." << i;
      ASSERT_LE(block.data + block.size, ImageStart() + sizeof g_Image) << l << "." << i;
      spans.emplace_back(block.data, block.data + block.size);
    }
  }
  // Once sorted by start address, comparing neighbours is enough: if each span ends no later than
  // the next one starts, spans further apart cannot meet either. The lists share one vector, so
  // overlaps between two lists are found as well.
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i) {
    EXPECT_LE(spans[i - 1].second, spans[i].first)
        << "overlap at image offset " << (spans[i].first - ImageStart());
  }
}

// The expected place of one area: the entry must start at the area's address and have this size.
// The size is a written number rather than a sizeof, because an entry may cover less or more than
// the area it starts at.
struct NamedEntry {
  const char* name;
  const void* area;
  unsigned list;
  unsigned index;
  std::uint32_t size;
};

// Expands to two initialisers, the name as text for failure messages and the address, so the two
// cannot disagree.
#define AREA(name) #name, &name
// g_DirectorySignature and g_SlotCardTypes stand here twice because entries 0 and 1 of their lists
// are the same block.
const NamedEntry kNamedEntries[] = {
    {AREA(g_SystemDataSignature), 0, 0, 4},       {AREA(g_PortSettings), 0, 1, 6144},
    {AREA(g_LineRecords20), 0, 2, 320},           {AREA(g_SystemOptions), 0, 3, 48},
    {AREA(g_PortPairEntries), 0, 4, 8},           {AREA(g_MemberGroupBlock), 0, 6, 168},
    {AREA(g_OneHotRows), 0, 9, 40},               {AREA(g_FiveItemTexts), 0, 11, 60},
    {AREA(g_TenDigitNumbers), 0, 12, 256},        {AREA(g_NumberTable142), 0, 13, 512},
    {AREA(g_NumberingPlanLengths), 0, 14, 12},    {AREA(g_FeatureCodes), 0, 15, 56},
    {AREA(g_FeatureNumbers), 0, 16, 200},         {AREA(g_PortDialNumbers), 0, 17, 1024},
    {AREA(g_DigitOptionBytes), 0, 18, 16},        {AREA(g_SystemValues), 0, 20, 36},
    {AREA(g_CodedEntryTables), 0, 27, 1536},      {AREA(g_PairValuesA), 0, 28, 240},
    {AREA(g_PairValuesB), 0, 29, 240},            {AREA(g_ItemCodeRows), 0, 37, 288},
    {AREA(g_GroupSlotItems), 0, 38, 768},         {AREA(g_BankRows24), 0, 39, 408},
    {AREA(g_OptionBytes32), 0, 40, 56},           {AREA(g_BankRecords20), 0, 41, 320},
    {AREA(g_PortRows12), 0, 52, 1536},            {AREA(g_LineRecords16), 0, 53, 256},
    {AREA(g_ItemRecords), 0, 54, 576},            {AREA(g_OptionBytes40), 0, 55, 24},
    {AREA(g_UniquePortList8), 0, 56, 8},          {AREA(g_EntryRows64), 0, 57, 1280},
    {AREA(g_NumberOptionBytes), 0, 58, 4},        {AREA(g_TextRows8), 0, 59, 128},
    {AREA(g_ItemPortRows), 0, 60, 48},            {AREA(g_FiveItemRows), 0, 61, 20},
    {AREA(g_OptionBytes58), 0, 63, 201},          {AREA(g_GroupSlotMembers), 0, 68, 256},
    {AREA(g_PortRows24), 0, 69, 3072},            {AREA(g_ItemMaskWords), 0, 71, 4},
    {AREA(g_HexValueBlock), 0, 78, 12},           {AREA(g_ExtraOptionBytes), 0, 80, 438},
    {AREA(g_LineRows4), 0, 82, 48},               {AREA(g_PortRows120), 0, 83, 15360},
    {AREA(g_ItemRows4), 0, 84, 192},              {AREA(g_ItemQuadRecords), 0, 85, 64},
    {AREA(g_FiveDigitNumbers), 0, 86, 128},       {AREA(g_QuadValueRows), 0, 91, 16},
    {AREA(g_SixteenDigitNumbers), 0, 93, 160},    {AREA(g_NumberPortEntries), 0, 97, 112},
    {AREA(g_NumberCode164), 0, 99, 4},            {AREA(g_KeyLayoutRequest), 0, 105, 1},
    {AREA(g_CircuitRows), 0, 108, 512},           {AREA(g_SecondPortRows), 0, 109, 1024},
    {AREA(g_ValueOrNumber034), 0, 114, 36},       {AREA(g_ChoiceByte186), 0, 118, 1},
    {AREA(g_LineRows12), 1, 2, 192},              {AREA(g_UpdateNoticeBytes), 1, 6, 16},
    {AREA(g_PortRows4A), 1, 8, 512},              {AREA(g_PortBitmap), 1, 10, 28},
    {AREA(g_ExtendedSettings), 1, 11, 96},        {AREA(g_MiscOptionBytesC), 1, 13, 4},
    {AREA(g_PortPhoneBookFlags), 1, 16, 512},     {AREA(g_LineRows4B), 1, 19, 64},
    {AREA(g_MiscOptionBytesB), 1, 20, 8},         {AREA(g_PortRows4B), 1, 21, 512},
    {AREA(g_LineBitmap12), 1, 22, 8},             {AREA(g_SpeedDialWordArea), 1, 23, 2000},
    {AREA(g_FollowUpFlags), 1, 28, 4},            {AREA(g_Nibbles314), 1, 29, 4},
    {AREA(g_PortDigitKeys), 1, 30, 8192},         {AREA(g_BankRecords84), 1, 31, 1008},
    {AREA(g_PortNames), 1, 34, 2560},             {AREA(g_SystemInfoBlock), 1, 39, 4624},
    {AREA(g_DirectorySignature), 2, 0, 4},        {AREA(g_DirectorySignature), 2, 1, 4},
    {AREA(g_SpeedDialMemorySize), 2, 2, 1},       {AREA(g_NameListLinks), 2, 4, 8008},
    {AREA(g_NameBucketHeads), 2, 5, 40},          {AREA(g_PortNameListLinks), 2, 6, 520},
    {AREA(g_PortNameListHeads), 2, 7, 20},        {AREA(g_PortLetterGroupHeads), 2, 8, 20},
    {AREA(g_SpeedDialAuxArea), 2, 9, 1280},       {AREA(g_PortKeyPages), 2, 10, 16384},
    {AREA(g_SystemSpeedDial), 2, 11, 133480},     {AREA(g_GroupBucketHeads), 2, 12, 320},
    {AREA(g_DialNumberIndex), 2, 13, 2002},       {AREA(g_PortKeyTables), 2, 18, 20480},
    {AREA(g_GroupFirstEntries), 2, 19, 16},       {AREA(g_SlotCardTypes), 3, 0, 27},
    {AREA(g_SlotCardTypes), 3, 1, 27},
};
#undef AREA

TEST(ImageBlockDirectory, NamedEntries) {
  for (const NamedEntry& e : kNamedEntries) {
    SCOPED_TRACE(std::string(e.name) + " " + std::to_string(e.list) + "." + std::to_string(e.index));
    // This has to stop the test, as the next line would otherwise read past the end of the list.
    ASSERT_LT(e.index, g_ImageBlockDirectory[e.list].count);
    const ImageBlock& block = g_ImageBlockDirectory[e.list].entries[e.index];
    EXPECT_EQ(static_cast<const void*>(block.data), e.area);
    EXPECT_EQ(block.size, e.size);
  }
  // The 83 named entries and six further blocks known under a name.
  EXPECT_EQ(std::size(kNamedEntries), 83u + 6u);
}

// Areas larger than their entry: the entry covers the leading part.
TEST(ImageBlockDirectory, AreasReachBeyondTheirEntries) {
  // The entry of g_FeatureNumbers covers 200 of these 324 bytes. That of g_PortKeyTables covers
  // 20480 of 32768, which is 80 of the 128 rows.
  EXPECT_EQ(sizeof g_FeatureNumbers, 324u);
  EXPECT_EQ(sizeof g_PortKeyTables, 128u * 256u);
  // Here one entry spans two areas: 1001 nodes of 4 bytes are 4004 bytes, and twice that is the
  // 8008 of entry 4 in list 2. This holds only while the group links follow the name links without
  // a gap, which the address comparison checks.
  EXPECT_EQ(sizeof g_NameListLinks + sizeof g_GroupNameListLinks, 8008u);
  EXPECT_EQ(static_cast<const void*>(g_GroupNameListLinks),
            static_cast<const void*>(g_NameListLinks + 1001));
}

TEST(ImageBlockDirectory, BlocksNamedByIndex) {
  const std::pair<unsigned, std::uint32_t> sizes[] = {
      {5, 3}, {8, 32}, {10, 120}, {26, 128}, {44, 16}, {62, 22}, {64, 16}, {87, 58}, {92, 16},
  };
  for (const auto& [index, size] : sizes) {
    EXPECT_EQ(g_ImageBlockDirectory[0].entries[index].size, size) << "0." << index;
  }
  EXPECT_EQ(g_ImageBlockDirectory[1].entries[3].size, 42u);
  EXPECT_EQ(g_ImageBlockDirectory[1].entries[9].size, 20u);
  EXPECT_EQ(g_ImageBlockDirectory[1].entries[32].size, 600u);
  // The lookup returns the start of the block. It returns null for an index equal to the count,
  // 119 in list 0, and for list 4, which does not exist.
  EXPECT_EQ(ImageBlockAt(0, 44), g_ImageBlockDirectory[0].entries[44].data);
  EXPECT_EQ(ImageBlockAt(3, 1), g_SlotCardTypes);
  EXPECT_EQ(ImageBlockAt(0, 119), nullptr);
  EXPECT_EQ(ImageBlockAt(4, 0), nullptr);
}

class ClearDataClassTest : public ::testing::Test {
 protected:
  // The filler is not zero, so a cleared byte can be told from one left alone.
  void SetUp() override { std::memset(&g_Image, 0xA5, sizeof g_Image); }
  // The image is global, and without this the filler would still be there for the next test.
  void TearDown() override { ResetMemoryImage(); }

  static std::vector<std::uint8_t> ImageBytes() {
    return {ImageStart(), ImageStart() + sizeof g_Image};
  }
  // Looks only at bytes covered by the list's entries, so a change outside them goes unnoticed
  // here.
  static bool ListIs(unsigned l, std::uint8_t value) {
    const ImageBlockList& list = g_ImageBlockDirectory[l];
    for (std::uint32_t i = 0; i < list.count; ++i) {
      const ImageBlock& b = list.entries[i];
      if (std::any_of(b.data, b.data + b.size, [&](std::uint8_t x) { return x != value; })) {
        return false;
      }
    }
    return true;
  }
  // The zero bytes anywhere in the image.
  static std::size_t ZeroBytes() {
    // After the 0xA5 fill, this is the number of bytes that were cleared.
    return static_cast<std::size_t>(std::count(ImageStart(), ImageStart() + sizeof g_Image, 0));
  }
  // Counts the repeated block once: list 2 totals 191368 bytes, less 4 for its entry 0, which
  // gives 191364.
  static std::size_t DistinctBytes(unsigned l) {
    const ImageBlockList& list = g_ImageBlockDirectory[l];
    std::size_t bytes = 0;
    for (std::uint32_t i = (l == 0 ? 0 : 1); i < list.count; ++i) bytes += list.entries[i].size;
    return bytes;
  }
};

TEST_F(ClearDataClassTest, OtherClassesChangeNothing) {
  const std::vector<std::uint8_t> before = ImageBytes();
  // Class 3 must change nothing although the directory does have a list 3.
  for (unsigned c : {3u, 4u, 255u, 1000u}) {
    ClearDataClassBlocks(c);
    EXPECT_EQ(ImageBytes(), before) << c;
  }
}

TEST_F(ClearDataClassTest, EachClassZeroesExactlyItsList) {
  for (unsigned c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    // The zeros of the previous class would otherwise remain and be counted again.
    std::memset(&g_Image, 0xA5, sizeof g_Image);
    ClearDataClassBlocks(c);
    EXPECT_TRUE(ListIs(c, 0));
    for (unsigned other = 0; other < kImageBlockLists; ++other) {
      if (other != c) {
        EXPECT_TRUE(ListIs(other, 0xA5)) << "list " << other;
      }
    }
    // The list checks cannot see bytes that belong to no entry, but this total can. For class 1 it
    // must be 53783 - 2048 = 51735, and one byte cleared outside the lists would make it 51736.
    EXPECT_EQ(ZeroBytes(), DistinctBytes(c));
  }
}

TEST_F(ClearDataClassTest, OnlyTheLeadingPartOfALargerArea) {
  ClearDataClassBlocks(0);
  // The entry ends after 200 bytes, so index 199 is the last one cleared and the rest of the area
  // keeps its filler.
  EXPECT_EQ(g_FeatureNumbers[199], 0);
  EXPECT_EQ(g_FeatureNumbers[200], 0xA5);
  EXPECT_EQ(g_FeatureNumbers[323], 0xA5);
  ClearDataClassBlocks(2);
  // 20480 bytes are 80 rows of 256, so row 79 is cleared to its end and row 80 is untouched.
  EXPECT_EQ(g_PortKeyTables[79][255], 0);
  EXPECT_EQ(g_PortKeyTables[80][0], 0xA5);
}

}  // namespace

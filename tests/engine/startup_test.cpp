/*
 * Checks that start-up brings the memory image and the session state to one fixed starting point,
 * whatever was there before. Most tests first overwrite the image blocks and several separate
 * globals with a filler byte, run InitMemoryImage over them, and compare raw bytes with the
 * expected defaults. Others type a command straight afterwards, or run start-up repeatedly and
 * compare snapshots. The last test covers the clearing of the port name lists by itself.
 */
#include "engine/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/image_directory.h"
#include "engine/keypad.h"
#include "engine/speed_dial.h"
#include "engine_test_support.h"

namespace {

using engine_test::Line;
using engine_test::Type;

// Copies raw memory into a vector, so that areas of different types can be compared with EXPECT_EQ
// and a failure prints the bytes.
std::vector<std::uint8_t> BytesOf(const void* data, std::size_t size) {
  auto* begin = static_cast<const std::uint8_t*>(data);
  return {begin, begin + size};
}

// Start-up over an image that holds leftovers everywhere it clears.
void InitOverDirtyImage() {
  // The reset comes first, then the filler, then start-up. A byte that start-up forgets to set
  // would still hold 0x5C, where a zeroed image would hide the omission.
  ResetMemoryImage();
  for (unsigned list = 0; list < kImageBlockLists; ++list) {
    for (std::uint32_t i = 0; i < g_ImageBlockDirectory[list].count; ++i) {
      const ImageBlock& block = g_ImageBlockDirectory[list].entries[i];
      std::memset(block.data, 0x5C, block.size);
    }
  }
  // These globals are filled one by one in addition to the blocks listed in the directory.
  std::memset(g_PortRecords, 0x5C, sizeof g_PortRecords);
  std::memset(&g_KeypadSession, 0x5C, sizeof g_KeypadSession);
  std::memset(g_ChangeFlags, 0x5C, sizeof g_ChangeFlags);
  std::memset(&g_FileHeaderFields, 0x5C, sizeof g_FileHeaderFields);
  std::memset(g_SlotCardTypesCopy, 0x5C, sizeof g_SlotCardTypesCopy);
  InitMemoryImage();
}

TEST(InitMemoryImage, SessionsStartEmpty) {
  InitOverDirtyImage();
  // There are 132 records for codes 1-132, stored from index 0. Codes up to 128 start with status
  // 0xA3, the last four with 0.
  for (unsigned c = 1; c <= 132; ++c) {
    const PortRecord& r = g_PortRecords[c - 1];
    EXPECT_EQ(r.length, 0) << c;
    EXPECT_EQ(r.state, StateIdle) << c;
    EXPECT_EQ(r.terminalStatus, c <= 128 ? 0xA3 : 0x00) << c;
    EXPECT_EQ(Line(c), "") << c;
  }
  EXPECT_EQ(BytesOf(&g_KeypadSession, sizeof g_KeypadSession),
            std::vector<std::uint8_t>(sizeof g_KeypadSession, 0));
}

TEST(InitMemoryImage, StartState) {
  InitOverDirtyImage();
  EXPECT_EQ(g_SpeedDialMemorySize, 1);
  EXPECT_EQ(g_DisplayLanguage, 0x7F);
  EXPECT_EQ(BytesOf(g_SlotCardTypes, 27), std::vector<std::uint8_t>(27, 0xFF));
  EXPECT_EQ(BytesOf(g_SlotCardTypesCopy, 27), std::vector<std::uint8_t>(27, 0xFF));
  const std::vector<std::uint8_t> signature = {0x00, 0x5A, 0xA5, 0xFF};
  EXPECT_EQ(BytesOf(g_SystemDataSignature, 4), signature);
  EXPECT_EQ(BytesOf(g_DirectorySignature, 4), signature);
  // The low byte comes first: 0x1F * 256 + 0x90 = 7936 + 144 = 8080.
  EXPECT_EQ(BytesOf(g_ReservedPortNumber, 2), (std::vector<std::uint8_t>{0x90, 0x1F}));  // 8080
  EXPECT_EQ(BytesOf(g_ChangeFlags, 6), std::vector<std::uint8_t>(6, 0));
  EXPECT_EQ(BytesOf(&g_FileHeaderFields, sizeof g_FileHeaderFields),
            std::vector<std::uint8_t>(166, ' '));
  EXPECT_EQ(BytesOf(g_LanAddress, 4), (std::vector<std::uint8_t>{192, 168, 1, 100}));
  // Digits are packed two to a byte with 0 written as the nibble A, so 20 becomes 0x2A.
  EXPECT_EQ(g_PortDialNumbers[10][0], 0x2A);  // port code 11 is 20
  // the default key tables: key 5 of port code 3 carries function 5
  EXPECT_EQ(g_PortKeyTables[2][8], 0x0C);
  EXPECT_EQ(g_PortKeyTables[2][9], 0x05);
  EXPECT_EQ(g_PortKeyTables[2][63 + 5], 0x84);
}

TEST(InitMemoryImage, SpeedDialPoolAndIndexesStartEmpty) {
  InitOverDirtyImage();
  for (unsigned e = 0; e < 600; ++e) {
    const SpeedDialEntry& entry = SpeedDialPool()[e];
    ASSERT_EQ(entry.group, 1) << e;
    // The first 67 bytes exclude the group, which is 1 in an empty system entry. In the book
    // entries below the group is 0 too, so all 68 bytes are compared with zero.
    ASSERT_EQ(BytesOf(&entry, 67), std::vector<std::uint8_t>(67, 0)) << e;
  }
  // At the starting size the 64 books of 20 entries follow the 600 system entries, so the loop
  // ends at entry 1879.
  for (unsigned e = 600; e < 600 + 64 * 20; ++e) {
    ASSERT_EQ(BytesOf(&SpeedDialPool()[e], 68), std::vector<std::uint8_t>(68, 0)) << e;
  }
  EXPECT_EQ(BytesOf(g_Image.nameListLinks, sizeof g_Image.nameListLinks),
            std::vector<std::uint8_t>(sizeof g_Image.nameListLinks, 0));
  EXPECT_EQ(BytesOf(g_DialNumberIndex, sizeof g_DialNumberIndex),
            std::vector<std::uint8_t>(sizeof g_DialNumberIndex, 0));
  EXPECT_EQ(BytesOf(g_GroupFirstEntries, sizeof g_GroupFirstEntries),
            std::vector<std::uint8_t>(sizeof g_GroupFirstEntries, 0));
  EXPECT_EQ(BytesOf(g_PortNameListLinks, sizeof g_PortNameListLinks),
            std::vector<std::uint8_t>(sizeof g_PortNameListLinks, 0));
  EXPECT_EQ(BytesOf(g_PortNameListHeads, 20), std::vector<std::uint8_t>(20, 0));
  EXPECT_EQ(BytesOf(g_PortLetterGroupHeads, 20), std::vector<std::uint8_t>(20, 0));
}

TEST(InitMemoryImage, TheSessionsWorkAtOnce) {
  InitOverDirtyImage();
  // A complete read command must be answered right after start-up, without further preparation of
  // the session.
  Type("*002#");
  EXPECT_EQ(Line(), "002=1c");
}

TEST(InitMemoryImage, AgainGivesTheSameImage) {
  ResetMemoryImage();
  InitMemoryImage();
  // Start-up must not depend on what it finds: a second run over its own result and a run over the
  // filler both have to give this same snapshot.
  std::vector<std::uint8_t> once = engine_test::Snapshot();
  InitMemoryImage();
  EXPECT_EQ(engine_test::ChangesSince(once), std::vector<std::string>{});
  InitOverDirtyImage();
  EXPECT_EQ(engine_test::ChangesSince(once), std::vector<std::string>{});
}

TEST(ClearPortNameLists, EmptiesTheThreeAreasOnly) {
  ResetMemoryImage();
  // Four different fill values are used, and the fourth area is one the function must leave alone,
  // so clearing too much shows up as well as clearing too little.
  std::memset(g_PortNameListLinks, 0x11, sizeof g_PortNameListLinks);
  std::memset(g_PortNameListHeads, 0x22, sizeof g_PortNameListHeads);
  std::memset(g_PortLetterGroupHeads, 0x33, sizeof g_PortLetterGroupHeads);
  std::memset(g_PortNumberListLinks, 0x44, sizeof g_PortNumberListLinks);
  ClearPortNameLists();
  EXPECT_EQ(BytesOf(g_PortNameListLinks, 520), std::vector<std::uint8_t>(520, 0));
  EXPECT_EQ(BytesOf(g_PortNameListHeads, 20), std::vector<std::uint8_t>(20, 0));
  EXPECT_EQ(BytesOf(g_PortLetterGroupHeads, 20), std::vector<std::uint8_t>(20, 0));
  EXPECT_EQ(BytesOf(g_PortNumberListLinks, 259), std::vector<std::uint8_t>(259, 0x44));
}

}  // namespace

/*
 * Builds, at compile time, the tables that say where each block of the memory image starts and how
 * long it is, then serves lookups and clearing from them. The entry tables are written in index
 * order, and Lay turns them into address and size pairs. Static assertions then pin the entry
 * counts and byte totals, and g_ImageBlockDirectory points at the finished arrays. An entry's
 * position is its block index, so inserting or moving one renumbers the entries after it. The
 * tables are constant, but the bytes they point at are writable.
 */
#include "engine/image_directory.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstring>

#include "engine/image.h"

namespace {

// An entry as written below: a named area, a block of its own list's
// unnamed storage, or a repeat of the entry that follows.
enum class EntryKind { Named, Unnamed, RepeatsNext };

// One line of a list before its final address is known. Lay looks at kind first: an unnamed entry
// has only a size here, and a repeat has neither address nor size until it is copied from its
// successor.
struct EntryLayout {
  EntryKind kind;
  std::uint8_t* area;  // named entries only
  std::uint32_t size;
};

// The constraint makes an area with any other element type fail to compile. A cast to a byte
// pointer would be no way out, since reinterpret_cast is not allowed in a constant expression.
template <typename T>
  requires std::same_as<T, std::uint8_t>
constexpr std::uint8_t* FirstByte(T& byte) {
  return &byte;
}

// Removes one array dimension per call until a single byte is left, so a two-dimensional area goes
// from the table to row 0 and then to byte 0 of that row.
template <typename T, std::size_t N>
constexpr std::uint8_t* FirstByte(T (&array)[N]) {
  return FirstByte(array[0]);
}

// The leading `size` bytes of an area; it must be at least that large.
template <typename Area>
consteval EntryLayout Named(Area& area, std::uint32_t size) {
  // Because the function is consteval, reaching a throw here or in Lay stops the build and nothing
  // is thrown at run time. A size below the area's is accepted, and the block then covers only the
  // leading bytes.
  if (size > sizeof(Area)) throw "directory entry larger than its area";
  return {EntryKind::Named, FirstByte(area), size};
}

consteval EntryLayout Unnamed(std::uint32_t size) { return {EntryKind::Unnamed, nullptr, size}; }

// Must be followed by another entry in its table, since that is where its address and size come
// from.
consteval EntryLayout Repeat() { return {EntryKind::RepeatsNext, nullptr, 0}; }

// Places the unnamed entries back to back in `storage`, which they must fill.
template <std::size_t N, std::size_t S>
consteval std::array<ImageBlock, N> Lay(const EntryLayout (&entries)[N], std::uint8_t (&storage)[S]) {
  std::array<ImageBlock, N> blocks{};
  // Offset of the next free byte in storage. In the system list entry 5 gets offset 0 with 3
  // bytes, entry 7 offset 3 with 180 bytes, and entry 8 offset 183. Changing one unnamed size
  // therefore moves the unnamed blocks after it.
  std::size_t used = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (entries[i].kind == EntryKind::RepeatsNext) continue;
    if (entries[i].kind == EntryKind::Named) {
      blocks[i] = {entries[i].area, entries[i].size};
    } else {
      if (used + entries[i].size > S) throw "unnamed blocks overrun their storage";
      blocks[i] = {storage + used, entries[i].size};
      used += entries[i].size;
    }
  }
  // An exact fill is required, so the size of the storage array and the unnamed sizes in the table
  // have to be changed together.
  if (used != S) throw "unnamed blocks do not fill their storage";
  // Runs backwards so that each repeat copies a successor that is already filled in, even when
  // several repeats stand in a row. The condition decrements i before the body, so the first index
  // visited is N - 2; a repeat in the last place would keep a null address and size 0.
  for (std::size_t i = N - 1; i-- > 0;) {
    if (entries[i].kind == EntryKind::RepeatsNext) blocks[i] = blocks[i + 1];
  }
  return blocks;
}

// A repeated entry counts again, so a total can exceed the number of distinct bytes the list
// covers.
template <std::size_t N>
consteval std::uint32_t TotalBytes(const std::array<ImageBlock, N>& blocks) {
  std::uint32_t total = 0;
  for (const ImageBlock& block : blocks) total += block.size;
  return total;
}

// chosen: blocks whose size nothing gives share what is left of their
// list's total evenly, the last one taking the remainder.

// clang-format off
constexpr EntryLayout kSystemEntries[] = {
    /*   0 */ Named(g_Image.systemDataSignature, 4),
    /*   1 */ Named(g_Image.portSettings, 6144),
    /*   2 */ Named(g_Image.lineRecords20, 320),
    /*   3 */ Named(g_Image.systemOptions, 48),
    /*   4 */ Named(g_Image.portPairEntries, 8),
    /*   5 */ Unnamed(3),  // byte 2 used
    /*   6 */ Named(g_Image.memberGroupBlock, 168),
    /*   7 */ Unnamed(180),
    /*   8 */ Unnamed(32),  // four rows of 8
    /*   9 */ Named(g_Image.oneHotRows, 40),
    /*  10 */ Unnamed(120),  // ten rows of 12
    /*  11 */ Named(g_Image.fiveItemTexts, 60),
    /*  12 */ Named(g_Image.tenDigitNumbers, 256),
    /*  13 */ Named(g_Image.numberTable142, 512),
    /*  14 */ Named(g_Image.numberingPlanLengths, 12),
    /*  15 */ Named(g_Image.featureCodes, 56),
    /*  16 */ Named(g_Image.featureNumbers, 200),
    /*  17 */ Named(g_Image.portDialNumbers, 1024),
    /*  18 */ Named(g_Image.digitOptionBytes, 16),
    /*  19 */ Unnamed(180),
    /*  20 */ Named(g_Image.systemValues, 36),
    /*  21 */ Unnamed(180),
    /*  22 */ Unnamed(180),
    /*  23 */ Unnamed(180),
    /*  24 */ Unnamed(180),
    /*  25 */ Unnamed(180),
    /*  26 */ Unnamed(128),  // 32 rows of 4
    /*  27 */ Named(g_Image.codedEntryTables, 1536),
    /*  28 */ Named(g_Image.pairValuesA, 240),
    /*  29 */ Named(g_Image.pairValuesB, 240),
    /*  30 */ Unnamed(180),
    /*  31 */ Unnamed(180),
    /*  32 */ Unnamed(180),
    /*  33 */ Unnamed(180),
    /*  34 */ Unnamed(180),
    /*  35 */ Unnamed(180),
    /*  36 */ Unnamed(180),
    /*  37 */ Named(g_Image.itemCodeRows, 288),
    /*  38 */ Named(g_Image.groupSlotItems, 768),
    /*  39 */ Named(g_Image.bankRows24, 408),
    /*  40 */ Named(g_Image.optionBytes32, 56),
    /*  41 */ Named(g_Image.bankRecords20, 320),
    /*  42 */ Unnamed(180),
    /*  43 */ Unnamed(180),
    /*  44 */ Unnamed(16),
    /*  45 */ Unnamed(180),
    /*  46 */ Unnamed(180),
    /*  47 */ Unnamed(180),
    /*  48 */ Unnamed(180),
    /*  49 */ Unnamed(180),
    /*  50 */ Unnamed(180),
    /*  51 */ Unnamed(180),
    /*  52 */ Named(g_Image.portRows12, 1536),
    /*  53 */ Named(g_Image.lineRecords16, 256),
    /*  54 */ Named(g_Image.itemRecords, 576),
    /*  55 */ Named(g_Image.optionBytes40, 24),
    /*  56 */ Named(g_Image.uniquePortList8, 8),
    /*  57 */ Named(g_Image.entryRows64, 1280),
    /*  58 */ Named(g_Image.numberOptionBytes, 4),
    /*  59 */ Named(g_Image.textRows8, 128),
    /*  60 */ Named(g_Image.itemPortRows, 48),
    /*  61 */ Named(g_Image.fiveItemRows, 20),
    /*  62 */ Unnamed(22),  // bytes 10-21 used
    /*  63 */ Named(g_Image.optionBytes58, 201),
    /*  64 */ Unnamed(16),  // two rows of 8
    /*  65 */ Unnamed(180),
    /*  66 */ Unnamed(180),
    /*  67 */ Unnamed(180),
    /*  68 */ Named(g_Image.groupSlotMembers, 256),
    /*  69 */ Named(g_Image.portRows24, 3072),
    /*  70 */ Unnamed(180),
    /*  71 */ Named(g_Image.itemMaskWords, 4),
    /*  72 */ Unnamed(180),
    /*  73 */ Unnamed(180),
    /*  74 */ Unnamed(180),
    /*  75 */ Unnamed(180),
    /*  76 */ Unnamed(180),
    /*  77 */ Unnamed(180),
    /*  78 */ Named(g_Image.hexValueBlock, 12),
    /*  79 */ Unnamed(180),
    /*  80 */ Named(g_Image.extraOptionBytes, 438),
    /*  81 */ Unnamed(180),
    /*  82 */ Named(g_Image.lineRows4, 48),
    /*  83 */ Named(g_Image.portRows120, 15360),
    /*  84 */ Named(g_Image.itemRows4, 192),
    /*  85 */ Named(g_Image.itemQuadRecords, 64),
    /*  86 */ Named(g_Image.fiveDigitNumbers, 128),
    /*  87 */ Unnamed(58),  // 6-byte entries 1..9 from byte 4
    /*  88 */ Unnamed(180),
    /*  89 */ Unnamed(180),
    /*  90 */ Unnamed(180),
    /*  91 */ Named(g_Image.quadValueRows, 16),
    /*  92 */ Unnamed(16),  // four rows of 4
    /*  93 */ Named(g_Image.sixteenDigitNumbers, 160),
    /*  94 */ Unnamed(180),
    /*  95 */ Unnamed(180),
    /*  96 */ Unnamed(180),
    /*  97 */ Named(g_Image.numberPortEntries, 112),
    /*  98 */ Unnamed(180),
    /*  99 */ Named(g_Image.numberCode164, 4),
    /* 100 */ Unnamed(180),
    /* 101 */ Unnamed(180),
    /* 102 */ Unnamed(180),
    /* 103 */ Unnamed(180),
    /* 104 */ Unnamed(180),
    /* 105 */ Named(g_Image.keyLayoutRequest, 1),
    /* 106 */ Unnamed(180),
    /* 107 */ Unnamed(180),
    /* 108 */ Named(g_Image.circuitRows, 512),
    /* 109 */ Named(g_Image.secondPortRows, 1024),
    /* 110 */ Unnamed(180),
    /* 111 */ Unnamed(180),
    /* 112 */ Unnamed(180),
    /* 113 */ Unnamed(180),
    /* 114 */ Named(g_Image.valueOrNumber034, 36),
    /* 115 */ Unnamed(180),
    /* 116 */ Unnamed(180),
    /* 117 */ Unnamed(198),
    /* 118 */ Named(g_Image.choiceByte186, 1),
};

// The entries of no given size share 28,681 bytes among 17 blocks: 1,687 each with 2 left over, so
// entry 38 has 1,689. Entry 0 repeats entry 1, which puts 2,048 bytes into the total twice.
constexpr EntryLayout kSecondEntries[] = {
    /*   0 */ Repeat(),
    /*   1 */ Unnamed(2048),
    /*   2 */ Named(g_Image.lineRows12, 192),
    /*   3 */ Unnamed(42),  // bytes 0-1, then 20 date entries of 2 bytes
    /*   4 */ Unnamed(1687),
    /*   5 */ Unnamed(1687),
    /*   6 */ Named(g_Image.updateNoticeBytes, 16),
    /*   7 */ Unnamed(1687),
    /*   8 */ Named(g_Image.portRows4A, 512),
    /*   9 */ Unnamed(20),  // five rows of 4
    /*  10 */ Named(g_Image.portBitmap, 28),
    /*  11 */ Named(g_Image.extendedSettings, 96),
    /*  12 */ Unnamed(1687),
    /*  13 */ Named(g_Image.miscOptionBytesC, 4),
    /*  14 */ Unnamed(1687),
    /*  15 */ Unnamed(1687),
    /*  16 */ Named(g_Image.portPhoneBookFlags, 512),
    /*  17 */ Unnamed(1687),
    /*  18 */ Unnamed(1687),
    /*  19 */ Named(g_Image.lineRows4B, 64),
    /*  20 */ Named(g_Image.miscOptionBytesB, 8),
    /*  21 */ Named(g_Image.portRows4B, 512),
    /*  22 */ Named(g_Image.lineBitmap12, 8),
    /*  23 */ Named(g_Image.speedDialWordArea, 2000),
    /*  24 */ Unnamed(1687),
    /*  25 */ Unnamed(1687),
    /*  26 */ Unnamed(1687),
    /*  27 */ Unnamed(1687),
    /*  28 */ Named(g_Image.followUpFlags, 4),
    /*  29 */ Named(g_Image.nibbles314, 4),
    /*  30 */ Named(g_Image.portDigitKeys, 8192),
    /*  31 */ Named(g_Image.bankRecords84, 1008),
    /*  32 */ Unnamed(600),  // 50 rows of 12
    /*  33 */ Unnamed(1687),
    /*  34 */ Named(g_Image.portNames, 2560),
    /*  35 */ Unnamed(1687),
    /*  36 */ Unnamed(1687),
    /*  37 */ Unnamed(1687),
    /*  38 */ Unnamed(1689),
    /*  39 */ Named(g_Image.systemInfoBlock, 4624),
};

// Here five blocks share 8,789 bytes: 1,757 each with 4 left over, so entry 17 has 1,761.
constexpr EntryLayout kDirectoryEntries[] = {
    /*   0 */ Repeat(),
    /*   1 */ Named(g_Image.directorySignature, 4),
    /*   2 */ Named(g_Image.speedDialMemorySize, 1),
    /*   3 */ Unnamed(1757),
    /*   4 */ Named(g_Image.nameListLinks, 8008),
    /*   5 */ Named(g_Image.nameBucketHeads, 40),
    /*   6 */ Named(g_Image.portNameListLinks, 520),
    /*   7 */ Named(g_Image.portNameListHeads, 20),
    /*   8 */ Named(g_Image.portLetterGroupHeads, 20),
    /*   9 */ Named(g_Image.speedDialAuxArea, 1280),
    /*  10 */ Named(g_Image.portKeyPages, 16384),
    /*  11 */ Named(g_Image.systemSpeedDial, 133480),
    /*  12 */ Named(g_Image.groupBucketHeads, 320),
    /*  13 */ Named(g_Image.dialNumberIndex, 2002),
    /*  14 */ Unnamed(1757),
    /*  15 */ Unnamed(1757),
    /*  16 */ Unnamed(1757),
    /*  17 */ Unnamed(1761),
    /*  18 */ Named(g_Image.portKeyTables, 20480),
    /*  19 */ Named(g_Image.groupFirstEntries, 16),
};

constexpr EntryLayout kCardTypeEntries[] = {
    /*   0 */ Repeat(),
    /*   1 */ Named(g_Image.slotCardTypes, 27),
};
// clang-format on

constexpr auto kSystemBlocks = Lay(kSystemEntries, g_Image.unnamedSystemBlocks);
constexpr auto kSecondBlocks = Lay(kSecondEntries, g_Image.unnamedSecondBlocks);
constexpr auto kDirectoryBlocks = Lay(kDirectoryEntries, g_Image.unnamedDirectoryBlocks);
// Lay needs a storage array to fill, and this list has no unnamed entries; C++ has no arrays of
// length 0 to pass instead. Both blocks are set by hand from entry 1, so a line added to
// kCardTypeEntries has no effect until this is extended too.
constexpr auto kCardTypeBlocks = [] {
  std::array<ImageBlock, 2> blocks{};
  blocks[0] = blocks[1] = {kCardTypeEntries[1].area, kCardTypeEntries[1].size};
  return blocks;
}();

// These catch what Lay cannot, such as a named size that is wrong but still fits its area, or a
// dropped named entry that would shift the later indexes. Two size errors that cancel out still
// pass.
static_assert(kSystemBlocks.size() == 119 && TotalBytes(kSystemBlocks) == 48790);
static_assert(kSecondBlocks.size() == 40 && TotalBytes(kSecondBlocks) == 53783);
static_assert(kDirectoryBlocks.size() == 20 && TotalBytes(kDirectoryBlocks) == 191368);
static_assert(TotalBytes(kCardTypeBlocks) == 54);

}  // namespace

// The order matters: ClearDataClassBlocks uses the data class directly as the list number. The
// initialisers are constant expressions, so the table is ready before any dynamic initialiser
// runs.
const ImageBlockList g_ImageBlockDirectory[kImageBlockLists] = {
    {kSystemBlocks.data(), kSystemBlocks.size()},
    {kSecondBlocks.data(), kSecondBlocks.size()},
    {kDirectoryBlocks.data(), kDirectoryBlocks.size()},
    {kCardTypeBlocks.data(), kCardTypeBlocks.size()},
};

std::uint8_t* ImageBlockAt(unsigned list, unsigned index) {
  // The list test must stay first, because the second test reads the directory at that position.
  // In list 0, index 118 is the last that gives an address and 119 gives nullptr.
  if (list >= kImageBlockLists || index >= g_ImageBlockDirectory[list].count) return nullptr;
  return g_ImageBlockDirectory[list].entries[index].data;
}

void ClearDataClassBlocks(unsigned dataClass) {
  // The limit is 2 and not the last list, so class 3 leaves the card types as they are.
  if (dataClass > 2) return;
  const ImageBlockList& list = g_ImageBlockDirectory[dataClass];
  // Bytes of an area beyond its entry's size are not touched. Class 2 includes
  // speedDialMemorySize, so a caller that still needs that size must read it before clearing.
  for (std::uint32_t i = 0; i < list.count; ++i) {
    std::memset(list.entries[i].data, 0, list.entries[i].size);
  }
}

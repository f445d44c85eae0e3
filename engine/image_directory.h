#pragma once
// The block directory of the memory image: its system-data blocks in four
// lists, each entry the start of an area (or of its leading part) and the
// entry's size in bytes. Entry 0 of lists 1, 2 and 3 repeats entry 1.
//
// LIST  DATA CLASS                                   ENTRIES    BYTES
//    0  0: the system settings                           119   48,790
//    1  1: the second block of settings                   40   53,783
//    2  2: directory data (speed dial, indexes, keys)     20  191,368
//    3  card types                                          2       54

#include <cstdint>

struct ImageBlock {
  std::uint8_t* data;
  std::uint32_t size;
};

struct ImageBlockList {
  const ImageBlock* entries;
  std::uint32_t count;
};

inline constexpr unsigned kImageBlockLists = 4;
extern const ImageBlockList g_ImageBlockDirectory[kImageBlockLists];

// The start of entry `index` of `list`; nullptr past the directory.
std::uint8_t* ImageBlockAt(unsigned list, unsigned index);

// Zeroes every block of list 0, 1 or 2 (data class 0, 1 or 2), entry by
// entry; any other class does nothing.
void ClearDataClassBlocks(unsigned dataClass);

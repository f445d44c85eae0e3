#pragma once
// The speed-dial pool: the system speed-dial list and the per-port phone books
// share one area of 1,880 entries, split by the speed-dial memory size. The
// area is the image's byte array g_SystemSpeedDial; SpeedDialPool() reaches
// it as entries.
//
// SpeedDialEntry: 71 bytes, the same for system and phone-book entries.
//
// OFFSET SIZE DESCRIPTION
//      0   12 dial number: up to 24 DialDigitCode, first digit in the low
//             nibble; code 0 ends the number
//     12   13 zero (every store clears them)
//     25   21 kana name: up to 20 half-width characters and a NUL
//     46   21 name: up to 20 bytes of Shift-JIS and a NUL
//     67    1 group 0-7 of a system entry (0 = none); 0 in phone-book entries
//     68    3 spare, never written
//
// Pool layout by the size code (bits 1-0 of g_SpeedDialMemorySize):
//
// CODE  SYSTEM SLOTS  IN USE   BOOKS FROM  BOOKS x ENTRIES  BOOK ENTRY NUMBERS
//    1       600      000-599     600          64 x 20          980-999
//    2      1000      000-989    1000          64 x 10          990-999
//    0        80       00-79       80          64 x 20          none
// Code 3 is laid out as code 1 and does nothing in the clears.
//
// Only extension positions 101-128 have a book: book p - 101 for 101-116 and
// p - 97 for 117-128 (books 16-19 and 32-63 stay empty).

#include <cstddef>
#include <cstdint>

#include "engine/image.h"

struct SpeedDialEntry {
  std::uint8_t number[12];  // 0
  std::uint8_t zero[13];    // 12
  char kana[21];            // 25
  char name[21];            // 46
  std::uint8_t group;       // 67
  std::uint8_t spare[3];    // 68
};
static_assert(sizeof(SpeedDialEntry) == 71);
static_assert(offsetof(SpeedDialEntry, zero) == 12);
static_assert(offsetof(SpeedDialEntry, kana) == 25);
static_assert(offsetof(SpeedDialEntry, name) == 46);
static_assert(offsetof(SpeedDialEntry, group) == 67);

// Bytes 0-67: what an emptied entry has zeroed and what a stored entry
// carries (number, zero bytes, both names, group).
inline constexpr std::size_t kSpeedDialEntryDataBytes = 68;
inline constexpr unsigned kSpeedDialNameBytes = 20;
inline constexpr unsigned kSpeedDialPoolEntries = 1880;
static_assert(alignof(SpeedDialEntry) == 1);
static_assert(sizeof(SpeedDialEntry) * kSpeedDialPoolEntries == sizeof g_SystemSpeedDial);
inline constexpr unsigned kPhoneBookCount = 64;
// The last entry number of every phone book.
inline constexpr unsigned kLastPhoneBookEntry = 999;

// g_SystemSpeedDial as its entries.
inline SpeedDialEntry* SpeedDialPool() {
  return reinterpret_cast<SpeedDialEntry*>(g_SystemSpeedDial);
}

struct SpeedDialLayout {
  unsigned systemSlots;      // system entries of the layout (80, 600, 1000)
  unsigned systemEntries;    // entry numbers that the stores accept
  unsigned bookStart;        // pool entry of book 0
  unsigned bookLength;       // entries per book
  unsigned firstBookEntry;   // phone-book entry number of a book's first entry
};

// The layout of a size code (3 as 1).
const SpeedDialLayout& SpeedDialLayoutOf(std::uint8_t code);
// The current size code, bits 1-0 of g_SpeedDialMemorySize.
std::uint8_t SpeedDialSizeCode();

// Book of an extension position 101-128, else -1.
int PhoneBookOfPosition(int position);
// Pool index of phone-book entry k of position p in the layout of the size
// code, or -1 when that layout holds no such entry (code 0 holds none).
int PhoneBookPoolIndex(std::uint8_t code, int position, int k);

// A dial number is empty when its first code is 0.
inline bool DialNumberIsEmpty(const std::uint8_t* number) { return (number[0] & 0x0F) == 0; }

// True when two stored numbers (first digit low) have the same digits up to
// their end code: the packed form of comparing their unpacked texts.
inline bool SameDialNumber(const std::uint8_t* a, const std::uint8_t* b) {
  for (unsigned i = 0; i < 12; ++i) {
    const unsigned x = a[i];
    const unsigned y = b[i];
    if ((x & 0x0F) != (y & 0x0F)) return false;
    if ((x & 0x0F) == 0) return true;
    if ((x >> 4) != (y >> 4)) return false;
    if ((x >> 4) == 0) return true;
  }
  return true;
}

// Empties the system entries of the size code (code 1: 0-599, code 2: 0-999,
// others none), gives each the group 1, and whatever the code zeroes the
// name-order lists, g_DialNumberIndex and g_SpeedDialWordArea.
void ClearSystemSpeedDial(std::uint8_t code);
// Empties the books of the size code's layout (code 3: none).
void ClearPortPhoneBooks(std::uint8_t code);
// Zeroes g_SpeedDialAuxArea and bytes 0-4 of g_UpdateNoticeBytes.
void ClearSpeedDialAux();
// Clears every three-digit speed-dial reference (first byte 0xF_) of the 144
// rows of g_PortGroupRows (bytes 4-5, 6-7) and g_PortSpeedDialRefs (0-1, 2-3)
// and flags each changed row's block.
void DropHighEntryReferences();

// Stores the code into bits 1-0 of g_SpeedDialMemorySize and nothing else:
// the other bits, the pool and its indexes stay as they are.
void StoreSpeedDialMemorySize(std::uint8_t code);

// The shell's way the memory size changes, over a pool that holds no data of
// the old layout (nothing was loaded, or both of its lists were cleared):
// stores the code as StoreSpeedDialMemorySize does and gives the entries whose
// role changes the empty state of the new layout, as the keypad's change does:
// growing, the system entries it adds get group 1; shrinking, every entry of
// the new layout's books gets group 0. Names, numbers and indexes stay.
void ResizeEmptySpeedDialPool(std::uint8_t code);

// The keypad's way the memory size changes (*120): stores the code as
// StoreSpeedDialMemorySize does and rearranges the pool for it. Nothing else
// happens when the code is already set. Otherwise the old books
// are emptied, the auxiliary areas cleared and the three-digit references
// dropped (except from code 1 to 2); shrinking empties the system list and its
// indexes, growing keeps the system entries and their indexes and adds empty
// entries of group 1. The *120 handler reads the size back itself.
void ChangeSpeedDialMemorySize(std::uint8_t code);

/*
 * Divides one pool of entries between a system list and phone books, and converts it from one
 * division to another. A two-bit size code picks a row of the layout table, which gives the bounds
 * for finding and regrouping entries. Both resizing functions read the old code before storing the
 * new one, since the later steps compare the two. The full change empties the old layout's books
 * before it sets group bytes for the new layout.
 */
#include "engine/speed_dial.h"

#include <cstring>

#include "engine/dial_number_index.h"
#include "engine/dispatch.h"
#include "engine/image.h"

namespace {

// Code 1 fills the pool exactly: 600 + 64 x 20 = 1880. Code 2 accepts 990 of its 1000 system
// slots, because entry numbers 990-999 belong to its books.
constexpr SpeedDialLayout kLayouts[4] = {
    {80, 0, 80, 20, 0},          // code 0: no entry is accepted
    {600, 600, 600, 20, 980},    // code 1
    {1000, 990, 1000, 10, 990},  // code 2
    {600, 600, 600, 20, 980},    // code 3, as code 1
};

// The group byte lies inside the zeroed bytes, so it has to be written after the memset.
void EmptyEntries(unsigned first, unsigned count, std::uint8_t group) {
  for (unsigned i = first; i < first + count; ++i) {
    std::memset(&SpeedDialPool()[i], 0, kSpeedDialEntryDataBytes);
    SpeedDialPool()[i].group = group;
  }
}

// The group bytes of a change from the old to the new code: the system
// entries that growing adds get group 1, the books of a shrunk layout group 0.
void SetChangedRoleGroups(std::uint8_t oldCode, std::uint8_t newCode) {
  const SpeedDialLayout& oldLayout = SpeedDialLayoutOf(oldCode);
  const SpeedDialLayout& newLayout = SpeedDialLayoutOf(newCode);
  if (newCode < oldCode) {
    // From code 2 to 1 this covers entries 600-1879, which include the former system slots
    // 600-999.
    for (unsigned i = 0; i < kPhoneBookCount * newLayout.bookLength; ++i) {
      SpeedDialPool()[newLayout.bookStart + i].group = 0;
    }
  } else {
    for (unsigned i = oldLayout.systemSlots; i < newLayout.systemSlots; ++i) SpeedDialPool()[i].group = 1;
  }
}

void DropReference(unsigned row, std::uint8_t* reference) {
  if ((reference[0] >> 4) == 0xF) {
    reference[0] = 0;
    reference[1] = 0;
    MarkChangedBlock(row);
  }
}

}  // namespace

// The mask keeps the index within the four rows for any byte.
const SpeedDialLayout& SpeedDialLayoutOf(std::uint8_t code) { return kLayouts[code & 3]; }

std::uint8_t SpeedDialSizeCode() { return g_SpeedDialMemorySize & 3; }

int PhoneBookOfPosition(int position) {
  if (position >= 101 && position <= 116) return position - 101;
  if (position >= 117 && position <= 128) return position - 97;
  return -1;
}

int PhoneBookPoolIndex(std::uint8_t code, int position, int k) {
  const SpeedDialLayout& layout = SpeedDialLayoutOf(code);
  const int book = PhoneBookOfPosition(position);
  if (layout.systemEntries == 0 || book < 0) return -1;
  if (k < static_cast<int>(layout.firstBookEntry) || k > static_cast<int>(kLastPhoneBookEntry)) {
    return -1;
  }
  // Code 2, position 117, entry 995: book 20 gives 1000 + 20 x 10 + 995 - 990 = 1205.
  return static_cast<int>(layout.bookStart + book * layout.bookLength) + k -
         static_cast<int>(layout.firstBookEntry);
}

void ClearSystemSpeedDial(std::uint8_t code) {
  if (code == 1) EmptyEntries(0, 600, 1);
  if (code == 2) EmptyEntries(0, 1000, 1);
  std::memset(g_Image.nameListLinks, 0, sizeof g_Image.nameListLinks);
  std::memset(g_NameBucketHeads, 0, sizeof g_NameBucketHeads);
  std::memset(g_GroupBucketHeads, 0, sizeof g_GroupBucketHeads);
  std::memset(g_GroupFirstEntries, 0, sizeof g_GroupFirstEntries);
  std::memset(g_DialNumberIndex, 0, sizeof g_DialNumberIndex);
  std::memset(g_SpeedDialWordArea, 0, sizeof g_SpeedDialWordArea);
}

void ClearPortPhoneBooks(std::uint8_t code) {
  // chosen: code 0 empties its own layout's books too, so that a change away
  // from it leaves no stale entries; code 3 clears nothing.
  if (code == 3) return;
  const SpeedDialLayout& layout = SpeedDialLayoutOf(code);
  std::memset(&SpeedDialPool()[layout.bookStart], 0,
              sizeof(SpeedDialEntry) * kPhoneBookCount * layout.bookLength);
}

void ClearSpeedDialAux() {
  std::memset(g_SpeedDialAuxArea, 0, sizeof g_SpeedDialAuxArea);
  std::memset(g_UpdateNoticeBytes, 0, 5);
}

void DropHighEntryReferences() {
  for (unsigned row = 1; row <= 144; ++row) {
    DropReference(row, &g_PortGroupRows[row - 1][4]);
    DropReference(row, &g_PortGroupRows[row - 1][6]);
    DropReference(row, &g_PortSpeedDialRefs[row - 1][0]);
    DropReference(row, &g_PortSpeedDialRefs[row - 1][2]);
  }
}

void StoreSpeedDialMemorySize(std::uint8_t code) {
  // Only the low two bits change: 0xA5 with code 2 becomes 0xA6.
  g_SpeedDialMemorySize = static_cast<std::uint8_t>((g_SpeedDialMemorySize & ~3) | (code & 3));
}

void ResizeEmptySpeedDialPool(std::uint8_t code) {
  const std::uint8_t oldCode = SpeedDialSizeCode();
  StoreSpeedDialMemorySize(code);
  SetChangedRoleGroups(oldCode, code & 3);
}

void ChangeSpeedDialMemorySize(std::uint8_t code) {
  const std::uint8_t oldCode = SpeedDialSizeCode();
  const std::uint8_t newCode = code & 3;
  StoreSpeedDialMemorySize(newCode);
  if (newCode == oldCode) return;

  // This needs the old code: from 1 to 2, system slots 600-999 are taken from the old books and
  // must be empty first.
  ClearPortPhoneBooks(oldCode);
  ClearSpeedDialAux();
  if (!(oldCode == 1 && newCode == 2)) DropHighEntryReferences();

  // Shrinking from code 2 empties all 1000 old slots and gives them group 1, so the group step has
  // to follow to reset those that become book entries.
  if (newCode < oldCode) ClearSystemSpeedDial(oldCode);
  SetChangedRoleGroups(oldCode, newCode);
  const SpeedDialLayout& oldLayout = SpeedDialLayoutOf(oldCode);
  const SpeedDialLayout& newLayout = SpeedDialLayoutOf(newCode);
  // A higher code alone is not enough: from 1 to 3 the system slots stay at 600 and nothing
  // shifts.
  if (newCode > oldCode && newLayout.systemSlots > oldLayout.systemSlots) {
    ShiftWordTableUp(newLayout.systemSlots, oldLayout.systemSlots);
  }
}

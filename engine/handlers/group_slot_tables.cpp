// Group slot tables: 655 and 731 (member lists A and B), 362 (items with
// their group masks), 653 (second items) and 652 (values). Every number has
// the group (01-07) at line position 4, the member or slot at 7 and the value
// at 10; "00" as member or slot means the whole group and takes only "00".

#include "engine/handlers/group_slot_tables.h"

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"

namespace {

// chosen: the three pairs take the slots 41, 42 and 104 in the order they
// are listed (member lists, items, values); 362 has kind 0.
constexpr std::uint8_t kMemberSlot = 41;
constexpr std::uint8_t kItemSlot = 42;
constexpr std::uint8_t kValueSlot = 104;

// Group, member or slot / value: two digits each.
constexpr ProgramNumberRecord GroupSlot(std::uint8_t slot, std::uint8_t kind = 0) {
  return PlainRecord(slot, {Digits(2), Digits(2)}, {Digits(2)}, kind);
}

constexpr ProgramNumberEntry kRecords[] = {
    {"655", GroupSlot(kMemberSlot, 1)},
    {"731", GroupSlot(kMemberSlot, 2)},
    {"362", GroupSlot(kItemSlot)},
    {"653", GroupSlot(kValueSlot, 1)},
    {"652", GroupSlot(kValueSlot, 2)},
};

constexpr SlotBinding kSlots[] = {
    /* 041 */ {kMemberSlot, WriteGroupSlotMember, ReadGroupSlotMember},
    /* 042 */ {kItemSlot, WriteGroupSlotItem, ReadGroupSlotItem},
    /* 104 */ {kValueSlot, WriteGroupSlotValue, ReadGroupSlotValue},
};

constexpr unsigned kSlotsPerGroup = 30;
constexpr unsigned kMembersPerList = 8;

// Member list A (kind 1) or B (kind 2) of group g; nullptr for another kind.
std::uint8_t* MemberList(std::uint8_t kind, unsigned g) {
  if (kind == 1) return g_GroupSlotMembers[g];
  if (kind == 2) return g_GroupSlotMembersB[g];
  return nullptr;
}

// The 30 slots of group g in g_GroupSlotItemsB (kind 1) or g_GroupSlotValues
// (kind 2); nullptr for another kind.
std::uint8_t* ValueRow(std::uint8_t kind, unsigned g) {
  if (kind == 1) return g_GroupSlotItemsB[g];
  if (kind == 2) return g_GroupSlotValues[g];
  return nullptr;
}

// Item i's mask word, at the start of its six-byte row.
constexpr unsigned kMaskRowBytes = 6;
std::uint8_t* MaskWord(unsigned item) { return &g_ItemGroupMasks[kMaskRowBytes * (item - 1)]; }

// Bit g of item i's mask word; the setters answer whether it reads back.
bool MaskBit(unsigned item, unsigned g) { return (GetWordValue(MaskWord(item)) >> g & 1) != 0; }
bool SetMaskBit(unsigned item, unsigned g) {
  std::uint8_t* word = MaskWord(item);
  SetWordValue(static_cast<std::uint16_t>(GetWordValue(word) | 1u << g), word);
  return MaskBit(item, g);
}
bool ClearMaskBit(unsigned item, unsigned g) {
  std::uint8_t* word = MaskWord(item);
  SetWordValue(static_cast<std::uint16_t>(GetWordValue(word) & ~(1u << g)), word);
  return !MaskBit(item, g);
}

// Every entry of group g's two member lists that holds slot s becomes 0.
void DropFromMemberLists(unsigned g, unsigned s) {
  for (std::uint8_t kind : {1, 2}) {
    std::uint8_t* list = MemberList(kind, g);
    for (unsigned m = 0; m < kMembersPerList; ++m) {
      if (list[m] == s) list[m] = 0;
    }
  }
}

// Zeroes the entries one by one, reading each back: 2 at the first that
// stays set, else 0.
std::uint8_t ClearEntries(std::uint8_t* entries, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    entries[i] = 0;
    if (entries[i] != 0) return 2;
  }
  return 0;
}

// Takes slot s of group g out of every table: both member lists, both value
// tables and the items.
void ReleaseSlot(unsigned g, unsigned s) {
  DropFromMemberLists(g, s);
  g_GroupSlotItemsB[g][s - 1] = 0;
  g_GroupSlotValues[g][s - 1] = 0;
  RemoveGroupRowMember(g, s);
}

struct GroupKeys {
  std::uint8_t group;
  std::uint8_t second;  // member or slot, 0 = the whole group
};

// Group 01-07 and the second key 00-maximum; group kRefused when either is
// invalid.
GroupKeys ParseGroupKeys(const PortRecord& record, std::uint8_t minimum, std::uint8_t maximum) {
  const std::uint8_t group = ParseByteField(record, At(4), 2, 1, 7);
  const std::uint8_t second = ParseByteField(record, At(7), 2, minimum, maximum);
  if (group == kRefused || second == kRefused) return {kRefused, kRefused};
  return {group, second};
}

std::uint8_t ParseValue(const PortRecord& record, std::uint8_t maximum) {
  return ParseByteField(record, At(10), 2, 0, maximum);
}

void AppendTwoDigits(PortRecord& record, std::uint8_t value) { AppendNumber(record, value, 2, 10); }

}  // namespace

bool IsValueFreeInGroupRow(unsigned g, unsigned s, std::uint8_t value) {
  for (unsigned t = 1; t <= kSlotsPerGroup; ++t) {
    if (t != s && g_GroupSlotItems[g][t - 1] == value) return false;
  }
  return true;
}

void RemoveGroupRowMember(unsigned g, unsigned s) {
  std::uint8_t& slot = g_GroupSlotItems[g][s - 1];
  if (slot == 0) return;
  if (IsValueFreeInGroupRow(g, s, slot)) ClearMaskBit(slot, g);
  slot = 0;
}

// ---- 655, 731: member lists ------------------------------------------------

std::uint8_t WriteGroupSlotMember(PortRecord& record) {
  const GroupKeys keys = ParseGroupKeys(record, 0, kMembersPerList);
  const std::uint8_t slot = ParseValue(record, kSlotsPerGroup);
  if (keys.group == kRefused || slot == kRefused) return 1;
  std::uint8_t* list = MemberList(CurrentKind(), keys.group);
  if (list == nullptr) return 1;

  if (keys.second == 0) return slot != 0 ? 1 : ClearEntries(list, kMembersPerList);
  // A slot stands in one member position of the two lists at most.
  if (slot != 0) ReleaseSlot(keys.group, slot);
  std::uint8_t& entry = list[keys.second - 1];
  return StoreByteValue(slot, &entry);
}

std::uint8_t ReadGroupSlotMember(PortRecord& record) {
  const GroupKeys keys = ParseGroupKeys(record, 1, kMembersPerList);
  if (keys.group == kRefused) return 1;
  const std::uint8_t* list = MemberList(CurrentKind(), keys.group);
  if (list == nullptr) return 1;
  AppendTwoDigits(record, list[keys.second - 1]);
  return 0;
}

// ---- 362: items and their group masks -----------------------------------------

std::uint8_t WriteGroupSlotItem(PortRecord& record) {
  const GroupKeys keys = ParseGroupKeys(record, 0, kSlotsPerGroup);
  const std::uint8_t item = ParseValue(record, 48);
  if (keys.group == kRefused || item == kRefused) return 1;
  const unsigned g = keys.group;
  std::uint8_t* row = g_GroupSlotItems[g];

  if (keys.second == 0) {
    if (item != 0) return 1;
    for (unsigned t = 0; t < kSlotsPerGroup; ++t) {
      const std::uint8_t old = row[t];
      row[t] = 0;
      if (row[t] != 0) return 2;
      if (old != 0 && !ClearMaskBit(old, g)) return 2;
    }
    return 0;
  }

  const unsigned s = keys.second;
  std::uint8_t& slot = row[s - 1];
  if (item != 0) {
    DropFromMemberLists(g, s);
    g_GroupSlotItemsB[g][s - 1] = 0;
    g_GroupSlotValues[g][s - 1] = 0;
  }
  const std::uint8_t old = slot;
  if (old != 0 && IsValueFreeInGroupRow(g, s, old) && !ClearMaskBit(old, g)) return 2;
  slot = item;
  if (slot != item) return 2;
  if (item != 0 && !SetMaskBit(item, g)) return 2;
  return 0;
}

std::uint8_t ReadGroupSlotItem(PortRecord& record) {
  const GroupKeys keys = ParseGroupKeys(record, 1, kSlotsPerGroup);
  if (keys.group == kRefused) return 1;
  AppendTwoDigits(record, g_GroupSlotItems[keys.group][keys.second - 1]);
  return 0;
}

// ---- 653, 652: second items and values -----------------------------------------

std::uint8_t WriteGroupSlotValue(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  const GroupKeys keys = ParseGroupKeys(record, 0, kSlotsPerGroup);
  const std::uint8_t value = ParseValue(record, kind == 1 ? 48 : 7);
  if (keys.group == kRefused || value == kRefused) return 1;
  std::uint8_t* own = ValueRow(kind, keys.group);
  if (own == nullptr) return 1;

  if (keys.second == 0) return value != 0 ? 1 : ClearEntries(own, kSlotsPerGroup);

  const unsigned s = keys.second;
  if (value != 0) {
    // A value stands in one slot of a group at most.
    for (unsigned t = 0; t < kSlotsPerGroup; ++t) {
      if (own[t] == value) own[t] = 0;
    }
    ReleaseSlot(keys.group, s);
  }
  return StoreByteValue(value, &own[s - 1]);
}

std::uint8_t ReadGroupSlotValue(PortRecord& record) {
  const GroupKeys keys = ParseGroupKeys(record, 1, kSlotsPerGroup);
  if (keys.group == kRefused) return 1;
  const std::uint8_t* own = ValueRow(CurrentKind(), keys.group);
  if (own == nullptr) return 1;
  AppendTwoDigits(record, own[keys.second - 1]);
  return 0;
}

extern const HandlerFamily g_GroupSlotTablesFamily = {"group slot tables", kRecords, kSlots};

#pragma once
// Group slot tables: seven groups of 30 slots; a slot of a group holds at
// most one assignment across the member lists (655, 731), the items (362,
// 653) and the values (652).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 655, 731 (slot 41): a slot number at a member position of list A / B.
std::uint8_t WriteGroupSlotMember(PortRecord& record);
std::uint8_t ReadGroupSlotMember(PortRecord& record);

// 362 (slot 42): an item in g_GroupSlotItems, kept in the items' group masks.
std::uint8_t WriteGroupSlotItem(PortRecord& record);
std::uint8_t ReadGroupSlotItem(PortRecord& record);

// 653, 652 (slot 104): an item of g_GroupSlotItemsB or a value of
// g_GroupSlotValues, each standing in one slot of a group at most.
std::uint8_t WriteGroupSlotValue(PortRecord& record);
std::uint8_t ReadGroupSlotValue(PortRecord& record);

// True when none of the other 29 slots of group g (1-7) in g_GroupSlotItems
// holds the value.
bool IsValueFreeInGroupRow(unsigned g, unsigned s, std::uint8_t value);
// Empties slot s of group g in g_GroupSlotItems; its item loses bit g of its
// mask when no other slot of the group holds it. No read-back.
void RemoveGroupRowMember(unsigned g, unsigned s);

extern const HandlerFamily g_GroupSlotTablesFamily;

#pragma once
// Items and lists: values of the 48 items for one item or a range (slots
// 143, 144, 145), flagged values per entry 1..12 (185), the clearing of the
// twelve hex lists (193) and a 12-bit map (194).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Slot 143: a nibble per item (kind 1: 643, 01..11; kind 2: 365, 00..07).
std::uint8_t WriteItemNibble(PortRecord& record);
std::uint8_t ReadItemNibble(PortRecord& record);

// Slot 144, 654: a value 01..12 per item.
std::uint8_t WriteItemValue(PortRecord& record);
std::uint8_t ReadItemValue(PortRecord& record);

// Slot 145, 334: two port codes per item; a blank second port is the first.
std::uint8_t WriteItemPorts(PortRecord& record);
std::uint8_t ReadItemPorts(PortRecord& record);

// Slot 185: a value and a flag in bit 7 per entry and sub (kind 1: 160,
// subs 1..8, values 00..16; kind 2: 167, subs 1..4, values 01..16).
std::uint8_t WriteFlaggedValue(PortRecord& record);
std::uint8_t ReadFlaggedValue(PortRecord& record);

// Slot 193, 029: empties one hex list or all twelve; the read shows a
// list's count or one of its entries.
std::uint8_t WriteHexLists(PortRecord& record);
std::uint8_t ReadHexLists(PortRecord& record);

// Slot 194, 026: bit entry - 1 of g_ItemBitMap12.
std::uint8_t WriteItemBit(PortRecord& record);
std::uint8_t ReadItemBit(PortRecord& record);

extern const HandlerFamily g_ItemAndListFamily;

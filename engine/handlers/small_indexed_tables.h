#pragma once
// Small indexed tables: settings kept in short tables, addressed by one key
// field (an item or entry number). Slots 11, 14, 15, 18, 31, 32, 114, 116,
// 117 and 206.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Slot 11, 9223: the record's mask bits in the flag byte of entry 0..4.
std::uint8_t WriteItemFlag(PortRecord& record);
std::uint8_t ReadItemFlag(PortRecord& record);
// Slot 14, 9222: the port of entry 0..4 (positions 29..32 refused).
std::uint8_t WriteItemPort(PortRecord& record);
std::uint8_t ReadItemPort(PortRecord& record);
// Slot 15, 721: the text of item 0..4; ten cells stored, eight read.
std::uint8_t WriteItemText(PortRecord& record);
std::uint8_t ReadItemText(PortRecord& record);
// Slot 18, 150-153: a value 0..8 kept one-hot per item 0..9.
std::uint8_t WriteOneHotItem(PortRecord& record);
std::uint8_t ReadOneHotItem(PortRecord& record);
// Slot 31: bits of a 16-bit mask per item (656, 732); the card-slot check of
// 9269.
std::uint8_t WriteItemMask16(PortRecord& record);
std::uint8_t ReadItemMask16(PortRecord& record);
// Slot 32, 9309: month, day and a flag per entry 01..20.
std::uint8_t WriteDateEntry(PortRecord& record);
std::uint8_t ReadDateEntry(PortRecord& record);
// Slots 114, 116, 117: a 3-bit field, a 2-bit field, or a nibble or bit, per
// item.
std::uint8_t WriteItemField3(PortRecord& record);
std::uint8_t ReadItemField3(PortRecord& record);
std::uint8_t WriteItemField2(PortRecord& record);
std::uint8_t ReadItemField2(PortRecord& record);
std::uint8_t WriteItemNibbleFlag(PortRecord& record);
std::uint8_t ReadItemNibbleFlag(PortRecord& record);
// Slot 206, 422: a value 1..12 or a four-digit dial code per item 1..4.
std::uint8_t WriteValueOrDigits(PortRecord& record);
std::uint8_t ReadValueOrDigits(PortRecord& record);

extern const HandlerFamily g_SmallIndexedTableFamily;

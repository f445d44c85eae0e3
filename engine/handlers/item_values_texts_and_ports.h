#pragma once
// Item value pairs, small values, texts and port assignments: two values 0 or
// 5 per item (slot 120), small numbers in a nibble, a 3-bit field or a byte
// (121, 123, 124), eight texts of 12 characters (127) and one port per item,
// line or entry (129).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 301 (slot 120): bits 6-4 of bytes 4 and 5 of the items ii..jj of
// g_ItemRecords, each 0 or 5.
std::uint8_t WriteItemValue05Pair(PortRecord& record);
std::uint8_t ReadItemValue05Pair(PortRecord& record);

// 374, 088, 9219 (slot 121): a value in a low nibble or in bits 6-4.
std::uint8_t WriteSmallNibbleValue(PortRecord& record);
std::uint8_t ReadSmallNibbleValue(PortRecord& record);

// 302, 624 (slot 123): a byte value 0-30 / 1-30.
std::uint8_t WriteSmallByteValue(PortRecord& record);
std::uint8_t ReadSmallByteValue(PortRecord& record);

// 087 (slot 124): a byte value 1-18 in g_NumberOptionBytes byte 3.
std::uint8_t WriteByteValue18(PortRecord& record);
std::uint8_t ReadByteValue18(PortRecord& record);

// 679 (slot 127): texts 1-8 of 12 characters in g_TextRows8; text 0 writes
// all eight.
std::uint8_t WriteTextEntries8(PortRecord& record);
std::uint8_t ReadTextEntries8(PortRecord& record);

// 801, 378, 379, 370 (slot 129): the port of an entry, a line or an item; 370
// keeps each port in one entry.
std::uint8_t WriteItemPortAssign(PortRecord& record);
std::uint8_t ReadItemPortAssign(PortRecord& record);

extern const HandlerFamily g_ItemValuesTextsAndPortsFamily;

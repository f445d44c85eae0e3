#pragma once
// Six-way options (slot 153: 033, 036, 037, 044), the item nibbles of 9230
// (slot 154) and the line class fields (slot 155: 066, 067, 070, 071).
//
// Line layouts (three-digit positions; 9230 is one higher throughout):
//   slot 153  value 4
//   slot 154  item 4 "-" 5  value 6
//   slot 155  single: line 4-5 "," 6 "-" 7 value 8
//             range:  first 4-5 "," 6 last 7-8 "-" 9 value 10

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// A value 0..5: 033 the key-layout request (kind 4), 036 / 037 the low / high
// nibble of g_NibbleOptionByte (kinds 5, 6), 044 bits 2-0 of the option byte
// of g_AreaPointerTable entry 40 + index (kind 2). Only 044 is read back.
std::uint8_t WriteSixWayOption(PortRecord& record);
// Appends the value as one digit (033: the whole byte as a hex digit).
std::uint8_t ReadSixWayOption(PortRecord& record);

// Item 1..4 takes a value 0..5 in g_ExtraOptionBytes byte 17 + (item - 1) / 2,
// odd items the low nibble, even items the high nibble.
std::uint8_t WriteItemNibblePair(PortRecord& record);
std::uint8_t ReadItemNibblePair(PortRecord& record);

// A value 0..7 in the line's g_LineRecords16 row: byte 11 bits 2-0 (kind 2,
// 066) and 6-4 (kind 3, 067), byte 12 bits 2-0 (kind 4, 070) and 6-4 (kind 5,
// 071).
std::uint8_t WriteLineClassFields(PortRecord& record);
std::uint8_t ReadLineClassFields(PortRecord& record);

extern const HandlerFamily g_SixWayOptionFamily;

#pragma once
// Stored numbers: dial numbers with a small type (185, 161 in slot 186;
// 165, 166 in slot 190), the digit texts of the lines (9284, slot 186) and
// the optional value of the external records (9226, slot 205).
//
// Line layouts (three-digit positions; four-digit numbers one higher):
//   185, 161   entry 4-5 "-" 6  type 7 "," 8  number from 9
//   165, 166   entry 4-5 "-" 6  type 7 "," 8  number from 9
//   9284       single: line 4-5 "," 6 "-" 7  flag 8 "," 9  digits from 10
//              range:  first 4-5 "," 6  last 7-8 "-" 9  flag 10 "," 11
//                      digits from 12
//   9226       record 4 "-" 5  value 6-7

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Slot 186 by kind: 0 the numbers of 185, 2 the line texts of 9284, 3 the
// numbers of 161. Entry 00 with type 0 and no number clears the whole table,
// any other entry with type 0 and no number clears that entry (185, 161).
std::uint8_t WriteStoredNumber(PortRecord& record);
std::uint8_t ReadStoredNumber(PortRecord& record);

// Slot 190: a type 1-4 in bits 2-0 of byte 0 and six dial digits in bytes
// 1-3 of an entry of 165 (kind 1) or 166 (kind 2); "0" alone clears it.
std::uint8_t WriteTypedDigits6(PortRecord& record);
std::uint8_t ReadTypedDigits6(PortRecord& record);

// Slot 205 (9226): a value 01-11 in the high nibble of byte 2 of an external
// record; "0" alone clears it.
std::uint8_t WriteExternalNibble(PortRecord& record);
std::uint8_t ReadExternalNibble(PortRecord& record);

extern const HandlerFamily g_StoredNumberFamily;

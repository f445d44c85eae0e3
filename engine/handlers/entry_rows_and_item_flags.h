#pragma once
// Entry rows, three-digit grids, line fields and item flags: three-digit
// words of the entry rows and the grid (slot 132: 9315, 9317), a value with
// dial digits per entry row (slot 133: 9316), line nibbles (slot 135: 042,
// 043, 678), one port per line (slot 136: 090) and item flags (slot 137: 321,
// 359, 662, 9291).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Slot 132: a three-digit value in a 16-bit word. Kind 1 (9317): column 1..3
// of entry row 1..64, entry 00 with 000 clearing the column of every row;
// kind 2 (9315): the grid cell (a, b, c). 001 and 999 are refused, and 9315
// also refuses 000.
std::uint8_t WriteThreeDigitWords(PortRecord& record);
std::uint8_t ReadThreeDigitWords(PortRecord& record);

// Slot 133 (9316): a value 0..254 and up to 12 dial digits per entry row;
// value 000 without digits clears the row (entry 00: every row).
std::uint8_t WriteValueAndDigits64(PortRecord& record);
std::uint8_t ReadValueAndDigits64(PortRecord& record);

// Slot 135: a nibble 0..8 per line, for one line or a range (kind 1, 042:
// low nibble of byte 10; kind 2, 043: high nibble of byte 10; kind 3, 678:
// high nibble of byte 9).
std::uint8_t WriteLineNibble(PortRecord& record);
std::uint8_t ReadLineNibble(PortRecord& record);

// Slot 136 (090): the port code of a circuit port per line, unique over the
// lines; line 00 with "000" clears every line.
std::uint8_t WriteLinePortUnique(PortRecord& record);
std::uint8_t ReadLinePortUnique(PortRecord& record);

// Slot 137: the record's mask bits (byte 12) of item 1..48, for one item or a
// range; kind 1 byte 7, kind 2 byte 11 of the item's row.
std::uint8_t WriteItemFlag48(PortRecord& record);
std::uint8_t ReadItemFlag48(PortRecord& record);

extern const HandlerFamily g_EntryRowAndItemFlagFamily;

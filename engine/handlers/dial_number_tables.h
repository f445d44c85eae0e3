#pragma once
// Dial-number tables (slot 102), digit nibbles (slot 106), the eight
// four-digit codes of 9306 (slot 108) and the read-only system information
// (slots 100 and 107).
//
// Line layouts (three-digit positions; four-digit numbers one higher):
//   slot 102  entry 4 (or 4-5) "-" 5 (or 6)  number from 6 (or 7)
//   slot 106  digit 4
//   slot 108  entry 4 "-" 5  code 6-9, or five zeros at 6-10
//   004, 020  key 4-5 "-" 6  value from 7

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Slot 102: entry e of the table that the record's kind names. The entry's
// clearing text ("0" repeated as often as the table says) zeroes it; entry 00
// with the table's clearing text zeroes the whole table, where it has one.
// Any other number is stored as dial digits, first digit high.
std::uint8_t WriteNumberTableEntry(PortRecord& record);
// Appends the entry's digits (up to the table's digit count, up to code 0).
std::uint8_t ReadNumberTableEntry(PortRecord& record);

// Slot 106: one digit 0-8 into the nibble that the record's kind names.
std::uint8_t WriteDigitNibble(PortRecord& record);
std::uint8_t ReadDigitNibble(PortRecord& record);

// Slot 108 (9306): code n (1-8) in g_OptionBytes32 bytes 36 + 2n and 37 + 2n,
// four dial digits first digit high; five zeros clear it.
std::uint8_t WriteFourDigitEntries8(PortRecord& record);
std::uint8_t ReadFourDigitEntries8(PortRecord& record);

// Slot 100 (read half): 004 counters and slot values (kind 1), 020 texts
// (kind 2), 003 the version text (kind 3).
std::uint8_t ReadSystemInfo(PortRecord& record);
// Slot 107 (read half): 021 the status digit (kind 2), 9410 the system mode
// (kind 5).
std::uint8_t ReadStatusInfo(PortRecord& record);

extern const HandlerFamily g_DialNumberTableFamily;

#pragma once
// Option fields: single-value system options whose one data field (one or two
// digits) goes into a bit field, a nibble or a digit pair of one option byte.
// Slots 10, 16, 17, 30, 36, 39, 109, 119 and 187.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Slot 10: a digit 0..4 into bits 2-0 (kind 4: bits 6-4).
std::uint8_t WriteOptionChoice(PortRecord& record);
std::uint8_t ReadOptionChoice(PortRecord& record);
// Slot 16: a digit into a 3-bit field or a nibble; the range depends on the
// number (078: 0..6; 712, 9218, 9533: 1..7; 9240: 0..1; others 0..7).
std::uint8_t WriteOptionDigit(PortRecord& record);
std::uint8_t ReadOptionDigit(PortRecord& record);
// Slot 17: a digit 0..9 into a nibble, read as one hexadecimal digit; 121
// keeps it as a dial-digit code.
std::uint8_t WriteOptionNibble(PortRecord& record);
std::uint8_t ReadOptionNibble(PortRecord& record);
// Slot 30, 9260: item 1..6, a value 0..2 in one of six 2-bit fields.
std::uint8_t WritePairedChoices(PortRecord& record);
std::uint8_t ReadPairedChoices(PortRecord& record);
// Slot 36: a digit 1..9 into a nibble; 9504 reads a nine-digit value.
std::uint8_t WriteIndexedDigit(PortRecord& record);
std::uint8_t ReadIndexedDigit(PortRecord& record);
// Slot 39: two digits into a nibble (154, 155: 00..15; 611: 01..15), or the
// digit pair of 407 (first digit 1..4, second 0..4).
std::uint8_t WriteOptionTwoDigits(PortRecord& record);
std::uint8_t ReadOptionTwoDigits(PortRecord& record);
// Slot 109, 9334: five flags 0..1.
std::uint8_t WriteFiveFlags(PortRecord& record);
std::uint8_t ReadFiveFlags(PortRecord& record);
// Slot 119: a digit 0..6 (9262 refuses 1 and 2).
std::uint8_t WriteSystemSelector(PortRecord& record);
std::uint8_t ReadSystemSelector(PortRecord& record);
// Slot 187, 349: "0" clears the value, two digits 01..11 set it.
std::uint8_t WriteOptionalValue(PortRecord& record);
std::uint8_t ReadOptionalValue(PortRecord& record);

extern const HandlerFamily g_OptionFieldFamily;

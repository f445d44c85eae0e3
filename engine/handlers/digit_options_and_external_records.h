#pragma once
// Digit options, number lookup and the external records: a one-digit option
// (slot 21), a small choice (29), a four-digit value (54), a value or a dial
// number (23), the owner of a dial number (22, read only), and the flags,
// fields, dial numbers and ports of the four external records and a port
// flag (24, 26, 28).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 505, 507, 181 (slot 21): a value 0-10 in a low nibble of g_DigitOptionBytes;
// "0" is 10 and "00" is 0.
std::uint8_t WriteDigitOption(PortRecord& record);
std::uint8_t ReadDigitOption(PortRecord& record);

// 115, 186, 607 (slot 29): a choice 1-6 (607: 1-4) in a 3-bit field.
std::uint8_t WriteSmallChoice(PortRecord& record);
std::uint8_t ReadSmallChoice(PortRecord& record);

// 9314 (slot 54): a value 0000-9999 in g_SystemValues bytes 6-7.
std::uint8_t WriteFourDigitValue(PortRecord& record);
std::uint8_t ReadFourDigitValue(PortRecord& record);

// 086, 034 (slot 23): mode 1 a value 0-12, mode 2 a four-digit dial number;
// storing one clears the other.
std::uint8_t WriteValueOrNumber(PortRecord& record);
std::uint8_t ReadValueOrNumber(PortRecord& record);

// 010 (slot 22, read only): what a typed dial number is assigned to: a
// feature code, a feature number, a port or a port group; "99" for nothing.
std::uint8_t ReadNumberOwner(PortRecord& record);

// 9232, 019 (slot 24): the record's mask bits in byte 0 of an external record
// / in the flag byte of the PortRecord that g_EntryPortRefs names.
std::uint8_t WriteEntryFlag(PortRecord& record);
std::uint8_t ReadEntryFlag(PortRecord& record);

// 9231, 9236, 9238, 9239 (slot 26): small bit fields of an external record.
std::uint8_t WriteExternalField(PortRecord& record);
std::uint8_t ReadExternalField(PortRecord& record);

// 9233 (slot 28): three 16-digit dial numbers and three ports of an external
// record.
std::uint8_t WriteExternalDestination(PortRecord& record);
std::uint8_t ReadExternalDestination(PortRecord& record);

extern const HandlerFamily g_DigitOptionsAndExternalRecordsFamily;

#pragma once
// System choice fields: a one-digit choice in a bit field of one option byte.
// Slot 4 (WriteModeChoice / ReadModeChoice, two-bit fields, and the speed-dial
// memory size of 120) and slot 8 (WriteFieldChoice / ReadFieldChoice, two-,
// three- and four-bit fields and the coded byte of 092).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// The digit at line position 4 (+ shift) into the record's field. Answer 0
// (stored), 1 (a digit outside the number's values) or 2 (the field did not
// read back).
std::uint8_t WriteModeChoice(PortRecord& record);
std::uint8_t WriteFieldChoice(PortRecord& record);
// Append the field's value as one digit; answer 0.
std::uint8_t ReadModeChoice(PortRecord& record);
std::uint8_t ReadFieldChoice(PortRecord& record);

extern const HandlerFamily g_SystemChoiceFamily;

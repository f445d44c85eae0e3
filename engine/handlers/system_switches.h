#pragma once
// System ON/OFF switches (slot 0): one bit of one option byte per number.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"
#include "engine/program_table.h"

// The data digit at line position 4 (+ shift): 0 clears the record's mask
// bits, 1 sets them. Answers 0, 1 (not 0 or 1) or 2 (the bits read back wrong).
std::uint8_t WriteBitSwitch(PortRecord& record);
// Appends "1" when any mask bit is set, else "0"; answers 0.
std::uint8_t ReadBitSwitch(PortRecord& record);

// The option byte that a switch record names, nullptr for an unknown kind or
// an index past its group.
std::uint8_t* SwitchTarget(const ProgramNumberRecord& record);

extern const HandlerFamily g_SystemSwitchFamily;

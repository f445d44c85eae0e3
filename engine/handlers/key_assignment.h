#pragma once
// Key assignment entry (slot 160, 030), per-port counts (slot 167, 364) and
// the line bit map (slot 168, 9290).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Functions that may be put on a programmable key: 0-12, 801-810, 851-858,
// 861-868, 877-888, 899-911, 927-932, 934-935, 938-951, 953-958, 964-972,
// 975-990, 992-996, 998-999.
bool IsAssignableKeyFunction(unsigned function);

// 030: port at 4-6, key at 8-9, function at 11-12 (two digits, 00-69) or
// 11-13 (three digits, 800-999). Only checks the entry: an accepted
// assignment is left pending (g_PendingPort/Key/Value, key result 6); the
// key table is not touched. Answers 0 or 1.
std::uint8_t WriteKeyAssignment(PortRecord& record);
// Appends the key's function as "nn" or "nnn" ("00" for the keys that only
// take function 00); answers 1 for an invalid port or key.
std::uint8_t ReadKeyAssignment(PortRecord& record);

// 364: a count 0..48 per port code in byte 0 of its g_PortRows4B row, for one
// port (first port, ",", "-", count) or a range (first, ",", last, "-",
// count) over both sets of positions.
std::uint8_t WritePortCount(PortRecord& record);
std::uint8_t ReadPortCount(PortRecord& record);

// 9290: line n (1..12) is bit (n - 1) mod 8 of g_LineBitmap12 byte
// (n - 1) div 8, for one line (line, ",", "-", flag) or a range.
std::uint8_t WriteBitMap12(PortRecord& record);
std::uint8_t ReadBitMap12(PortRecord& record);

extern const HandlerFamily g_KeyAssignmentFamily;

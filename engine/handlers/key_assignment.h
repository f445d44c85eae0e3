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

// The 030 rule on an entry's fields, which the write below and the fix-up of
// form-built commands that makes the assignment both follow: function
// `function` typed with `digits` digits (two take 00-69, three 800-999) on key
// `key` (1..99) of port code c (0: no port). An accepted entry names the key
// it assigns, 99 standing for 31 on the terminal types with keys 1..30; the
// fixed keys (31 and 32 there, 99 on the types with keys 1..32) accept
// function 00 only and assign nothing.
struct KeyAssignmentCheck {
  bool accepted = false;
  unsigned key = 0;  // 1..32; 0 when nothing is assigned
};
KeyAssignmentCheck CheckKeyAssignment(std::uint8_t c, unsigned key, unsigned function,
                                      unsigned digits);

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

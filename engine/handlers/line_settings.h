#pragma once
// Line settings: per-line values of the lines 1-12, for one line or a range
// of lines in one entry. ON/OFF bits (slot 83), a mode value (slot 86), pairs
// of two-bit values (slot 13), pairs of three-bit values (slot 89) and pairs
// of flags (slot 152).
//
// Line layouts (three-digit positions; four-digit numbers one higher):
//   single  line 4-5 "," 6  "-" 7  data 8 (second data field 10)
//   range   first 4-5 "," 6  last 7-8 "-" 9  data 10 (second data field 12)

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// The lines that a line-setting write names, and the line position of its
// first data field (g_FourDigitShift included).
struct LineSpan {
  std::uint8_t first;
  std::uint8_t last;
  unsigned data;
};
// False for a line outside 01-12, a one-digit last line ("-" at 8) or a last
// line below the first.
bool ParseLineSpan(const PortRecord& record, LineSpan& span);
// The line of a read, which takes only the single form; 0 for any other form
// or a line outside 01-12.
std::uint8_t ParseReadLine(const PortRecord& record);

// Slot 83: one data digit 0/1 clears or sets the record's mask bits (byte 12)
// in the byte(s) of each line that its kind (byte 10) names.
std::uint8_t WriteLineBit(PortRecord& record);
// Appends "1" when any mask bit of the line's (first) byte is set, else "0".
std::uint8_t ReadLineBit(PortRecord& record);

// Slot 86: a mode 0-2 in bits 1-0 (kind 1: 100; kind 2: 040, which also puts
// mode + 2 into both nibbles of byte 10).
std::uint8_t WriteLineMode(PortRecord& record);
std::uint8_t ReadLineMode(PortRecord& record);

// Slot 13: x and y 0-3 in bits 1-0 of two bytes (kind 1: 101; kind 2: 640).
std::uint8_t WriteLineValuePair(PortRecord& record);
std::uint8_t ReadLineValuePair(PortRecord& record);

// Slot 89 (300): x and y 0-5 but not 4 in bits 2-0 of bytes 5 and 13.
std::uint8_t WriteLineValue5Pair(PortRecord& record);
std::uint8_t ReadLineValue5Pair(PortRecord& record);

// Slot 152: flags x and y as the mask bit of two bytes (kind 1: 600; kind 2:
// 331).
std::uint8_t WriteLineFlagPairB(PortRecord& record);
std::uint8_t ReadLineFlagPairB(PortRecord& record);

extern const HandlerFamily g_LineSettingFamily;

#pragma once
// Line settings: per-line values of the lines 1-12, for one line or a range
// of lines in one entry. ON/OFF bits (slot 83), a mode value (slot 86), pairs
// of two-bit values (slot 13), pairs of three-bit values (slot 89) and pairs
// of flags (slot 152).
//
// The lines are a key span (engine/handlers/key_spans.h); a second data
// field stands two cells after the first.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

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

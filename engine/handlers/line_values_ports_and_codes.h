#pragma once
// Per-line item bits, a choice, two small values and the two ports that
// serve a line (lines 1-12, one line or a range), and the flag and three
// four-digit codes of the odd lines (slots 90, 91, 92, 95, 141 and 142).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 110, 117: item bits 1-6 of a line.
std::uint8_t WriteLineItemBits(PortRecord& record);
std::uint8_t ReadLineItemBits(PortRecord& record);
// 112: a choice 1-6 of a line.
std::uint8_t WriteLineChoice(PortRecord& record);
std::uint8_t ReadLineChoice(PortRecord& record);
// 641, 651: a small value of a line.
std::uint8_t WriteLineValue(PortRecord& record);
std::uint8_t ReadLineValue(PortRecord& record);
// 333, 323: the two ports of a line.
std::uint8_t WriteLinePorts(PortRecord& record);
std::uint8_t ReadLinePorts(PortRecord& record);
// 355: the flag of an odd line.
std::uint8_t WriteOddLineFlag(PortRecord& record);
std::uint8_t ReadOddLineFlag(PortRecord& record);
// 356: code 1-3 of an odd line.
std::uint8_t WriteOddLineCodes(PortRecord& record);
std::uint8_t ReadOddLineCodes(PortRecord& record);

extern const HandlerFamily g_LineValuesPortsAndCodesFamily;

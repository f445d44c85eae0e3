#pragma once
// System clear, access codes, system numbers and port lists: the handler
// pairs of slots 34, 55, 56, 61, 63, 64, 65, 66 and 67.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 007 (slot 61, write only): from a maintenance port, the answer "1" at line
// position 16 marks the system data cleared (g_SystemDataSignature FF FF FF
// 00) and empties the port name lists; "0" changes nothing. Answers 1 from
// any other port.
std::uint8_t WriteSystemClear(PortRecord& record);

// 000, 083 (slot 64): a four-digit access code in g_SystemPassword (kind 1)
// or g_SecondAccessCode (kind 2); "00" empties it.
std::uint8_t WriteAccessCode(PortRecord& record);
std::uint8_t ReadAccessCode(PortRecord& record);

// 9300, 164, 163 (slot 65): number codes of five or four dial digits.
std::uint8_t WriteNumberCode(PortRecord& record);
std::uint8_t ReadNumberCode(PortRecord& record);

// 9336 (slot 66): a six-digit value in g_SystemValues bytes 0-3.
std::uint8_t WriteSixDigitNumber(PortRecord& record);
std::uint8_t ReadSixDigitNumber(PortRecord& record);

// 9337 (slot 63): a value 0..999 with a flag and a mode.
std::uint8_t WriteValueFlagMode(PortRecord& record);
std::uint8_t ReadValueFlagMode(PortRecord& record);

// 012 (slot 67, read only): "1" when the port's terminal is idle.
std::uint8_t ReadPortStatus(PortRecord& record);

// 014, 015, 099 (slot 34, read only): a line's status nibble, the port that
// serves it, a bank's flags.
std::uint8_t ReadLineStatus(PortRecord& record);

// 335, 098 (slot 55): lists of eight port codes; entry 0 with "000" clears
// the list of 335.
std::uint8_t WritePortList(PortRecord& record);
std::uint8_t ReadPortList(PortRecord& record);

// 850 (slot 56): one selected port in g_OptionBytes40 byte 6.
std::uint8_t WritePortSelection(PortRecord& record);
std::uint8_t ReadPortSelection(PortRecord& record);

extern const HandlerFamily g_SystemClearAndAccessCodeFamily;

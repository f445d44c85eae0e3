#pragma once
// Second-set port numbers and codes (9521-9523, 9530) and the hex values
// (9520). Slots 174, 176, 177 and 178; 9523 is kind 1 of slot 179, whose
// halves are in engine/handlers/circuit_settings.h.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 9521 (176): a 9-digit number, unique over the second-set ports; "0" clears.
std::uint8_t WriteSecondPortNumber(PortRecord& record);
std::uint8_t ReadSecondPortNumber(PortRecord& record);
// 9522 (177): a code of up to 5 dial digits, unique over the second-set
// ports; "0" clears.
std::uint8_t WriteSecondPortDigits(PortRecord& record);
std::uint8_t ReadSecondPortDigits(PortRecord& record);
// 9530 (178): a two-digit code per port or port range.
std::uint8_t WriteSecondPortCode(PortRecord& record);
std::uint8_t ReadSecondPortCode(PortRecord& record);
// 9520 (174): value 1 or 2 of g_HexValueBlock from eight hex characters.
std::uint8_t WriteHexWord(PortRecord& record);
std::uint8_t ReadHexWord(PortRecord& record);
// 9523 (kind 1 of 179): a code of up to 4 dial digits per port or port range.
std::uint8_t WriteSecondPortFourDigitCode(PortRecord& record);
std::uint8_t ReadSecondPortFourDigitCode(PortRecord& record);

extern const HandlerFamily g_SecondSetPortFamily;

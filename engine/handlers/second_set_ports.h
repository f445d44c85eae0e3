#pragma once
// Second-set port numbers and codes (9521-9523, 9530) and the hex values
// (9520). Slots 174, 176, 177 and 178; 9523 is kind 1 of slot 179, whose
// halves are in engine/handlers/circuit_settings.h.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_numbers.h"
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

// ---- second-set port keys (also of engine/handlers/extended_settings) -------
// Line layouts (three-digit positions; the four-digit numbers are one higher):
//   single  port 4-6 "," 7 "-" 8  data from 9
//   range   first 4-6 "," 7  last 8-10 "-" 11  data from 12

// The row of g_SecondPortRows of a second-set port code (65..128).
std::uint8_t* SecondPortRow(std::uint8_t code);

// The positions of a single or range entry and where its data begins. valid:
// both are second-set ports ("137"-"168"), the first not above the last, and
// in the range form "-" at 11 when asked for.
struct SecondSetPorts {
  std::uint8_t first = 0;
  std::uint8_t last = 0;
  unsigned data = 0;
  bool valid = false;
};
SecondSetPorts ParseSecondSetPorts(const PortRecord& record, bool rangeNeedsDash);

// The code of a single-form read's port; 0 when the entry is no such read.
std::uint8_t SecondSetReadCode(const PortRecord& record);

// Calls store(code) for the ports in position order until store answers
// false.
template <class Store>
void ForEachSecondSetCode(const SecondSetPorts& ports, Store store) {
  for (unsigned position = ports.first; position <= ports.last; ++position) {
    if (!store(PortCodeFromPositionWide(static_cast<std::uint8_t>(position)))) return;
  }
}
std::uint8_t WriteSecondPortFourDigitCode(PortRecord& record);
std::uint8_t ReadSecondPortFourDigitCode(PortRecord& record);

extern const HandlerFamily g_SecondSetPortFamily;

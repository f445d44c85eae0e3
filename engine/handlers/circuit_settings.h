#pragma once
// Circuit settings (9500-9502, 9510-9519): the value, class and number that
// together are unique over the circuits, small per-circuit choices and a
// four-digit code. Slots 170-173, 175 and 179 (whose kind 1 is the four-digit
// code of the second-set ports).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Slot 179 serves the circuits (kind 0) and the second-set ports (kind 1).
inline constexpr std::uint8_t kFourDigitCodeSlot = 179;
inline constexpr std::uint8_t kCircuitCodeKind = 0;
inline constexpr std::uint8_t kSecondSetCodeKind = 1;

// The circuit of the port number at line position p (shift added): "101"-"110"
// and "113"-"128" give circuits 1-26, the other first-set ports and "000"
// give 0, anything else 255.
std::uint8_t CircuitFromPortNumber(const PortRecord& record, unsigned p);
// The card form: "113" gives circuit 11, "121" circuit 19, the other first-set
// ports and "000" give 0, anything else 255.
std::uint8_t CircuitFromCardPortNumber(const PortRecord& record, unsigned p);

// What a circuit below l must hold to match in the range form of the
// uniqueness test.
enum class LowerCircuitMatch : std::uint8_t {
  Pair,     // row byte 1 = a and bits 4-0 of byte 0 = b, as a circuit above l
  ByteOne,  // 9500: row byte 1 = a alone
  LowBits,  // 9501: bits 4-0 of byte 1 and of a, and bits 4-0 of byte 0 = b
};

// The range form of the uniqueness test (single form: CircuitValueTakenSingle):
// another circuit, not marked 99, holds the pair; a circuit above l matches
// as in the single form, one below l by the rule.
bool CircuitValueTaken(std::uint8_t l, std::uint8_t a, std::uint8_t b, LowerCircuitMatch rule);

// 9500 (170): the value 0..31 in bits 4-0 of row byte 0.
std::uint8_t WriteCircuitValue(PortRecord& record);
std::uint8_t ReadCircuitValue(PortRecord& record);
// 9501 (171): the class 0..7 in bits 7-5 of row byte 1.
std::uint8_t WriteCircuitClass(PortRecord& record);
std::uint8_t ReadCircuitClass(PortRecord& record);
// 9502 (175): the number 0..31 in bits 4-0 of row byte 1, or 99: no number.
std::uint8_t WriteCircuitNumber(PortRecord& record);
std::uint8_t ReadCircuitNumber(PortRecord& record);
// 9510-9513 (172): a value 1..3 in a nibble of row bytes 2-3.
std::uint8_t WriteCircuitNibble(PortRecord& record);
std::uint8_t ReadCircuitNibble(PortRecord& record);
// 9514-9518 (173): a value 1..2 in a field of row bytes 4-5.
std::uint8_t WriteCircuitChoice(PortRecord& record);
std::uint8_t ReadCircuitChoice(PortRecord& record);
// 9519, 9523 (179): a four-digit code; kind 0 the circuit code in row bytes
// 6-7, kind 1 the code of a second-set port.
std::uint8_t WriteFourDigitCode(PortRecord& record);
std::uint8_t ReadFourDigitCode(PortRecord& record);

// The clear form of a code or number field: the data at line position p is
// the digit "0" alone.
bool IsSingleZero(const PortRecord& record, unsigned p);
// Shared by both kinds of 179: the digits at line position p into the four
// dial digits at stored (first digit high), or, for the clear form, clears
// them. Answers 0, or 2 when they do not read back.
std::uint8_t StoreFourDigitCode(const PortRecord& record, unsigned p, bool clear,
                                std::uint8_t* stored);

extern const HandlerFamily g_CircuitSettingFamily;

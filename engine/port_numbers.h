#pragma once
// Port positions, port codes and three-digit port numbers, and the circuit
// numbering.
//
// POSITIONS              PORT CODES   PORT NUMBERS
//   1-12                   1-12       "101"-"112"
//  13-28                  33-48       "113"-"128"
//  29-32                  21-24       "129"-"132"
//  37-48 (second set)     65-76       "137"-"148"
//  49-64 (second set)     97-112      "149"-"164"
//  65-68 (second set)     85-88       "165"-"168"
//  port groups 0-15      129-144      "800"-"815"
//  none                    0          "000"
//
// A second-set port has the code of the first-set position 36 lower, plus 64.
// In every parser result 255 is an invalid number and 0 is "000" (no port).
//
// Circuits 1-10 are positions 1-10, circuits 11-26 positions 13-28.

#include <cstdint>

#include "engine/port_record.h"

inline constexpr std::uint8_t kNotAPort = 255;
// The second set: positions 37-68, codes from 65 on.
inline constexpr std::uint8_t kFirstSecondSetPosition = 37;
inline constexpr std::uint8_t kLastSecondSetPosition = 68;
inline constexpr std::uint8_t kFirstSecondSetCode = 65;
inline constexpr std::uint8_t kFirstGroupCode = 129;
inline constexpr std::uint8_t kCircuitCount = 26;
// The marker of a circuit that has no number and takes no part in the
// uniqueness test.
inline constexpr std::uint8_t kCircuitUnnumbered = 99;

// Code of a first-set position 1-32, else 0.
std::uint8_t PortCodeOfPosition(std::uint8_t position);
// Port number 101-132 (as a value) of a first-set code, else 0.
std::uint16_t PortNumberOfCode(std::uint8_t code);
// 129-255 unchanged (group codes, refusals), else PortCodeOfPosition.
std::uint8_t PortCodeFromPosition(std::uint8_t value);
// Both sets: 0 -> 0, 129-255 unchanged, 37-72 second set, 1-36 first set.
std::uint8_t PortCodeFromPositionWide(std::uint8_t value);
// 37 for 33 (positions 33-36 do not exist), else the position.
std::uint8_t SkipPositionGap(std::uint8_t position);
std::uint8_t PortPositionCount();

// The parsers read the three characters at line positions p..p+2 (the caller
// has added the four-digit shift).
// "101"-"132" -> 1-32.
std::uint8_t ParsePortNumber(const PortRecord& record, unsigned p);
// "101"-"110", "113"-"128" (the circuit positions) -> position.
std::uint8_t ParseLinePortNumber(const PortRecord& record, unsigned p);
// "101"-"132", "137"-"168" -> position.
std::uint8_t ParsePortNumberWide(const PortRecord& record, unsigned p);
// As ParsePortNumberWide, and "800"-"815" -> group code 129-144.
std::uint8_t ParseExtendedPortNumber(const PortRecord& record, unsigned p);
// 255 when the first character is "8", else ParseExtendedPortNumber.
std::uint8_t ParsePortNumberNoGroup(const PortRecord& record, unsigned p);
// The last four ports of either set: "129"-"132" (codes 21-24) and
// "165"-"168" (codes 85-88).
bool IsLastFourPortCode(std::uint8_t code);
// The code of ParsePortNumberWide's port, 0 for "000"; 255 for an invalid
// number and for the last four ports of either set.
std::uint8_t ParseWidePortCodeNoLastFour(const PortRecord& record, unsigned p);

// Appends the code's three-character port number to the display line.
void AppendPortNumber(PortRecord& record, std::uint8_t code);

// Circuit 1-26 of a first-set position, 0 for a position without one.
std::uint8_t CircuitOfPosition(std::uint8_t position);
// The 8-byte row of circuit 1-26 in g_CircuitRows and its marker byte.
std::uint8_t* CircuitRow(std::uint8_t circuit);
std::uint8_t& CircuitMarker(std::uint8_t circuit);
// True when a circuit other than l, not marked 99, holds row byte 1 = a and
// row byte 0 bits 4-0 = b.
bool CircuitValueTakenSingle(std::uint8_t l, std::uint8_t a, std::uint8_t b);

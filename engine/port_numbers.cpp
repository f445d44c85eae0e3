/*
 * Converts typed three-digit port numbers to port positions and codes, writes codes back as
 * numbers, and maps positions to circuits. Parsing has two steps: the text becomes a position, a
 * group code from 129, 0 for "000" or 255 for a refusal; PortCodeFromPosition or its wide form
 * then makes the code, passing values from 129 up unchanged so that a refusal survives.
 * AppendPortNumber goes the other way through the shared g_DigitSplit.
 */
#include "engine/port_numbers.h"

#include "engine/fields.h"
#include "engine/image.h"

namespace {

constexpr std::uint8_t kPositionCount = 32;
constexpr std::uint8_t kGroupCount = 16;

// The set digit and the two-digit value of a typed port number.
struct PortDigits {
  bool allDigits;
  std::uint8_t set;
  std::uint8_t value;
};

// Set and value mean something only when allDigits is true. LineCharAt gives a blank past the last
// cell, so a number that runs off the line fails the digit test.
PortDigits ReadPortDigits(const PortRecord& record, unsigned p) {
  const char c0 = LineCharAt(record, p);
  const char c1 = LineCharAt(record, p + 1);
  const char c2 = LineCharAt(record, p + 2);
  return {IsDigit(c0) && IsDigit(c1) && IsDigit(c2), static_cast<std::uint8_t>(c0 - '0'),
          static_cast<std::uint8_t>(10 * (c1 - '0') + (c2 - '0'))};
}

enum class PortForm { FirstSet, Circuit, BothSets, BothSetsAndGroups };

// Every parser refuses a text with a non-digit in it, so that no character
// pair can add up to a valid value.
std::uint8_t ParsePort(const PortRecord& record, unsigned p, PortForm form) {
  const PortDigits d = ReadPortDigits(record, p);
  if (!d.allDigits) return kNotAPort;
  if (d.set == 0 && d.value == 0) return 0;
  if (d.set == 8) {
    const bool group = form == PortForm::BothSetsAndGroups && d.value < kGroupCount;
    // "807" gives 129 + 7 = 136; "816" is refused, as is a leading 8 in the other three forms.
    return group ? static_cast<std::uint8_t>(kFirstGroupCode + d.value) : kNotAPort;
  }
  if (d.set != 1) return kNotAPort;
  bool valid = false;
  switch (form) {
    case PortForm::FirstSet: valid = InRange(d.value, 1, kPositionCount); break;
    // Positions 11, 12 and 29-32 have no circuit, so "111" is refused here though FirstSet accepts
    // it.
    case PortForm::Circuit: valid = CircuitOfPosition(d.value) != 0; break;
    case PortForm::BothSets:
    case PortForm::BothSetsAndGroups:
      // The gap 33-36 is refused: "136" gives 255, "137" gives 37.
      valid = InRange(d.value, 1, kPositionCount) || InRange(d.value, 37, 36 + kPositionCount);
      break;
  }
  return valid ? d.value : kNotAPort;
}

}  // namespace

std::uint8_t PortCodeOfPosition(std::uint8_t position) {
  if (InRange(position, 1, 12)) return position;
  if (InRange(position, 13, 28)) return static_cast<std::uint8_t>(position + 20);
  if (InRange(position, 29, 32)) return static_cast<std::uint8_t>(position - 8);
  return 0;
}

// Undoes PortCodeOfPosition: code 33 gives 100 + 33 - 20 = 113, code 21 gives 129.
std::uint16_t PortNumberOfCode(std::uint8_t code) {
  if (InRange(code, 1, 12)) return static_cast<std::uint16_t>(100 + code);
  if (InRange(code, 33, 48)) return static_cast<std::uint16_t>(100 + code - 20);
  if (InRange(code, 21, 24)) return static_cast<std::uint16_t>(100 + code + 8);
  return 0;
}

std::uint8_t PortCodeFromPosition(std::uint8_t value) {
  return value >= kFirstGroupCode ? value : PortCodeOfPosition(value);
}

std::uint8_t PortCodeFromPositionWide(std::uint8_t value) {
  if (value == 0 || value >= kFirstGroupCode) return value;
  // Position 65 becomes 29, whose code is 21, and 21 + 64 = 85.
  if (InRange(value, 37, 72)) return static_cast<std::uint8_t>(PortCodeOfPosition(value - 36) + 64);
  // chosen: 73-128 are no position and give 0, as PortCodeOfPosition does.
  return PortCodeOfPosition(value);
}

std::uint8_t SkipPositionGap(std::uint8_t position) { return position == 33 ? 37 : position; }

std::uint8_t PortPositionCount() { return kPositionCount; }

std::uint8_t ParsePortNumber(const PortRecord& record, unsigned p) {
  return ParsePort(record, p, PortForm::FirstSet);
}

std::uint8_t ParseLinePortNumber(const PortRecord& record, unsigned p) {
  return ParsePort(record, p, PortForm::Circuit);
}

std::uint8_t ParsePortNumberWide(const PortRecord& record, unsigned p) {
  return ParsePort(record, p, PortForm::BothSets);
}

std::uint8_t ParseExtendedPortNumber(const PortRecord& record, unsigned p) {
  return ParsePort(record, p, PortForm::BothSetsAndGroups);
}

std::uint8_t ParsePortNumberNoGroup(const PortRecord& record, unsigned p) {
  if (LineCharAt(record, p) == '8') return kNotAPort;
  return ParseExtendedPortNumber(record, p);
}

bool IsLastFourPortCode(std::uint8_t code) {
  return InRange(code, 21, 24) || InRange(code, 85, 88);
}

std::uint8_t ParseWidePortCodeNoLastFour(const PortRecord& record, unsigned p) {
  const std::uint8_t code = PortCodeFromPositionWide(ParsePortNumberWide(record, p));
  // An invalid number is already 255 here, because the conversion passes it through; "129" becomes
  // position 29, then code 21, and is refused.
  return IsLastFourPortCode(code) ? kNotAPort : code;
}

void AppendPortNumber(PortRecord& record, std::uint8_t code) {
  // Reads the shared split at the time of the call, so SplitDecimalDigits must run first; index 0
  // is the units digit.
  const auto digit = [](unsigned i) { return static_cast<char>('0' + g_DigitSplit.digits[i]); };
  if (code > 128) {
    SplitDecimalDigits(code - kFirstGroupCode);
    AppendLineChar(record, '8');
  } else {
    // Code 85 is looked up as 21, which gives 129, and 129 + 36 = 165. Code 0 comes out as "000".
    SplitDecimalDigits(code > 64 ? PortNumberOfCode(code - 64) + 36 : PortNumberOfCode(code));
    AppendLineChar(record, digit(2));
  }
  AppendLineChar(record, digit(1));
  AppendLineChar(record, digit(0));
}

std::uint8_t CircuitOfPosition(std::uint8_t position) {
  if (InRange(position, 1, 10)) return position;
  if (InRange(position, 13, 28)) return static_cast<std::uint8_t>(position - 2);
  return 0;
}

std::uint8_t* CircuitRow(std::uint8_t circuit) { return g_CircuitRows[circuit - 1]; }

std::uint8_t& CircuitMarker(std::uint8_t circuit) { return g_CircuitMarkers[circuit - 1][0]; }

bool CircuitValueTakenSingle(std::uint8_t l, std::uint8_t a, std::uint8_t b) {
  for (std::uint8_t position = 1; position <= PortPositionCount(); ++position) {
    const std::uint8_t c = CircuitOfPosition(position);
    // Circuit l is left out so that it may keep the value it already holds.
    if (c == 0 || c == l) continue;
    const std::uint8_t* row = CircuitRow(c);
    // Only bits 4-0 of row byte 0 are compared, so a b above 31 never matches.
    if (row[1] == a && (row[0] & 0x1F) == b && CircuitMarker(c) != kCircuitUnnumbered) {
      return true;
    }
  }
  return false;
}

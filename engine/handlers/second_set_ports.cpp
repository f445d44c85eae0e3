// Second-set port numbers and codes, and the hex values: slots 174, 176-178
// and kind 1 of 179, with the numbers 9521, 9522, 9523 and 9530 (9520 is one
// of the engine's session records).
//
// Line layouts (three-digit positions; every number here is one higher):
//   9521, 9522    port 4-6 "-" 7  data from 8
//   9523, 9530    single: port 4-6 "," 7 "-" 8  data from 9
//                 range:  first 4-6 "," 7  last 8-10 "-" 11  data from 12
//   9520          value 4 "-" 5  eight hex characters 6-13
//
// g_SecondPortRows: port code c (65..128) at row c - 65.
//   0-3 the 9-digit number (9521), 32 bits low byte first
//   4-6 five dial digits (9522), first digit high; the low nibble of 6 is not theirs
//   11-12 four dial digits (9523)
//   13 bit 7 the number is set (9521)
//   15 the code of 9530 as a digit pair

#include "engine/handlers/second_set_ports.h"

#include <iterator>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/bank_settings.h"
#include "engine/handlers/circuit_settings.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

// chosen: byte 8 = 1 for all four: the next digit after a read or write
// starts a new first port.
constexpr ProgramNumberEntry kRecords[] = {
    {"9521", {kRecordPlain, 0x11, {0x33, 0x19}, 1, 176, 0, 0, 0}},
    {"9522", {kRecordPlain, 0x11, {0x33, 0x15}, 1, 177, 0, 0, 0}},
    {"9523", {kRecordPlain, 0x21, {0x33, 0x03, 0x14}, 1, 179, 1, 0, 0}},
    {"9530", {kRecordPlain, 0x21, {0x33, 0x03, 0x22}, 1, 178, 0, 0, 0}},
};
static_assert(std::size(kRecords) == 4);

constexpr SlotBinding kSlots[] = {
    /* 174 */ {174, WriteHexWord, ReadHexWord},                    // hex values
    /* 176 */ {176, WriteSecondPortNumber, ReadSecondPortNumber},  // 9-digit numbers
    /* 177 */ {177, WriteSecondPortDigits, ReadSecondPortDigits},  // 5-digit codes
    /* 178 */ {178, WriteSecondPortCode, ReadSecondPortCode},      // two-digit codes
};

constexpr std::uint8_t kFirstCode = 65;
constexpr std::uint8_t kLastCode = 128;
constexpr std::uint8_t kFirstPosition = 37;
constexpr std::uint32_t kLargestNumber = 268435455;
constexpr unsigned kNumberDigits = 9;
constexpr unsigned kCodeDigits = 5;
constexpr std::uint8_t kNumberSet = 0x80;

std::uint8_t* RowOfCode(std::uint8_t code) { return g_SecondPortRows[code - kFirstCode]; }

bool IsSecondSetCode(std::uint8_t code) { return code >= kFirstCode && code <= kLastCode; }

// The row of the second-set port whose number is at p, nullptr for "000",
// an invalid number or a first-set port.
std::uint8_t* PortRow(const PortRecord& record, unsigned p) {
  const std::uint8_t code = PortCodeFromPositionWide(ParsePortNumberWide(record, p));
  return IsSecondSetCode(code) ? RowOfCode(code) : nullptr;
}

unsigned RowIndex(const std::uint8_t* row) {
  return static_cast<unsigned>((row - g_SecondPortRows[0]) / sizeof g_SecondPortRows[0]);
}

// A row that lost its number: when the first port of its group of four has
// both status bytes 0xFF, the row's own port takes them too.
void ApplyStatusRule(unsigned r) {
  const PortRecord& first = g_PortRecords[4 * (r / 4)];  // port code 4(r div 4) + 1
  if (first.terminalStatus != 0xFF || first.status != 0xFF) return;
  PortRecord& port = g_PortRecords[r + kFirstCode - 1];
  port.terminalStatus = 0xFF;
  port.status = 0xFF;
}

// The ports of a single or range entry as positions, and where the data begins.
struct Ports {
  std::uint8_t first = 0;
  std::uint8_t last = 0;
  unsigned dataAt = 0;
  bool single = false;
  bool valid = false;
};

// Single form: the port check. Range form: both are ports, the first one of
// the second set, first not above last, and "-" at position 11 when asked.
Ports ParsePorts(const PortRecord& record, bool rangeNeedsDash) {
  Ports ports;
  ports.single = LineCharAt(record, At(8)) == '-';
  ports.first = ParsePortNumberWide(record, At(4));
  if (ports.single) {
    ports.last = ports.first;
    ports.dataAt = At(9);
    ports.valid = PortRow(record, At(4)) != nullptr;
    return ports;
  }
  ports.last = ParsePortNumberWide(record, At(8));
  ports.dataAt = At(12);
  const auto isPort = [](std::uint8_t position) { return position != 0 && position != kRefused; };
  ports.valid = (!rangeNeedsDash || LineCharAt(record, At(11)) == '-') && isPort(ports.first) &&
                isPort(ports.last) && ports.first >= kFirstPosition && ports.first <= ports.last;
  return ports;
}

// The row of a single-form read, nullptr when the entry is no such read.
std::uint8_t* ReadRow(const PortRecord& record) {
  return LineCharAt(record, At(8)) == '-' ? PortRow(record, At(4)) : nullptr;
}

// Calls store(row) for the row of every second-set position of the range.
template <typename Store>
void ForEachRow(const Ports& ports, Store store) {
  for (unsigned position = ports.first; position <= ports.last; ++position) {
    const std::uint8_t code = PortCodeFromPositionWide(static_cast<std::uint8_t>(position));
    if (IsSecondSetCode(code) && !store(RowOfCode(code))) return;
  }
}

}  // namespace

extern const HandlerFamily g_SecondSetPortFamily = {"second-set ports", kRecords, kSlots};

// ---- 9521 -----------------------------------------------------------------

std::uint8_t WriteSecondPortNumber(PortRecord& record) {
  std::uint8_t* row = PortRow(record, At(4));
  if (row == nullptr) return 1;
  const bool clear = IsSingleZero(record, At(8));
  std::uint32_t number = 0;
  if (!clear) {
    // All nine digits: a blank among them refuses the field.
    number = ParseLongField(record, At(8), kNumberDigits, 0, kLargestNumber);
    if (number == kRefusedLong) return 1;
    // The number moves: every port that holds it loses it first.
    for (unsigned r = 0; r < std::size(g_SecondPortRows); ++r) {
      std::uint8_t* other = g_SecondPortRows[r];
      if (GetLongValue(other) != number || (other[13] & kNumberSet) == 0) continue;
      SetLongValue(0, other);
      other[13] &= static_cast<std::uint8_t>(~kNumberSet);
      ApplyStatusRule(r);
    }
  }
  SetLongValue(number, row);
  if (GetLongValue(row) != number) return 2;
  SetMaskBits(!clear, kNumberSet, &row[13]);
  if (number == 0) ApplyStatusRule(RowIndex(row));
  return 0;
}

std::uint8_t ReadSecondPortNumber(PortRecord& record) {
  const std::uint8_t* row = PortRow(record, At(4));
  if (row == nullptr) return 1;
  if ((row[13] & kNumberSet) != 0) AppendNumber32(record, GetLongValue(row), kNumberDigits, 10);
  return 0;
}

// ---- 9522 -----------------------------------------------------------------

std::uint8_t WriteSecondPortDigits(PortRecord& record) {
  std::uint8_t* row = PortRow(record, At(4));
  const unsigned p = At(8);
  const bool clear = IsSingleZero(record, p);
  if (row == nullptr || (LineCharAt(record, p) == '0' && !clear)) return 1;
  // The code moves: the first port that holds it loses it.
  for (unsigned r = 0; r < std::size(g_SecondPortRows); ++r) {
    std::uint8_t* other = g_SecondPortRows[r];
    if (VerifyDialDigits(record, kCodeDigits, p, other + 4) != 0) continue;
    if (ClearDigitField(kCodeDigits, other + 4) != 0) return 2;
    ApplyStatusRule(r);
    break;
  }
  if (clear) {
    if (ClearDigitField(kCodeDigits, row + 4) != 0) return 2;
    ApplyStatusRule(RowIndex(row));
    return 0;
  }
  return StoreDialDigits(record, kCodeDigits, p, row + 4);
}

std::uint8_t ReadSecondPortDigits(PortRecord& record) {
  const std::uint8_t* row = PortRow(record, At(4));
  if (row == nullptr) return 1;
  AppendDialDigits(record, kCodeDigits, row + 4);
  return 0;
}

// ---- 9523 -----------------------------------------------------------------

std::uint8_t WriteSecondPortFourDigitCode(PortRecord& record) {
  const Ports ports = ParsePorts(record, true);
  if (!ports.valid) return 1;
  const bool clear = IsSingleZero(record, ports.dataAt);
  std::uint8_t result = 0;
  ForEachRow(ports, [&](std::uint8_t* row) {
    result = StoreFourDigitCode(record, ports.dataAt, clear, row + 11);
    return result == 0;
  });
  return result;
}

std::uint8_t ReadSecondPortFourDigitCode(PortRecord& record) {
  const std::uint8_t* row = ReadRow(record);
  if (row == nullptr) return 1;
  AppendDialDigits(record, 4, row + 11);
  return 0;
}

// ---- 9530 -----------------------------------------------------------------

std::uint8_t WriteSecondPortCode(PortRecord& record) {
  const Ports ports = ParsePorts(record, false);
  const std::uint8_t code = ParseByteField(record, ports.dataAt, 2, 0, 44);
  if (!ports.valid || code == kRefused || !CodeListed(g_CodeValidMapA, code) || code == 9) return 1;
  std::uint8_t result = 0;
  ForEachRow(ports, [&](std::uint8_t* row) {
    if (StoreDigitPair(record, ports.dataAt, row[15]) != 0) result = 2;
    return true;
  });
  return result;
}

std::uint8_t ReadSecondPortCode(PortRecord& record) {
  const std::uint8_t* row = ReadRow(record);
  if (row == nullptr) return 1;
  AppendDigitPair(record, row[15]);
  return 0;
}

// ---- 9520 -----------------------------------------------------------------

std::uint8_t WriteHexWord(PortRecord& record) {
  const std::uint8_t value = ParseByteField(record, At(4), 1, 1, 2);
  if (value == kRefused) return 1;
  std::uint8_t* stored = &g_HexValueBlock[4 * (value - 1)];
  return StoreHexDigits(record, 8, At(6), stored);
}

std::uint8_t ReadHexWord(PortRecord& record) {
  const std::uint8_t value = ParseByteField(record, At(4), 1, 1, 2);
  if (value == kRefused) return 1;
  AppendHexDigits(record, 8, &g_HexValueBlock[4 * (value - 1)]);
  return 0;
}

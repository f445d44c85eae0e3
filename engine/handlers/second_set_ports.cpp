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
#include "engine/handlers/circuit_settings.h"
#include "engine/handlers/code_maps.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kHexWordSlot = 174;
constexpr std::uint8_t kNumberSlot = 176;
constexpr std::uint8_t kDigitsSlot = 177;
constexpr std::uint8_t kCodeSlot = 178;

constexpr ProgramNumberEntry kRecords[] = {
    {"9521", PlainRecord(kNumberSlot, {Digits(3)}, {Digits(1, 9)})},
    {"9522", PlainRecord(kDigitsSlot, {Digits(3)}, {Digits(1, 5)})},
    {"9523", PlainRecord(kFourDigitCodeSlot, kPortKeys, {Digits(1, 4)}, kSecondSetCodeKind)},
    {"9530", PlainRecord(kCodeSlot, kPortKeys, {Digits(2)})},
};

constexpr SlotBinding kSlots[] = {
    /* 174 */ {kHexWordSlot, WriteHexWord, ReadHexWord},                   // hex values
    /* 176 */ {kNumberSlot, WriteSecondPortNumber, ReadSecondPortNumber},  // 9-digit numbers
    /* 177 */ {kDigitsSlot, WriteSecondPortDigits, ReadSecondPortDigits},  // 5-digit codes
    /* 178 */ {kCodeSlot, WriteSecondPortCode, ReadSecondPortCode},        // two-digit codes
};

constexpr std::uint32_t kLargestNumber = 268435455;
constexpr unsigned kNumberDigits = 9;
constexpr unsigned kCodeDigits = 5;
constexpr std::uint8_t kNumberSet = 0x80;

// The position 37..68 of the second-set port number at p, kRefused for "000",
// an invalid number or a first-set port.
std::uint8_t SecondSetPosition(const PortRecord& record, unsigned p) {
  const std::uint8_t position = ParsePortNumberWide(record, p);
  return InRange(position, kFirstSecondSetPosition, kLastSecondSetPosition) ? position : kRefused;
}

// The row of the second-set port whose number is at p, nullptr for "000",
// an invalid number or a first-set port.
std::uint8_t* PortRow(const PortRecord& record, unsigned p) {
  const std::uint8_t position = SecondSetPosition(record, p);
  return position == kRefused ? nullptr : SecondPortRow(PortCodeFromPositionWide(position));
}

unsigned RowIndex(const std::uint8_t* row) {
  return static_cast<unsigned>((row - g_SecondPortRows[0]) / sizeof g_SecondPortRows[0]);
}

// A row that lost its number: when the first port of its group of four has
// both status bytes 0xFF, the row's own port takes them too.
void ApplyStatusRule(unsigned r) {
  const PortRecord& first = g_PortRecords[4 * (r / 4)];  // port code 4(r div 4) + 1
  if (first.terminalStatus != 0xFF || first.status != 0xFF) return;
  PortRecord& port = g_PortRecords[r + kFirstSecondSetCode - 1];
  port.terminalStatus = 0xFF;
  port.status = 0xFF;
}

// The row of a single-form read, nullptr when the entry is no such read.
std::uint8_t* ReadRow(const PortRecord& record) {
  const std::uint8_t code = SecondSetReadCode(record);
  return code == 0 ? nullptr : SecondPortRow(code);
}

}  // namespace

extern const HandlerFamily g_SecondSetPortFamily = {"second-set ports", kRecords, kSlots};

std::uint8_t* SecondPortRow(std::uint8_t code) {
  return g_SecondPortRows[code - kFirstSecondSetCode];
}

SecondSetPorts ParseSecondSetPorts(const PortRecord& record, bool rangeNeedsDash) {
  const bool single = LineCharAt(record, At(8)) == '-';
  SecondSetPorts ports;
  ports.first = SecondSetPosition(record, At(4));
  ports.last = single ? ports.first : SecondSetPosition(record, At(8));
  ports.data = At(single ? 9 : 12);
  const bool ended = single || !rangeNeedsDash || LineCharAt(record, At(11)) == '-';
  ports.valid = ended && ports.first != kRefused && ports.last != kRefused &&
                ports.first <= ports.last;
  return ports;
}

std::uint8_t SecondSetReadCode(const PortRecord& record) {
  if (LineCharAt(record, At(8)) != '-') return 0;
  const std::uint8_t position = SecondSetPosition(record, At(4));
  return position == kRefused ? 0 : PortCodeFromPositionWide(position);
}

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
  const SecondSetPorts ports = ParseSecondSetPorts(record, true);
  if (!ports.valid) return 1;
  const bool clear = IsSingleZero(record, ports.data);
  std::uint8_t result = 0;
  ForEachSecondSetCode(ports, [&](std::uint8_t code) {
    result = StoreFourDigitCode(record, ports.data, clear, SecondPortRow(code) + 11);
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

namespace {

constexpr std::uint8_t kCode9[] = {9};
constexpr CodeCheck kCode9530{0, 44, g_CodeValidMapA, kCode9};

}  // namespace

std::uint8_t WriteSecondPortCode(PortRecord& record) {
  const SecondSetPorts ports = ParseSecondSetPorts(record, false);
  if (!ports.valid || ParseCode(record, ports.data, kCode9530) == kRefused) return 1;
  std::uint8_t result = 0;
  ForEachSecondSetCode(ports, [&](std::uint8_t code) {
    if (StoreDigitPair(record, ports.data, SecondPortRow(code)[15]) != 0) result = 2;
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

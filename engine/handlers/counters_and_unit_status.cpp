// Counters, card slots and unit status: slots 73, 96, 97, 98 and 99 and the
// numbers 009, 011, 016, 017 and 018. The write halves of 011 and 018 are
// the engine's NoOpHandler.
//
// Line layouts (three-digit positions):
//   009   port 4-6 "," 7  "-" 8  "00" 9-10                  (single)
//         first 4-6 "," 7  last 8-10 "-" 11  "00" 12-13     (range)
//   011   card slot 4-5 "-" 6
//   016   record 4-5 "," 6  "-" 7  flag 8                   (single)
//         first 4-5 "," 6  last 7-8 "-" 9  flag 10          (range)
//   017   unit 4-5 "-" 6  flag 7
//   018   unit 4-5 "-" 6

#include "engine/handlers/counters_and_unit_status.h"

#include <iterator>

#include "engine/bit_fields.h"
#include "engine/descriptors.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/handlers/port_ranges.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kCountersSlot = 73;
constexpr std::uint8_t kCardInfoSlot = 96;
constexpr std::uint8_t kRecordFlagSlot = 97;
constexpr std::uint8_t kStatusBitsSlot = 98;
constexpr std::uint8_t kStatusFlagSlot = 99;

constexpr ProgramNumberEntry kRecords[] = {
    {"009", PlainRecord(kCountersSlot, kPortKeys, {Digits(2)})},
    {"011", PlainRecord(kCardInfoSlot, {Digits(2)}, {})},
    {"016", PlainRecord(kRecordFlagSlot, kSpanKeys, {Digits(1)}, 0, 0, 0x80)},
    {"017", PlainRecord(kStatusFlagSlot, {Digits(2)}, {Digits(1)})},
    {"018", PlainRecord(kStatusBitsSlot, {Digits(2)}, {})},
};

constexpr SlotBinding kSlots[] = {
    /* 073 */ {kCountersSlot, WritePortCounters, ReadPortCounters},        // port counters
    /* 096 */ {kCardInfoSlot, nullptr, ReadSlotCardInfo},                  // card slot (read only)
    /* 097 */ {kRecordFlagSlot, WriteRecordFlag16, ReadRecordFlag16},      // record flags
    /* 098 */ {kStatusBitsSlot, nullptr, ReadPortStatusBits},  // unit status (read only)
    /* 099 */ {kStatusFlagSlot, WritePortStatusFlag, ReadPortStatusFlag},  // unit status flag
};

// Whether the first key field (`width` digits) is followed by ",-": the
// single form; anything else after the "," is a range.
bool IsSingleForm(const PortRecord& record, unsigned width) {
  return LineCharAt(record, At(4) + width + 1) == '-';
}

// ---- 009 ---------------------------------------------------------------------------

// The port code of the three digits at p; 0 for "000" and for invalid ports.
std::uint8_t CounterPortCode(const PortRecord& record, unsigned p) {
  const std::uint8_t code = PortCodeFromPosition(ParsePortNumber(record, p));
  return code == kNotAPort ? 0 : code;
}

constexpr unsigned kCountersPerPort = std::size(g_PortCounters[0]);

// Clears the counters of a code; 2 when any reads back non-zero.
std::uint8_t ClearCounters(std::uint8_t code) {
  std::uint8_t* counters = g_PortCounters[code];
  for (unsigned i = 0; i < kCountersPerPort; ++i) counters[i] = 0;
  for (unsigned i = 0; i < kCountersPerPort; ++i) {
    if (counters[i] != 0) return 2;
  }
  return 0;
}

// ---- 011 ---------------------------------------------------------------------------

// The card type whose read shows the kinds of its ports.
constexpr std::uint8_t kFourPortCard = 31;
constexpr unsigned kCardPorts = 4;

// ---- 016 ---------------------------------------------------------------------------

constexpr std::uint8_t kFlagRecords = 16;

// ---- 017, 018 ----------------------------------------------------------------------

constexpr std::uint8_t kUnitFlag = 0x80;  // 017
constexpr std::uint8_t kUnitBit1 = 0x02;  // 018, unit 0 only
constexpr std::uint8_t kUnitBit0 = 0x01;  // 018
constexpr std::uint8_t kStatusPortCode = 132;  // unit 0

std::uint8_t ParseUnit(const PortRecord& record) {
  return ParseByteField(record, At(4), 2, 0, 2);
}

// The status byte of unit 0..2, nullptr for an invalid unit or one whose port
// code is not set.
std::uint8_t* UnitStatusByte(std::uint8_t unit) {
  if (unit == kRefused) return nullptr;
  const std::uint8_t code = unit == 0 ? kStatusPortCode : g_UnitPortCodes[unit - 1];
  // chosen: a code outside the port records (no setting writes one) is
  // refused like an unset one.
  if (code == 0 || code > std::size(g_PortRecords)) return nullptr;
  return &g_PortRecords[code - 1].statusBits;
}

}  // namespace

extern const HandlerFamily g_CounterAndUnitStatusFamily = {"counters and unit status", kRecords,
                                                           kSlots};

// ---- 009 ---------------------------------------------------------------------------

// chosen: only the pending port is left; g_PendingKey and g_PendingValue,
// which nothing names for 009, keep what they hold.
std::uint8_t WritePortCounters(PortRecord& record) {
  const PortKeys keys = ParsePortKeys(record, kFirstSet);
  if (!keys.valid || ParseByteField(record, keys.next, 2, 0, 0) == kRefused) return 1;
  const std::uint8_t first = PortCodeFromPosition(keys.from);
  return WalkPorts(kFirstSet, keys, RangeWalk::StopAtDifference,
                   [first](std::uint8_t code) -> std::uint8_t {
                     if (ClearCounters(code) != 0) return 2;
                     g_KeyResult = 5;
                     g_PendingPort = first;
                     return 0;
                   });
}

std::uint8_t ReadPortCounters(PortRecord& record) {
  // chosen: a read takes only the single form; a range answers 1.
  const std::uint8_t code = CounterPortCode(record, At(4));
  if (code == 0 || !IsSingleForm(record, 3)) return 1;
  for (unsigned i = 0; i < kCountersPerPort; ++i) {
    if (i != 0) AppendLineChar(record, ',');
    AppendNumber(record, g_PortCounters[code][i], 3, 10);
  }
  return 0;
}

// ---- 011 ---------------------------------------------------------------------------

std::uint8_t ReadSlotCardInfo(PortRecord& record) {
  const std::uint8_t number = ParseByteField(record, At(4), 2, 11, 39);
  if (number == kRefused) return 1;
  const std::uint8_t slot = CardSlotFromNumber(number);
  if (slot >= kNoCardSlot) return 1;
  const std::uint8_t cardType = GetSlotCardTypeCopy(slot);
  if (cardType != kFourPortCard) {
    AppendNumber(record, cardType, 3, 10);
    return 0;
  }
  for (unsigned port = 0; port < kCardPorts; ++port) {
    if (port != 0) AppendLineChar(record, ',');
    AppendNumber(record, GetPortKind(slot, port), 3, 10);
  }
  return 0;
}

// ---- 016 ---------------------------------------------------------------------------

std::uint8_t WriteRecordFlag16(PortRecord& record) {
  const std::uint8_t mask = CurrentProgramRecord().mask;
  KeySpan records;
  if (!ParseKeySpan(record, kFlagRecords, records)) return 1;
  const std::uint8_t flag = ParseByteField(record, records.data, 1, 0, 1);
  if (flag == kRefused) return 1;
  for (unsigned n = records.first; n <= records.last; ++n) {
    if (StoreMaskBits(flag == 1, mask, &g_FlagRecords16[n - 1][0]) != 0) return 2;
  }
  return 0;
}

std::uint8_t ReadRecordFlag16(PortRecord& record) {
  // chosen: a read takes only the single form; a range answers 1.
  const std::uint8_t n = ParseSingleKey(record, kFlagRecords);
  if (n == 0) return 1;
  AppendDigit(record, (g_FlagRecords16[n - 1][0] & CurrentProgramRecord().mask) != 0);
  return 0;
}

// ---- 017, 018 ----------------------------------------------------------------------

std::uint8_t WritePortStatusFlag(PortRecord& record) {
  std::uint8_t* byte = UnitStatusByte(ParseUnit(record));
  const std::uint8_t flag = ParseByteField(record, At(7), 1, 0, 1);
  if (byte == nullptr || flag == kRefused) return 1;
  return StoreMaskBits(flag == 1, kUnitFlag, byte);
}

std::uint8_t ReadPortStatusFlag(PortRecord& record) {
  const std::uint8_t* byte = UnitStatusByte(ParseUnit(record));
  if (byte == nullptr) return 1;
  AppendDigit(record, (*byte & kUnitFlag) != 0);
  return 0;
}

std::uint8_t ReadPortStatusBits(PortRecord& record) {
  const std::uint8_t unit = ParseUnit(record);
  const std::uint8_t* byte = UnitStatusByte(unit);
  if (byte == nullptr) return 1;
  AppendDigit(record, unit == 0 && (*byte & kUnitBit1) != 0);
  AppendDigit(record, (*byte & kUnitBit0) != 0);
  return 0;
}

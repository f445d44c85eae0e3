// Circuit settings: slots 170-173, 175 and 179 and their 13 numbers.
//
// Line layouts (three-digit positions; every number here is one higher):
//   single  circuit 4-6 "," 7 "-" 8  data from 9
//   range   first 4-6 "," 7  last 8-10 "-" 11  data from 12
//   9502    circuit 4-6 "-" 7  number 8-9
//
// Circuit l keeps its row in g_CircuitRows (CircuitRow, engine/port_numbers.h):
//   0 bits 4-0 value (9500)   1 bits 7-5 class (9501), bits 4-0 number (9502)
//   2-3 nibbles (9510-9513)   4-5 choices (9514-9518)   6-7 code (9519)
// The pair (byte 1, bits 4-0 of byte 0) is unique over the circuits whose
// marker is not 99.

#include "engine/handlers/circuit_settings.h"

#include <string_view>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/second_set_ports.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kValueSlot = 170;   // 9500
constexpr std::uint8_t kClassSlot = 171;   // 9501
constexpr std::uint8_t kNibbleSlot = 172;  // 9510-9513
constexpr std::uint8_t kChoiceSlot = 173;  // 9514-9518
constexpr std::uint8_t kNumberSlot = 175;  // 9502

// A first circuit of three digits and a last one of none or three: the keys
// of a port range.
constexpr ProgramNumberRecord CircuitRange(std::uint8_t slot, std::uint8_t data,
                                           std::uint8_t kind = 0) {
  return PlainRecord(slot, kPortKeys, {data}, kind);
}

constexpr ProgramNumberEntry kRecords[] = {
    {"9500", CircuitRange(kValueSlot, Digits(2))},
    {"9501", CircuitRange(kClassSlot, Digits(1))},
    {"9502", PlainRecord(kNumberSlot, {Digits(3)}, {Digits(2)})},
    {"9510", CircuitRange(kNibbleSlot, Digits(1), 0)},
    {"9511", CircuitRange(kNibbleSlot, Digits(1), 1)},
    {"9512", CircuitRange(kNibbleSlot, Digits(1), 2)},
    {"9513", CircuitRange(kNibbleSlot, Digits(1), 3)},
    {"9514", CircuitRange(kChoiceSlot, Digits(1), 0)},
    {"9515", CircuitRange(kChoiceSlot, Digits(1), 1)},
    {"9516", CircuitRange(kChoiceSlot, Digits(1), 2)},
    {"9517", CircuitRange(kChoiceSlot, Digits(1), 3)},
    {"9518", CircuitRange(kChoiceSlot, Digits(1), 4)},
    {"9519", CircuitRange(kFourDigitCodeSlot, Digits(1, 4), kCircuitCodeKind)},
};

constexpr SlotBinding kSlots[] = {
    /* 170 */ {kValueSlot, WriteCircuitValue, ReadCircuitValue},            // value
    /* 171 */ {kClassSlot, WriteCircuitClass, ReadCircuitClass},            // class
    /* 172 */ {kNibbleSlot, WriteCircuitNibble, ReadCircuitNibble},         // nibble choices
    /* 173 */ {kChoiceSlot, WriteCircuitChoice, ReadCircuitChoice},         // two-bit choices
    /* 175 */ {kNumberSlot, WriteCircuitNumber, ReadCircuitNumber},         // number
    /* 179 */ {kFourDigitCodeSlot, WriteFourDigitCode, ReadFourDigitCode},  // four-digit codes
};

constexpr std::uint8_t kValueBits = 0x1F;
constexpr std::uint8_t kClassBits = 0xE0;
constexpr unsigned kCodeByte = 6;  // of a circuit's row
// The circuits of the card form: "113" and "121".
constexpr std::uint8_t kCardCircuits[] = {11, 19};

bool IsCircuit(std::uint8_t circuit) { return circuit != 0 && circuit != kRefused; }

using Conversion = std::uint8_t (*)(const PortRecord& record, unsigned p);

// The circuits of a single or range entry, and where its data begins.
struct Circuits {
  std::uint8_t first = 0;
  std::uint8_t last = 0;
  unsigned dataAt = 0;
  bool single = false;
  bool valid = false;  // both are circuits and first does not exceed last
};

Circuits ParseCircuits(const PortRecord& record, Conversion conversion) {
  Circuits c;
  c.single = LineCharAt(record, At(8)) == '-';
  c.first = conversion(record, At(4));
  c.last = c.single ? c.first : conversion(record, At(8));
  c.dataAt = At(c.single ? 9 : 12);
  c.valid = IsCircuit(c.first) && IsCircuit(c.last) && c.first <= c.last;
  return c;
}

// The circuit of a read: single form only.
std::uint8_t ReadCircuit(const PortRecord& record, Conversion conversion) {
  const Circuits c = ParseCircuits(record, conversion);
  return c.single && c.valid ? c.first : 0;
}

struct CircuitField {
  std::uint8_t byte;
  FieldBits bits;
};

// 172 and 173 by kind 0..
constexpr CircuitField kNibbles[] = {
    {2, FieldBits::HighNibble},  // 9510
    {2, FieldBits::LowNibble},   // 9511
    {3, FieldBits::HighNibble},  // 9512
    {3, FieldBits::LowNibble},   // 9513
};
constexpr CircuitField kChoices[] = {
    {4, FieldBits::HighNibble},  // 9514
    {4, FieldBits::LowNibble},   // 9515
    {5, FieldBits::Bits76},      // 9516
    {5, FieldBits::Bits54},      // 9517
    {5, FieldBits::LowNibble},   // 9518
};

template <std::size_t N>
const CircuitField* FieldOfKind(const CircuitField (&fields)[N]) {
  const std::uint8_t kind = CurrentKind();
  return kind < N ? &fields[kind] : nullptr;
}

// Every circuit of the range takes the value; all are written, and the answer
// is 2 when any did not read back.
std::uint8_t WriteField(PortRecord& record, const CircuitField* f, std::uint8_t maximum) {
  const Circuits c = ParseCircuits(record, CircuitFromCardPortNumber);
  const std::uint8_t value = ParseByteField(record, c.dataAt, 1, 1, maximum);
  if (f == nullptr || !c.valid || value == kRefused) return 1;
  std::uint8_t result = 0;
  for (unsigned l = c.first; l <= c.last; ++l) {
    if (StoreFieldBits(f->bits, value, CircuitRow(static_cast<std::uint8_t>(l)) + f->byte) != 0) {
      result = 2;
    }
  }
  return result;
}

std::uint8_t ReadField(PortRecord& record, const CircuitField* f) {
  const std::uint8_t l = ReadCircuit(record, CircuitFromCardPortNumber);
  if (f == nullptr || l == 0) return 1;
  AppendNumber(record, GetFieldBits(f->bits, CircuitRow(l) + f->byte), 1, 16);
  return 0;
}

// Whether another unmarked circuit holds the pair: the single form tests the
// one circuit, the range form each circuit by the range rule.
bool PairTaken(const Circuits& c, LowerCircuitMatch rule, std::uint8_t l, std::uint8_t a,
               std::uint8_t b) {
  return c.single ? CircuitValueTakenSingle(l, a, b) : CircuitValueTaken(l, a, b, rule);
}

struct Pair {
  std::uint8_t a;  // row byte 1
  std::uint8_t b;  // bits 4-0 of row byte 0
};

// 9500 and 9501: every unmarked circuit of the range is tested with the pair
// that pairOf(row) says it would hold (a clash refuses the whole entry); then
// store(row) writes each circuit, marked ones too, and the first that does
// not read back answers 2.
template <typename PairOf, typename Store>
std::uint8_t CheckThenStore(const Circuits& c, LowerCircuitMatch rule, PairOf pairOf, Store store) {
  for (unsigned l = c.first; l <= c.last; ++l) {
    const auto circuit = static_cast<std::uint8_t>(l);
    if (CircuitMarker(circuit) == kCircuitUnnumbered) continue;
    const Pair pair = pairOf(CircuitRow(circuit));
    if (PairTaken(c, rule, circuit, pair.a, pair.b)) return 1;
  }
  for (unsigned l = c.first; l <= c.last; ++l) {
    if (!store(CircuitRow(static_cast<std::uint8_t>(l)))) return 2;
  }
  return 0;
}

// ---- 179 kind 0 -----------------------------------------------------------

std::uint8_t WriteCircuitCode(PortRecord& record) {
  const Circuits c = ParseCircuits(record, CircuitFromCardPortNumber);
  if (!c.valid) return 1;
  const bool clear = IsSingleZero(record, c.dataAt);
  for (unsigned l = c.first; l <= c.last; ++l) {
    std::uint8_t* code = CircuitRow(static_cast<std::uint8_t>(l)) + kCodeByte;
    if (StoreFourDigitCode(record, c.dataAt, clear, code) != 0) return 2;
  }
  return 0;
}

std::uint8_t ReadCircuitCode(PortRecord& record) {
  const std::uint8_t l = ReadCircuit(record, CircuitFromCardPortNumber);
  if (l == 0) return 1;
  AppendDialDigits(record, 4, CircuitRow(l) + kCodeByte);
  return 0;
}

}  // namespace

extern const HandlerFamily g_CircuitSettingFamily = {"circuit settings", kRecords, kSlots};

std::uint8_t CircuitFromPortNumber(const PortRecord& record, unsigned p) {
  const std::uint8_t position = ParsePortNumber(record, p);
  return position == kRefused ? kRefused : CircuitOfPosition(position);
}

std::uint8_t CircuitFromCardPortNumber(const PortRecord& record, unsigned p) {
  const std::uint8_t circuit = CircuitFromPortNumber(record, p);
  if (circuit == kRefused) return kRefused;
  return circuit == kCardCircuits[0] || circuit == kCardCircuits[1] ? circuit : 0;
}

bool CircuitValueTaken(std::uint8_t l, std::uint8_t a, std::uint8_t b, LowerCircuitMatch rule) {
  for (std::uint8_t position = 1; position <= PortPositionCount(); ++position) {
    const std::uint8_t c = CircuitOfPosition(position);
    if (c == 0 || c == l || CircuitMarker(c) == kCircuitUnnumbered) continue;
    const std::uint8_t* row = CircuitRow(c);
    const bool byteOne = row[1] == a;
    const bool lowBits = (row[1] & kValueBits) == (a & kValueBits);
    const bool byteZero = (row[0] & kValueBits) == b;
    bool match = byteOne && byteZero;
    if (c < l && rule == LowerCircuitMatch::ByteOne) match = byteOne;
    if (c < l && rule == LowerCircuitMatch::LowBits) match = lowBits && byteZero;
    if (match) return true;
  }
  return false;
}

// ---- 9500, 9501 ------------------------------------------------------------

std::uint8_t WriteCircuitValue(PortRecord& record) {
  const Circuits c = ParseCircuits(record, CircuitFromPortNumber);
  const std::uint8_t value = ParseByteField(record, c.dataAt, 2, 0, 31);
  if (!c.valid || value == kRefused) return 1;
  return CheckThenStore(
      c, LowerCircuitMatch::ByteOne,
      [value](const std::uint8_t* row) {
        return Pair{row[1], value};
      },
      [value](std::uint8_t* row) {
        row[0] = static_cast<std::uint8_t>((row[0] & kClassBits) | value);
        return (row[0] & kValueBits) == value;
      });
}

std::uint8_t ReadCircuitValue(PortRecord& record) {
  const std::uint8_t l = ReadCircuit(record, CircuitFromPortNumber);
  if (l == 0) return 1;
  AppendNumber(record, CircuitRow(l)[0] & kValueBits, 2, 10);
  return 0;
}

std::uint8_t WriteCircuitClass(PortRecord& record) {
  const Circuits c = ParseCircuits(record, CircuitFromPortNumber);
  const std::uint8_t k = ParseByteField(record, c.dataAt, 1, 0, 7);
  if (!c.valid || k == kRefused) return 1;
  return CheckThenStore(
      c, LowerCircuitMatch::LowBits,
      [k](const std::uint8_t* row) {
        // The test compares bits 4-0 of byte 0, so only those are passed.
        return Pair{static_cast<std::uint8_t>(k << 5 | (row[1] & kValueBits)),
                    static_cast<std::uint8_t>(row[0] & kValueBits)};
      },
      [k](std::uint8_t* row) {
        SetBits765(k, &row[1]);
        return GetBits765(&row[1]) == k;
      });
}

std::uint8_t ReadCircuitClass(PortRecord& record) {
  const std::uint8_t l = ReadCircuit(record, CircuitFromPortNumber);
  if (l == 0) return 1;
  AppendDigit(record, GetBits765(&CircuitRow(l)[1]));
  return 0;
}

// ---- 9502 -----------------------------------------------------------------

std::uint8_t WriteCircuitNumber(PortRecord& record) {
  const std::uint8_t l = CircuitFromPortNumber(record, At(4));
  const std::uint8_t number = ParseByteField(record, At(8), 2, 0, 99);
  if (!IsCircuit(l) || number == kRefused || (number > 31 && number != kCircuitUnnumbered)) return 1;
  std::uint8_t* row = CircuitRow(l);
  if (number == kCircuitUnnumbered) {
    CircuitMarker(l) = kCircuitUnnumbered;
    row[1] &= kClassBits;
    return CircuitMarker(l) == kCircuitUnnumbered ? 0 : 2;
  }
  const auto a = static_cast<std::uint8_t>((row[1] & kClassBits) | number);
  // The test compares bits 4-0 of byte 0, so only those are passed.
  if (CircuitValueTakenSingle(l, a, row[0] & kValueBits)) return 1;
  row[1] = a;
  CircuitMarker(l) = 0;
  return (row[1] & kValueBits) == number ? 0 : 2;
}

std::uint8_t ReadCircuitNumber(PortRecord& record) {
  const std::uint8_t l = CircuitFromPortNumber(record, At(4));
  if (!IsCircuit(l)) return 1;
  const bool unnumbered = CircuitMarker(l) == kCircuitUnnumbered;
  AppendNumber(record, unnumbered ? kCircuitUnnumbered : CircuitRow(l)[1] & kValueBits, 2, 10);
  return 0;
}

// ---- 9510-9518 ------------------------------------------------------------

std::uint8_t WriteCircuitNibble(PortRecord& record) {
  return WriteField(record, FieldOfKind(kNibbles), 3);
}

std::uint8_t ReadCircuitNibble(PortRecord& record) {
  return ReadField(record, FieldOfKind(kNibbles));
}

std::uint8_t WriteCircuitChoice(PortRecord& record) {
  return WriteField(record, FieldOfKind(kChoices), 2);
}

std::uint8_t ReadCircuitChoice(PortRecord& record) {
  return ReadField(record, FieldOfKind(kChoices));
}

// ---- 179: four-digit codes ------------------------------------------------

bool IsSingleZero(const PortRecord& record, unsigned p) {
  if (p >= PortRecord::kLineCells) return false;
  const std::string_view data(record.line + p, PortRecord::kLineCells - p);
  return data[0] == '0' && CountLeadingDigits(data, 4) == 1;
}

std::uint8_t StoreFourDigitCode(const PortRecord& record, unsigned p, bool clear,
                                std::uint8_t* stored) {
  if (clear) return ClearDigitField(4, stored);
  return StoreDialDigits(record, 4, p, stored);
}

std::uint8_t WriteFourDigitCode(PortRecord& record) {
  switch (CurrentKind()) {
    case kCircuitCodeKind: return WriteCircuitCode(record);
    case kSecondSetCodeKind: return WriteSecondPortFourDigitCode(record);
    default: return 1;
  }
}

std::uint8_t ReadFourDigitCode(PortRecord& record) {
  switch (CurrentKind()) {
    case kCircuitCodeKind: return ReadCircuitCode(record);
    case kSecondSetCodeKind: return ReadSecondPortFourDigitCode(record);
    default: return 1;
  }
}

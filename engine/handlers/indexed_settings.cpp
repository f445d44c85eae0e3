// Indexed settings: WriteIndexedSetting / ReadIndexedSetting at slot 110 and
// the 16 numbers they serve. The kind (byte 10) names the field.
//
// Line layouts (three-digit positions; four-digit numbers one higher):
//   keyed        key 4 "-" 5  value 6 (one or two digits)
//   9272, 9307   a 4 "," 5  b 6 (9307: 6-7)
//   615          bank 4-5 "," 6  entry 7-8 "-" 9  number 10-25

#include "engine/handlers/indexed_settings.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/setting_field.h"
#include "engine/image.h"

namespace {

enum IndexedKind : std::uint8_t {
  k314 = 4, k691 = 7, k682 = 8, k685 = 9, k694 = 10, k695 = 11, k683 = 12, k684 = 13,
  k9227 = 14, k692 = 16, k9272 = 17, k615 = 18, k9307 = 19, k820 = 20, k821 = 21, k9229 = 22,
};

constexpr std::uint8_t kSlot = 110;

// One key digit and one value field of the given shape.
constexpr ProgramNumberRecord Keyed(IndexedKind kind, std::uint8_t value) {
  return PlainRecord(kSlot, {Digits(1)}, {value}, kind);
}
// Two values, no key.
constexpr ProgramNumberRecord Pair(IndexedKind kind, std::uint8_t b) {
  return PlainRecord(kSlot, {}, {Digits(1), b}, kind);
}

constexpr std::uint8_t kOneDigit = Digits(1);
constexpr std::uint8_t kTwoDigits = Digits(2);

constexpr ProgramNumberEntry kRecords[] = {
    {"314", Keyed(k314, kTwoDigits)},   {"691", Keyed(k691, kOneDigit)},
    {"682", Keyed(k682, kOneDigit)},    {"685", Keyed(k685, kTwoDigits)},
    {"694", Keyed(k694, kTwoDigits)},   {"695", Keyed(k695, kTwoDigits)},
    {"683", Keyed(k683, kOneDigit)},    {"684", Keyed(k684, kOneDigit)},
    {"9227", Keyed(k9227, kOneDigit)},  {"692", Keyed(k692, kTwoDigits)},
    {"9272", Pair(k9272, kOneDigit)},   {"9307", Pair(k9307, kTwoDigits)},
    {"820", Keyed(k820, kOneDigit)},    {"821", Keyed(k821, kOneDigit)},
    {"9229", Keyed(k9229, kOneDigit)},
    // bank, entry / number of 1-16 digits
    {"615", PlainRecord(kSlot, {Digits(2), Digits(2)}, {Digits(1, 16)}, k615)},
};

constexpr SlotBinding kSlots[] = {
    /* 110 */ {kSlot, WriteIndexedSetting, ReadIndexedSetting},
};

// ---- keyed fields ------------------------------------------------------------------

// The keys and the value digits of the kinds of one key and one value;
// digits 0 for the kinds with a layout of their own.
struct KeyShape {
  std::uint8_t firstKey, lastKey;
  unsigned digits;
};

KeyShape KeyShapeOf(std::uint8_t kind) {
  switch (kind) {
    case k314: case k685: case k694: case k695: case k692: return {1, 4, 2};
    case k691: case k682: case k683: return {1, 4, 1};
    case k820: return {1, 9, 1};
    case k9227: case k821: case k9229: return {0, 3, 1};
    default: return {0, 0, 0};
  }
}

// The field of key k (inside the kind's keys) and the values it takes.
SettingField KeyedField(std::uint8_t kind, std::uint8_t k) {
  switch (kind) {
    case k314:
      return {&g_Nibbles314[k - 1], FieldBits::LowNibble, 1,
              static_cast<std::uint8_t>(k <= 2 ? 10 : 11)};
    case k691: return {&g_ItemQuadRecords[k - 1][1], FieldBits::Bits654, 0, 6};
    case k682: return {&g_ItemQuadRecords[k - 1][1], FieldBits::Bits210, 1, 6};
    case k685: return {&g_ItemQuadRecords[k - 1][10], FieldBits::Byte, 1, 99};
    case k694: return {&g_Rows694[k - 1][0], FieldBits::LowNibble, 0, 7};
    case k695: return {&g_Rows694[k - 1][1], FieldBits::Byte, 1, 48};
    case k683: return {&g_ItemQuadRecords[k - 1][11], FieldBits::Bits10, 0, 3};
    case k9227: return {&g_ExternalRecords[k][4], FieldBits::Bits210, 0, 6};
    case k692: return {&g_ItemQuadRecords[k - 1][12], FieldBits::LowNibble, 1, 7};
    case k820: return {&g_Nibbles820[k - 1], FieldBits::Bits210, 0, 7};
    case k821: return {&g_ExternalRecords[k][37], FieldBits::Bits210, 0, 7};
    case k9229: return {&g_ExternalRecords[k][4], FieldBits::Bits654, 0, 7};
    default: return {};
  }
}

// The field of the key typed at 4; a null byte for an invalid key.
SettingField ParseKeyedField(const PortRecord& record, std::uint8_t kind, const KeyShape& shape) {
  const std::uint8_t k = ParseByteField(record, At(4), 1, shape.firstKey, shape.lastKey);
  return k == kRefused ? SettingField{} : KeyedField(kind, k);
}

std::uint8_t WriteKeyedField(PortRecord& record, std::uint8_t kind, const KeyShape& shape) {
  const unsigned valueAt = At(6);
  // 685 takes no value of 91..98.
  if (kind == k685 && ParseByteField(record, valueAt, 2, 91, 98) != kRefused) return 1;
  return WriteTypedField(record, valueAt, shape.digits, ParseKeyedField(record, kind, shape));
}

std::uint8_t ReadKeyedField(PortRecord& record, std::uint8_t kind, const KeyShape& shape) {
  return ReadTypedField(record, shape.digits, ParseKeyedField(record, kind, shape));
}

// ---- 684: a bit per key ------------------------------------------------------------
// Key k (1..8): item (k + 1) / 2, byte 11, bit 2 for odd k and bit 3 for even.

struct ItemBit {
  std::uint8_t* byte;
  unsigned bit;
};

// The key at 4, or a null byte when invalid.
ItemBit ParseItemBit(const PortRecord& record) {
  const std::uint8_t k = ParseByteField(record, At(4), 1, 1, 8);
  if (k == kRefused) return {nullptr, 0};
  return {&g_ItemQuadRecords[(k + 1) / 2 - 1][11], k % 2 == 1 ? 2u : 3u};
}

std::uint8_t WriteItemBit684(PortRecord& record) {
  const ItemBit target = ParseItemBit(record);
  const std::uint8_t value = ParseByteField(record, At(6), 1, 0, 1);
  if (target.byte == nullptr || value == kRefused) return 1;
  SetArrayBit(target.bit, value, target.byte);
  return CheckArrayBit(target.bit, value, target.byte);
}

std::uint8_t ReadItemBit684(PortRecord& record) {
  const ItemBit target = ParseItemBit(record);
  if (target.byte == nullptr) return 1;
  AppendArrayBit(record, target.bit, target.byte);
  return 0;
}

// ---- 9272, 9307: two values, no key ---------------------------------------------------
// 9272: g_MiscOptionBytes byte 9, a (0..3) in bits 1-0 and b (1..4) in bits
// 6-4. 9307: a (0..2) in bits 7-6 of g_MiscOptionBytes byte 0, b (00..15)
// in the low nibble of g_SystemOptions byte 10.

struct ValuePair {
  SettingField a;
  SettingField b;
  unsigned bDigits;
};

ValuePair ValuePairOf(std::uint8_t kind) {
  if (kind == k9272) {
    return {{&g_MiscOptionBytes[9], FieldBits::Bits10, 0, 3},
            {&g_MiscOptionBytes[9], FieldBits::Bits654, 1, 4}, 1};
  }
  return {{&g_MiscOptionBytes[0], FieldBits::Bits76, 0, 2},
          {&g_SystemOptions[10], FieldBits::LowNibble, 0, 15}, 2};
}

std::uint8_t WriteValuePair(PortRecord& record, const ValuePair& pair) {
  const std::uint8_t a = ParseByteField(record, At(4), 1, pair.a.minimum, pair.a.maximum);
  const std::uint8_t b =
      ParseByteField(record, At(6), pair.bDigits, pair.b.minimum, pair.b.maximum);
  if (a == kRefused || b == kRefused) return 1;
  pair.a.Store(a);
  pair.b.Store(b);
  return pair.a.Value() == a && pair.b.Value() == b ? 0 : 2;
}

std::uint8_t ReadValuePair(PortRecord& record, const ValuePair& pair) {
  ReadTypedField(record, 1, pair.a);
  AppendLineChar(record, ',');
  return ReadTypedField(record, pair.bDigits, pair.b);
}

// ---- 615: the numbers of the bank entries ---------------------------------------------
// Bank b (1..11) at row b of g_BankRecords262, entry e (1..20) at byte
// 10 + 12e: 16 dial digits, first digit high.

constexpr unsigned kBankEntries = 20;
constexpr unsigned kNumberDigits = 16;

std::uint8_t* BankEntryNumber(unsigned bank, unsigned entry) {
  return &g_BankRecords262[bank][10 + 12 * entry];
}

std::uint8_t WriteBankEntryNumber(PortRecord& record) {
  const unsigned numberAt = At(10);
  const std::uint8_t bank = ParseByteField(record, At(4), 2, 1, 11);
  const std::uint8_t entry = ParseByteField(record, At(7), 2, 0, kBankEntries);
  if (bank == kRefused || entry == kRefused) return 1;
  // "0" alone clears the entry, or every entry for entry 00.
  if (LineCharAt(record, numberAt) == '0' && LineCharAt(record, numberAt + 1) == ' ') {
    for (unsigned e = 1; e <= kBankEntries; ++e) {
      if (entry == 0 || e == entry) std::memset(BankEntryNumber(bank, e), 0, kNumberDigits / 2);
    }
    return 0;
  }
  if (entry == 0) return 1;
  std::uint8_t* number = BankEntryNumber(bank, entry);
  return StoreDialDigits(record, kNumberDigits, numberAt, number);
}

std::uint8_t ReadBankEntryNumber(PortRecord& record) {
  const std::uint8_t bank = ParseByteField(record, At(4), 2, 1, 11);
  const std::uint8_t entry = ParseByteField(record, At(7), 2, 1, kBankEntries);
  if (bank == kRefused || entry == kRefused) return 1;
  AppendDialDigits(record, kNumberDigits, BankEntryNumber(bank, entry));
  return 0;
}

}  // namespace

std::uint8_t WriteIndexedSetting(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  const KeyShape shape = KeyShapeOf(kind);
  if (shape.digits != 0) return WriteKeyedField(record, kind, shape);
  switch (kind) {
    case k684: return WriteItemBit684(record);
    case k9272:
    case k9307: return WriteValuePair(record, ValuePairOf(kind));
    case k615: return WriteBankEntryNumber(record);
    default: return 1;
  }
}

std::uint8_t ReadIndexedSetting(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  const KeyShape shape = KeyShapeOf(kind);
  if (shape.digits != 0) return ReadKeyedField(record, kind, shape);
  switch (kind) {
    case k684: return ReadItemBit684(record);
    case k9272:
    case k9307: return ReadValuePair(record, ValuePairOf(kind));
    case k615: return ReadBankEntryNumber(record);
    default: return 1;
  }
}

extern const HandlerFamily g_IndexedSettingFamily = {"indexed settings", kRecords, kSlots};

// Indexed settings: WriteIndexedSetting / ReadIndexedSetting at slot 110 and
// the 16 numbers they serve. The kind (byte 10) names the field.
//
// Line layouts (three-digit positions; four-digit numbers one higher):
//   keyed        key 4 "-" 5  value 6 (one or two digits)
//   9272, 9307   a 4 "," 5  b 6 (9307: 6-7)
//   615          bank 4-5 "," 6  entry 7-8 "-" 9  number 10-25

#include "engine/handlers/indexed_settings.h"

#include <cstring>
#include <iterator>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"

namespace {

enum IndexedKind : std::uint8_t {
  k314 = 4, k691 = 7, k682 = 8, k685 = 9, k694 = 10, k695 = 11, k683 = 12, k684 = 13,
  k9227 = 14, k692 = 16, k9272 = 17, k615 = 18, k9307 = 19, k820 = 20, k821 = 21, k9229 = 22,
};

constexpr std::uint8_t kSlot = 110;

// One key digit and one value field of the given shape; byte 8 = 1: the next
// digit starts a new key.
constexpr ProgramNumberRecord Keyed(IndexedKind kind, std::uint8_t value) {
  return {kRecordPlain, 0x11, {0x11, value}, 1, kSlot, kind, 0, 0};
}
// Two values, no key.
constexpr ProgramNumberRecord Pair(IndexedKind kind, std::uint8_t b) {
  return {kRecordPlain, 0x02, {0x11, b}, 0, kSlot, kind, 0, 0};
}

constexpr std::uint8_t kOneDigit = 0x11;
constexpr std::uint8_t kTwoDigits = 0x22;

// type, field counts, field shapes, resume field, slot, kind, index, mask
// chosen: 615 resumes at its first key (byte 8 = 1).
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
    {"615", {kRecordPlain, 0x21, {0x22, 0x22, 0x10}, 1, kSlot, k615, 0, 0}},
};
static_assert(std::size(kRecords) == 16);

constexpr SlotBinding kSlots[] = {
    /* 110 */ {kSlot, WriteIndexedSetting, ReadIndexedSetting},
};

constexpr std::uint8_t kBad = 255;

unsigned Shift() { return g_FourDigitShift; }

// ---- keyed fields ------------------------------------------------------------------

using FieldSetter = void (*)(std::uint8_t value, std::uint8_t* byte);
using FieldGetter = std::uint8_t (*)(const std::uint8_t* byte);

// A value of one or two digits in a field of the key's byte.
struct KeyedField {
  std::uint8_t keyMin, keyMax;
  std::uint8_t digits;
  std::uint8_t valueMin, valueMax;
  std::uint8_t* (*byte)(std::uint8_t key);
  FieldSetter set;
  FieldGetter get;
};

std::uint8_t* Nibble314(std::uint8_t k) { return &g_Nibbles314[k - 1]; }
std::uint8_t* ItemQuad1(std::uint8_t i) { return &g_ItemQuadRecords[i - 1][1]; }
std::uint8_t* ItemQuad10(std::uint8_t i) { return &g_ItemQuadRecords[i - 1][10]; }
std::uint8_t* ItemQuad11(std::uint8_t i) { return &g_ItemQuadRecords[i - 1][11]; }
std::uint8_t* ItemQuad12(std::uint8_t i) { return &g_ItemQuadRecords[i - 1][12]; }
std::uint8_t* Row694Byte0(std::uint8_t k) { return &g_Rows694[k - 1][0]; }
std::uint8_t* Row694Byte1(std::uint8_t k) { return &g_Rows694[k - 1][1]; }
std::uint8_t* External4(std::uint8_t n) { return &g_ExternalRecords[n][4]; }
std::uint8_t* External37(std::uint8_t n) { return &g_ExternalRecords[n][37]; }
std::uint8_t* Nibble820(std::uint8_t k) { return &g_Nibbles820[k - 1]; }

// The keyed fields by kind; false for the kinds with a layout of their own.
// 314's range and 685's gap are checked by AcceptsValue.
bool KeyedFieldOf(std::uint8_t kind, KeyedField& field) {
  switch (kind) {
    case k314: field = {1, 4, 2, 1, 11, Nibble314, SetLowNibble, GetLowNibble}; return true;
    case k691: field = {1, 4, 1, 0, 6, ItemQuad1, SetBits654, GetBits654}; return true;
    case k682: field = {1, 4, 1, 1, 6, ItemQuad1, SetBits210, GetBits210}; return true;
    case k685: field = {1, 4, 2, 1, 99, ItemQuad10, SetByteValue, GetByteValue}; return true;
    case k694: field = {1, 4, 2, 0, 7, Row694Byte0, SetLowNibble, GetLowNibble}; return true;
    case k695: field = {1, 4, 2, 1, 48, Row694Byte1, SetByteValue, GetByteValue}; return true;
    case k683: field = {1, 4, 1, 0, 3, ItemQuad11, SetBits10, GetBits10}; return true;
    case k9227: field = {0, 3, 1, 0, 6, External4, SetBits210, GetBits210}; return true;
    case k692: field = {1, 4, 2, 1, 7, ItemQuad12, SetLowNibble, GetLowNibble}; return true;
    case k820: field = {1, 9, 1, 0, 7, Nibble820, SetBits210, GetBits210}; return true;
    case k821: field = {0, 3, 1, 0, 7, External37, SetBits210, GetBits210}; return true;
    case k9229: field = {0, 3, 1, 0, 7, External4, SetBits654, GetBits654}; return true;
    default: return false;
  }
}

// 314 takes 01..10 for keys 1 and 2; 685 refuses 91..98.
bool AcceptsValue(std::uint8_t kind, std::uint8_t key, std::uint8_t value) {
  if (kind == k314) return key >= 3 || value <= 10;
  if (kind == k685) return value < 91 || value > 98;
  return true;
}

std::uint8_t WriteKeyedField(PortRecord& record, std::uint8_t kind, const KeyedField& field) {
  const unsigned s = Shift();
  const std::uint8_t key = ParseByteField(record, 4 + s, 1, field.keyMin, field.keyMax);
  const std::uint8_t value =
      ParseByteField(record, 6 + s, field.digits, field.valueMin, field.valueMax);
  if (key == kBad || value == kBad || !AcceptsValue(kind, key, value)) return 1;
  std::uint8_t* byte = field.byte(key);
  field.set(value, byte);
  return field.get(byte) == value ? 0 : 2;
}

std::uint8_t ReadKeyedField(PortRecord& record, const KeyedField& field) {
  const std::uint8_t key = ParseByteField(record, 4 + Shift(), 1, field.keyMin, field.keyMax);
  if (key == kBad) return 1;
  AppendNumber(record, field.get(field.byte(key)), field.digits, 10);
  return 0;
}

// ---- 684: a bit per key ------------------------------------------------------------
// Key k (1..8): item (k + 1) / 2, byte 11, bit 2 for odd k and bit 3 for even.

struct ItemBit {
  std::uint8_t* byte;
  unsigned bit;
};

// The key at 4, or a null byte when invalid.
ItemBit ParseItemBit(const PortRecord& record) {
  const std::uint8_t k = ParseByteField(record, 4 + Shift(), 1, 1, 8);
  if (k == kBad) return {nullptr, 0};
  return {ItemQuad11(static_cast<std::uint8_t>((k + 1) / 2)), k % 2 == 1 ? 2u : 3u};
}

std::uint8_t WriteItemBit684(PortRecord& record) {
  const ItemBit target = ParseItemBit(record);
  const std::uint8_t value = ParseByteField(record, 6 + Shift(), 1, 0, 1);
  if (target.byte == nullptr || value == kBad) return 1;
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
  std::uint8_t aMax;
  std::uint8_t bDigits, bMin, bMax;
  std::uint8_t* aByte;
  FieldSetter setA;
  FieldGetter getA;
  std::uint8_t* bByte;
  FieldSetter setB;
  FieldGetter getB;
};

ValuePair ValuePairOf(std::uint8_t kind) {
  if (kind == k9272) {
    return {3, 1, 1, 4, &g_MiscOptionBytes[9], SetBits10, GetBits10,
            &g_MiscOptionBytes[9], SetBits654, GetBits654};
  }
  return {2, 2, 0, 15, &g_MiscOptionBytes[0], SetBits76, GetBits76,
          &g_SystemOptions[10], SetLowNibble, GetLowNibble};
}

std::uint8_t WriteValuePair(PortRecord& record, const ValuePair& pair) {
  const unsigned s = Shift();
  const std::uint8_t a = ParseByteField(record, 4 + s, 1, 0, pair.aMax);
  const std::uint8_t b = ParseByteField(record, 6 + s, pair.bDigits, pair.bMin, pair.bMax);
  if (a == kBad || b == kBad) return 1;
  pair.setA(a, pair.aByte);
  pair.setB(b, pair.bByte);
  return pair.getA(pair.aByte) == a && pair.getB(pair.bByte) == b ? 0 : 2;
}

std::uint8_t ReadValuePair(PortRecord& record, const ValuePair& pair) {
  AppendNumber(record, pair.getA(pair.aByte), 1, 10);
  AppendLineChar(record, ',');
  AppendNumber(record, pair.getB(pair.bByte), pair.bDigits, 10);
  return 0;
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
  const unsigned s = Shift();
  const unsigned numberAt = 10 + s;
  const std::uint8_t bank = ParseByteField(record, 4 + s, 2, 1, 11);
  const std::uint8_t entry = ParseByteField(record, 7 + s, 2, 0, kBankEntries);
  if (bank == kBad || entry == kBad) return 1;
  // "0" alone clears the entry, or every entry for entry 00.
  if (LineCharAt(record, numberAt) == '0' && LineCharAt(record, numberAt + 1) == ' ') {
    for (unsigned e = 1; e <= kBankEntries; ++e) {
      if (entry == 0 || e == entry) std::memset(BankEntryNumber(bank, e), 0, kNumberDigits / 2);
    }
    return 0;
  }
  if (entry == 0) return 1;
  std::uint8_t* number = BankEntryNumber(bank, entry);
  PackDialDigits(record, kNumberDigits, numberAt, number);
  return VerifyDialDigits(record, kNumberDigits, numberAt, number);
}

std::uint8_t ReadBankEntryNumber(PortRecord& record) {
  const unsigned s = Shift();
  const std::uint8_t bank = ParseByteField(record, 4 + s, 2, 1, 11);
  const std::uint8_t entry = ParseByteField(record, 7 + s, 2, 1, kBankEntries);
  if (bank == kBad || entry == kBad) return 1;
  AppendDialDigits(record, kNumberDigits, BankEntryNumber(bank, entry));
  return 0;
}

}  // namespace

std::uint8_t WriteIndexedSetting(PortRecord& record) {
  const std::uint8_t kind = CurrentProgramRecord().kind;
  KeyedField field;
  if (KeyedFieldOf(kind, field)) return WriteKeyedField(record, kind, field);
  switch (kind) {
    case k684: return WriteItemBit684(record);
    case k9272:
    case k9307: return WriteValuePair(record, ValuePairOf(kind));
    case k615: return WriteBankEntryNumber(record);
    default: return 1;
  }
}

std::uint8_t ReadIndexedSetting(PortRecord& record) {
  const std::uint8_t kind = CurrentProgramRecord().kind;
  KeyedField field;
  if (KeyedFieldOf(kind, field)) return ReadKeyedField(record, field);
  switch (kind) {
    case k684: return ReadItemBit684(record);
    case k9272:
    case k9307: return ReadValuePair(record, ValuePairOf(kind));
    case k615: return ReadBankEntryNumber(record);
    default: return 1;
  }
}

extern const HandlerFamily g_IndexedSettingFamily = {"indexed settings", kRecords, kSlots};

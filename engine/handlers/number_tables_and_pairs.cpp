// Number tables, coded entries, value pairs and the day-time value: 141, 103
// and 162 (lists of dial numbers), 9321-9327 (coded entries), 361 (item
// codes), 9320-9326 (value pairs) and 9311 (a value with an hour and a
// minute).
//
// Positions below are those of a three-digit number; every handler adds
// g_FourDigitShift. Dial digits are kept first digit high.

#include "engine/handlers/number_tables_and_pairs.h"

#include <algorithm>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"

namespace {

constexpr std::uint8_t kValuePairSlot = 50;
constexpr std::uint8_t kDayTimeSlot = 52;
constexpr std::uint8_t kDigitListSlot = 53;
constexpr std::uint8_t kCodedEntrySlot = 57;
constexpr std::uint8_t kItemCodeSlot = 58;

// ---- 141, 103, 162: lists of dial numbers -----------------------------------
// Entry at 4-5, the number from 7.

struct DigitList {
  std::uint8_t* first;  // entry 1
  unsigned rowBytes;
  unsigned entries;
  unsigned digits;
  unsigned digitBytes;
  bool takesLeadingZero;

  constexpr std::uint8_t* Entry(unsigned e) const { return first + rowBytes * (e - 1); }
};

// By kind 1..3.
constexpr DigitList kDigitLists[] = {
    /* 141 */ {.first = g_TenDigitNumbers[0], .rowBytes = sizeof g_TenDigitNumbers[0],
               .entries = 32, .digits = 10, .digitBytes = 5, .takesLeadingZero = false},
    /* 103 */ {.first = g_SixteenDigitNumbers[0], .rowBytes = sizeof g_SixteenDigitNumbers[0],
               .entries = 20, .digits = 16, .digitBytes = 8, .takesLeadingZero = true},
    /* 162 */ {.first = g_FiveDigitNumbers[0], .rowBytes = sizeof g_FiveDigitNumbers[0],
               .entries = 32, .digits = 5, .digitBytes = 3, .takesLeadingZero = false},
};

// Entry / the number the list holds.
constexpr ProgramNumberRecord DigitListRecord(std::uint8_t kind) {
  return PlainRecord(kDigitListSlot, {Digits(2)}, {Digits(1, kDigitLists[kind - 1].digits)}, kind);
}
// Entry / value, up to six digits.
constexpr ProgramNumberRecord CodedEntry(std::uint8_t kind) {
  return PlainRecord(kCodedEntrySlot, {Digits(2)}, {Digits(2), Digits(0, 6)}, kind);
}
// n, m / first value, second value.
constexpr ProgramNumberRecord ValuePairEntry(std::uint8_t kind) {
  return PlainRecord(kValuePairSlot, {Digits(2), Digits(1)}, {Digits(3), Digits(3)}, kind);
}

// chosen: 9311 has kind 1 as listed.
constexpr ProgramNumberEntry kRecords[] = {
    {"141", DigitListRecord(1)},
    {"103", DigitListRecord(2)},
    {"162", DigitListRecord(3)},
    {"9321", CodedEntry(1)},
    {"9323", CodedEntry(2)},
    {"9325", CodedEntry(3)},
    {"9327", CodedEntry(4)},
    // item, side / code
    {"361", PlainRecord(kItemCodeSlot, {Digits(2), Digits(1)}, {Digits(1, 5)}, 1)},
    {"9320", ValuePairEntry(1)},
    {"9322", ValuePairEntry(2)},
    {"9324", ValuePairEntry(3)},
    {"9326", ValuePairEntry(4)},
    // value, hour, minute
    {"9311", PlainRecord(kDayTimeSlot, {}, {Digits(2), Digits(0, 2), Digits(2)}, 1)},
};

constexpr SlotBinding kSlots[] = {
    /* 050 */ {kValuePairSlot, WriteValuePairTable, ReadValuePairTable},
    /* 052 */ {kDayTimeSlot, WriteDayTime, ReadDayTime},
    /* 053 */ {kDigitListSlot, WriteDigitTableEntry, ReadDigitTableEntry},
    /* 057 */ {kCodedEntrySlot, WriteCodedEntry, ReadCodedEntry},
    /* 058 */ {kItemCodeSlot, WriteItemCodePair, ReadItemCodePair},
};

}  // namespace

// ---- 141, 103, 162 ------------------------------------------------------------

std::uint8_t WriteDigitTableEntry(PortRecord& record) {
  const DigitList* list = EntryOfKind(kDigitLists, CurrentKind());
  if (list == nullptr) return 1;
  const std::uint8_t entry =
      ParseByteField(record, At(4), 2, 0, static_cast<std::uint8_t>(list->entries));
  if (entry == kRefused) return 1;

  const unsigned p = At(7);
  if (LineCharAt(record, p) == '0' && LineCharAt(record, p + 1) == ' ') {
    // "0" alone clears the entry, or with entry 00 the whole list
    const unsigned firstEntry = entry == 0 ? 1 : entry;
    const unsigned lastEntry = entry == 0 ? list->entries : entry;
    for (unsigned e = firstEntry; e <= lastEntry; ++e) {
      std::fill_n(list->Entry(e), list->digitBytes, 0);
    }
    return 0;
  }
  if (entry == 0) return 1;
  if (!list->takesLeadingZero && LineCharAt(record, p) == '0') return 1;
  return StoreDialDigits(record, list->digits, p, list->Entry(entry));
}

std::uint8_t ReadDigitTableEntry(PortRecord& record) {
  const DigitList* list = EntryOfKind(kDigitLists, CurrentKind());
  if (list == nullptr) return 1;
  const std::uint8_t entry =
      ParseByteField(record, At(4), 2, 1, static_cast<std::uint8_t>(list->entries));
  if (entry == kRefused) return 1;
  AppendDialDigits(record, list->digits, list->Entry(entry));
  return 0;
}

// ---- 9321, 9323, 9325, 9327: coded entries -----------------------------------
// Entry at 4-5, value at 7-8, up to six digits from 10. Table t (kind 1-4) of
// g_CodedEntryTables; entry e (1-96) at byte 4(e - 1): bytes 0-2 the digits,
// byte 3 the value.

namespace {

constexpr unsigned kCodedEntries = 96;
constexpr unsigned kCodedDigits = 6;

std::uint8_t* CodedTable() {
  const std::uint8_t kind = CurrentKind();
  return kind >= 1 && kind <= 4 ? g_CodedEntryTables[kind - 1] : nullptr;
}

}  // namespace

std::uint8_t WriteCodedEntry(PortRecord& record) {
  std::uint8_t* table = CodedTable();
  const std::uint8_t entry = ParseByteField(record, At(4), 2, 0, kCodedEntries);
  const std::uint8_t value = ParseByteField(record, At(7), 2, 0, 15);
  if (table == nullptr || entry == kRefused || value == kRefused) return 1;

  const unsigned p = At(10);
  const bool noDigits = LineCharAt(record, p) == ' ';
  if (value == 0 && noDigits) {
    if (entry != 0) return ClearBytes(table + 4 * (entry - 1), 4) ? 0 : 2;
    // the whole table, on past a byte that stays set
    std::uint8_t result = 0;
    for (unsigned e = 0; e < kCodedEntries; ++e) {
      if (!ClearBytes(table + 4 * e, 4)) result = 2;
    }
    return result;
  }
  if (entry == 0 || value == 0 || noDigits) return 1;

  std::uint8_t* stored = table + 4 * (entry - 1);
  stored[3] = value;
  PackDialDigits(record, kCodedDigits, p, stored);
  const std::uint8_t result = VerifyDialDigits(record, kCodedDigits, p, stored);
  return stored[3] == value ? result : 2;
}

std::uint8_t ReadCodedEntry(PortRecord& record) {
  const std::uint8_t* table = CodedTable();
  const std::uint8_t entry = ParseByteField(record, At(4), 2, 1, kCodedEntries);
  if (table == nullptr || entry == kRefused) return 1;
  const std::uint8_t* stored = table + 4 * (entry - 1);
  AppendNumber(record, stored[3], 2, 10);
  AppendLineChar(record, ',');
  AppendDialDigits(record, kCodedDigits, stored);
  return 0;
}

// ---- 361: item codes ---------------------------------------------------------
// Item at 4-5, side at 7, a code of 1-5 digits from 9. Item n at row n - 1 of
// g_ItemCodeRows: side 1 in bytes 0-1, side 2 in bytes 2-3, four digits each;
// a side whose first byte is 0xFF holds the special code "999" + k, its
// second byte 0xF0 + k. Bytes 4-5 belong to g_ItemGroupMasks.

namespace {

constexpr unsigned kItems = 48;
constexpr std::uint8_t kSpecialCodeMark = 0xFF;

enum class CodeForm { kDigits, kClear, kSpecial, kRefused };

struct TypedCode {
  CodeForm form = CodeForm::kRefused;
  std::uint8_t k = 0;  // of the special form
};

// Five typed digits are "00000" (clear) or "999" and k of 00-07 (special);
// fewer are a plain code.
TypedCode ParseTypedCode(const PortRecord& record, unsigned p) {
  if (LineCharAt(record, p + 4) == ' ') return {CodeForm::kDigits};
  if (ParseWordField(record, p, 5, 0, 0) == 0) return {CodeForm::kClear};
  if (ParseWordField(record, p, 3, 999, 999) != 999) return {};
  const std::uint8_t k = ParseByteField(record, p + 3, 2, 0, 7);
  if (k == kRefused) return {};
  return {CodeForm::kSpecial, k};
}

}  // namespace

std::uint8_t WriteItemCodePair(PortRecord& record) {
  const unsigned p = At(9);
  const TypedCode code = ParseTypedCode(record, p);
  const std::uint8_t item = ParseByteField(record, At(4), 2, 0, kItems);
  const std::uint8_t side = ParseByteField(record, At(7), 1, 1, 2);
  if (code.form == CodeForm::kRefused || item == kRefused || side == kRefused) return 1;

  if (item == 0) {
    if (code.form != CodeForm::kClear || side != 1) return 1;
    for (auto& row : g_ItemCodeRows) {
      if (!ClearBytes(row, 4)) return 2;
    }
    return 0;
  }
  std::uint8_t* row = g_ItemCodeRows[item - 1];
  std::uint8_t* sideBytes = row + 2 * (side - 1);
  if (code.form == CodeForm::kClear) return ClearBytes(sideBytes, side == 1 ? 4 : 2) ? 0 : 2;
  if (side == 2 && row[0] == 0) return 1;  // side 1 is empty
  if (code.form == CodeForm::kSpecial) {
    sideBytes[0] = kSpecialCodeMark;
    sideBytes[1] = static_cast<std::uint8_t>(0xF0 + code.k);
    return 0;
  }
  return StoreDialDigits(record, 4, p, sideBytes);
}

std::uint8_t ReadItemCodePair(PortRecord& record) {
  const std::uint8_t item = ParseByteField(record, At(4), 2, 1, kItems);
  const std::uint8_t side = ParseByteField(record, At(7), 1, 1, 2);
  if (item == kRefused || side == kRefused) return 1;
  const std::uint8_t* sideBytes = g_ItemCodeRows[item - 1] + 2 * (side - 1);
  if (sideBytes[0] == kSpecialCodeMark) {
    AppendNumber(record, 999, 3, 10);
    AppendNumber(record, sideBytes[1] & 0x0F, 2, 10);
  } else {
    AppendDialDigits(record, 4, sideBytes);
  }
  return 0;
}

// ---- 9320, 9322, 9324, 9326: value pairs -------------------------------------
// n at 4-5, m at 7, the values at 9-11 and 13-15: byte m of row n - 1 of table
// t (kind 1-4) in g_PairValuesA (first) and g_PairValuesB (second).

namespace {

struct PairCell {
  std::uint8_t* a = nullptr;  // nullptr when a key is invalid
  std::uint8_t* b = nullptr;
};

PairCell ParsePairCell(const PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  const std::uint8_t n = ParseByteField(record, At(4), 2, 1, 15);
  const std::uint8_t m = ParseByteField(record, At(7), 1, 1, 3);
  if (kind < 1 || kind > 4 || n == kRefused || m == kRefused) return {};
  return {&g_PairValuesA[kind - 1][n - 1][m], &g_PairValuesB[kind - 1][n - 1][m]};
}

}  // namespace

std::uint8_t WriteValuePairTable(PortRecord& record) {
  const PairCell cell = ParsePairCell(record);
  const std::uint16_t first = ParseWordField(record, At(9), 3, 0, 255);
  const std::uint16_t second = ParseWordField(record, At(13), 3, 0, 255);
  if (cell.a == nullptr || first == kRefusedWord || second == kRefusedWord) return 1;
  *cell.a = static_cast<std::uint8_t>(first);
  *cell.b = static_cast<std::uint8_t>(second);
  return *cell.a == first && *cell.b == second ? 0 : 2;
}

std::uint8_t ReadValuePairTable(PortRecord& record) {
  const PairCell cell = ParsePairCell(record);
  if (cell.a == nullptr) return 1;
  AppendNumber(record, *cell.a, 3, 10);
  AppendLineChar(record, ',');
  AppendNumber(record, *cell.b, 3, 10);
  return 0;
}

// ---- 9311: a value with an hour and a minute -----------------------------------
// Value at 4-5, hour at 7-8, minute at 10-11: g_SystemValues byte 21 the value
// 0-28, byte 20 the hour, byte 19 the minute. Value 00 alone clears all three.

namespace {

constexpr unsigned kMinuteByte = 19, kHourByte = 20, kValueByte = 21;

}  // namespace

std::uint8_t WriteDayTime(PortRecord& record) {
  const std::uint8_t value = ParseByteField(record, At(4), 2, 0, 28);
  if (value == kRefused) return 1;
  if (value == 0) {
    if (LineCharAt(record, At(7)) != ' ') return 1;
    return ClearBytes(&g_SystemValues[kMinuteByte], 3) ? 0 : 2;
  }
  const std::uint8_t hour = ParseByteField(record, At(7), 2, 0, 23);
  const std::uint8_t minute = ParseByteField(record, At(10), 2, 0, 59);
  if (hour == kRefused || minute == kRefused) return 1;
  g_SystemValues[kMinuteByte] = minute;
  g_SystemValues[kHourByte] = hour;
  g_SystemValues[kValueByte] = value;
  const bool same = g_SystemValues[kMinuteByte] == minute && g_SystemValues[kHourByte] == hour &&
                    g_SystemValues[kValueByte] == value;
  return same ? 0 : 2;
}

std::uint8_t ReadDayTime(PortRecord& record) {
  const std::uint8_t value = g_SystemValues[kValueByte];
  AppendNumber(record, value, 2, 10);
  if (value != 0) {
    AppendLineChar(record, ',');
    AppendNumber(record, g_SystemValues[kHourByte], 2, 10);
    AppendLineChar(record, ',');
    AppendNumber(record, g_SystemValues[kMinuteByte], 2, 10);
  }
  return 0;
}

extern const HandlerFamily g_NumberTablesAndPairsFamily = {
    "number tables, coded entries, value pairs and the day-time value", kRecords, kSlots};

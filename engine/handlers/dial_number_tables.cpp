// Dial-number tables, digit nibbles and system information: slots 102, 106
// and 108, the read halves of slots 100 and 107 (their write halves are the
// engine's NoOpHandler), and their 18 numbers.

#include "engine/handlers/dial_number_tables.h"

#include <algorithm>
#include <iterator>

#include "engine/bit_fields.h"
#include "engine/descriptors.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/keypad.h"

namespace {

constexpr std::uint8_t kSystemInfoSlot = 100;
constexpr std::uint8_t kNumberTableSlot = 102;
constexpr std::uint8_t kDigitNibbleSlot = 106;
constexpr std::uint8_t kStatusInfoSlot = 107;
constexpr std::uint8_t kFourDigitEntrySlot = 108;

// Kinds of slots 100 and 107.
constexpr std::uint8_t kCountersKind = 1;    // 004
constexpr std::uint8_t kTextsKind = 2;       // 020
constexpr std::uint8_t kVersionKind = 3;     // 003
constexpr std::uint8_t kStatusFlagKind = 2;  // 021
constexpr std::uint8_t kSystemModeKind = 5;  // 9410

// ---- slot 102 -------------------------------------------------------------------

struct NumberTable {
  std::uint8_t* entries;  // entry e at entries + (e - 1) x entryBytes
  unsigned entryBytes;
  unsigned count;  // entries 1..count
  unsigned keyDigits;
  unsigned digits;
  unsigned entryClearZeros;
  unsigned tableClearZeros;  // 0: the table has no whole-table clearing
};

// By kind 1..7.
constexpr NumberTable kNumberTables[] = {
    /* 142 */ {.entries = &g_NumberTable142[0][0], .entryBytes = 8, .count = 64, .keyDigits = 2,
               .digits = 10, .entryClearZeros = 5, .tableClearZeros = 1},
    /* 690 */ {.entries = &g_NumberTable690[0][0], .entryBytes = 8, .count = 8, .keyDigits = 1,
               .digits = 16, .entryClearZeros = 1, .tableClearZeros = 0},
    /* 168 */ {.entries = &g_NumberTable168[0][0], .entryBytes = 6, .count = 32, .keyDigits = 2,
               .digits = 12, .entryClearZeros = 5, .tableClearZeros = 5},
    /* 035 */ {.entries = &g_NumberTable035[0][0], .entryBytes = 8, .count = 3, .keyDigits = 1,
               .digits = 16, .entryClearZeros = 1, .tableClearZeros = 0},
    /* 9308 */ {.entries = &g_NumberTable9308[0][0], .entryBytes = 8, .count = 16, .keyDigits = 2,
                .digits = 16, .entryClearZeros = 6, .tableClearZeros = 6},
    /* 089 */ {.entries = &g_NumberTable089[0][0], .entryBytes = 8, .count = 40, .keyDigits = 2,
               .digits = 16, .entryClearZeros = 1, .tableClearZeros = 1},
    /* 423 */ {.entries = &g_NumberTable423[0][0], .entryBytes = 8, .count = 40, .keyDigits = 2,
               .digits = 16, .entryClearZeros = 1, .tableClearZeros = 1},
};

// The entry key, then the number, as the table of the kind says.
constexpr ProgramNumberRecord NumberTableRecord(std::uint8_t kind) {
  const NumberTable& table = kNumberTables[kind - 1];
  return PlainRecord(kNumberTableSlot, {Digits(table.keyDigits)}, {Digits(1, table.digits)}, kind);
}

constexpr ProgramNumberEntry kRecords[] = {
    // slot 102: kind = the table
    {"142", NumberTableRecord(1)},
    {"690", NumberTableRecord(2)},
    {"168", NumberTableRecord(3)},
    {"035", NumberTableRecord(4)},
    {"9308", NumberTableRecord(5)},
    {"089", NumberTableRecord(6)},
    {"423", NumberTableRecord(7)},
    // slot 106: one digit; kind = the nibble
    {"047", PlainRecord(kDigitNibbleSlot, {}, {Digits(1)}, 0)},
    {"074", PlainRecord(kDigitNibbleSlot, {}, {Digits(1)}, 1)},
    {"075", PlainRecord(kDigitNibbleSlot, {}, {Digits(1)}, 2)},
    {"9214", PlainRecord(kDigitNibbleSlot, {}, {Digits(1)}, 4)},
    {"9215", PlainRecord(kDigitNibbleSlot, {}, {Digits(1)}, 5)},
    // slot 108: entry 1-8, then up to four digits or five zeros;
    // chosen: kind 0 (the slot serves 9306 alone)
    {"9306", PlainRecord(kFourDigitEntrySlot, {Digits(1)}, {Digits(1, 5)})},
    // slot 100 (read only): 004 and 020 take a two-digit key
    {"003", PlainRecord(kSystemInfoSlot, {}, {}, kVersionKind)},
    {"004", PlainRecord(kSystemInfoSlot, {Digits(2)}, {}, kCountersKind)},
    {"020", PlainRecord(kSystemInfoSlot, {Digits(2)}, {}, kTextsKind)},
    // slot 107 (read only)
    {"021", PlainRecord(kStatusInfoSlot, {}, {}, kStatusFlagKind)},
    {"9410", PlainRecord(kStatusInfoSlot, {}, {}, kSystemModeKind)},
};

constexpr SlotBinding kSlots[] = {
    /* 100 */ {kSystemInfoSlot, nullptr, ReadSystemInfo},  // system information
    /* 102 */ {kNumberTableSlot, WriteNumberTableEntry, ReadNumberTableEntry},  // number tables
    /* 106 */ {kDigitNibbleSlot, WriteDigitNibble, ReadDigitNibble},  // digit nibbles
    /* 107 */ {kStatusInfoSlot, nullptr, ReadStatusInfo},  // status, system mode
    /* 108 */ {kFourDigitEntrySlot, WriteFourDigitEntries8, ReadFourDigitEntries8},  // 9306 codes
};

std::uint8_t* TableEntry(const NumberTable& table, unsigned e) {
  return table.entries + (e - 1) * table.entryBytes;
}

// Zeroes the entry's digit bytes and reads them back: 0, or 2 when one stays
// non-zero.
// chosen: the bytes that hold the table's digits (five of 142's eight).
std::uint8_t ClearTableEntry(const NumberTable& table, unsigned e) {
  std::uint8_t* entry = TableEntry(table, e);
  std::uint8_t result = ClearDigitField(table.digits, entry);
  const unsigned bytes = table.digits / 2;
  if (std::any_of(entry, entry + bytes, [](std::uint8_t b) { return b != 0; })) result = 2;
  return result;
}

// The entry key at 4 (+ shift): 0..count, kRefused when invalid (0 included
// for tables with one-digit keys).
std::uint8_t ParseTableEntry(const PortRecord& record, const NumberTable& table) {
  const std::uint8_t e = ParseByteField(record, At(4), table.keyDigits, 0, table.count);
  return e == 0 && table.keyDigits == 1 ? kRefused : e;
}

// ---- slot 106 -------------------------------------------------------------------

struct NibbleTarget {
  std::uint8_t* byte;  // nullptr for an unknown kind
  FieldBits bits;
};

NibbleTarget DigitNibbleOf(std::uint8_t kind) {
  switch (kind) {
    case 0: return {&g_OptionBytes40[15], FieldBits::LowNibble};
    case 1: return {&g_OptionBytes40[15], FieldBits::HighNibble};
    case 2: return {&g_OptionBytes40[17], FieldBits::HighNibble};
    case 4: return {&g_SystemDigitByte, FieldBits::LowNibble};
    case 5: return {&g_SystemDigitByte, FieldBits::HighNibble};
    default: return {nullptr, FieldBits::LowNibble};
  }
}

// Kinds after whose store the character table is sent (047, 074, 075).
bool SendsCharacterTable(std::uint8_t kind) { return kind <= 2; }

// ---- slot 108 -------------------------------------------------------------------

std::uint8_t* FourDigitEntry(unsigned n) { return &g_OptionBytes32[36 + 2 * n]; }
constexpr unsigned kFourDigitEntryClearZeros = 5;

// ---- system information ---------------------------------------------------------

// The counter of a 004 key, or -1.
int CounterOfKey(unsigned key) {
  switch (key) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 9: return 3;
    case 98: return 4;
    case 99: return 5;
    default: return -1;
  }
}

// The text of a 020 key, or -1.
int TextOfKey(unsigned key) {
  switch (key) {
    case 0: return 0;
    case 1: return 1;
    case 90: return 2;
    case 91: return 3;
    default: return -1;
  }
}

bool IsCardSlotKey(unsigned key) { return key >= 11 && key <= 18; }

// The slot that a card-slot key names, when its kind is one that carries
// slot information; kNoCardSlot otherwise.
std::uint8_t InformationSlot(unsigned key) {
  const std::uint8_t slot = CardSlotFromNumber(key);
  const std::uint8_t kind = GetSlotKind(slot);
  const bool carries = kind == 11 || kind == 20 || kind == 21 || kind == 237 || kind == 238;
  return carries ? slot : kNoCardSlot;
}

std::uint8_t ReadCounters(PortRecord& record, unsigned key) {
  if (key == 90) {
    const unsigned sum = GetWordValue(g_SystemCounters[4]) + GetWordValue(g_SystemCounters[5]);
    // chosen: the sum is shown in 16 bits, like the counters.
    AppendNumber(record, static_cast<std::uint16_t>(sum), 4, 16);
    return 0;
  }
  if (const int counter = CounterOfKey(key); counter >= 0) {
    AppendNumber(record, GetWordValue(g_SystemCounters[counter]), 4, 16);
    return 0;
  }
  if (!IsCardSlotKey(key)) return 1;
  const std::uint8_t slot = InformationSlot(key);
  std::uint8_t value[2] = {};
  if (slot == kNoCardSlot || GetSlotInfoShort(value, slot) != 2) return 1;
  // chosen: the two bytes as they are stored, first byte first.
  AppendHexDigits(record, 4, value);
  return 0;
}

std::uint8_t ReadTexts(PortRecord& record, unsigned key) {
  if (const int text = TextOfKey(key); text >= 0) {
    AppendPaddedText(record, g_SystemTexts[text], 6);
    return 0;
  }
  if (!IsCardSlotKey(key)) return 1;
  const std::uint8_t slot = InformationSlot(key);
  if (slot == kNoCardSlot) return 1;
  std::uint8_t text[8];
  std::fill(std::begin(text), std::end(text), '-');
  GetSlotInfoLong(text, slot);
  // chosen: the slot's text goes through the same padded copy as the system
  // texts, so that a 0 byte never reaches the line.
  AppendPaddedText(record, text, 6);
  return 0;
}

}  // namespace

extern const HandlerFamily g_DialNumberTableFamily = {"dial-number tables", kRecords, kSlots};

// ---- slot 102 -------------------------------------------------------------------

std::uint8_t WriteNumberTableEntry(PortRecord& record) {
  const NumberTable* table = EntryOfKind(kNumberTables, CurrentKind());
  if (table == nullptr) return 1;
  const std::uint8_t e = ParseTableEntry(record, *table);
  if (e == kRefused) return 1;
  const unsigned p = At(4) + table->keyDigits + 1;

  if (e == 0) {
    if (table->tableClearZeros == 0 || !IsZeroField(record, p, table->tableClearZeros)) return 1;
    std::uint8_t result = 0;
    for (unsigned n = 1; n <= table->count; ++n) {
      if (ClearTableEntry(*table, n) != 0) result = 2;
    }
    return result;
  }
  if (IsZeroField(record, p, table->entryClearZeros)) return ClearTableEntry(*table, e);
  return StoreDialDigits(record, table->digits, p, TableEntry(*table, e));
}

std::uint8_t ReadNumberTableEntry(PortRecord& record) {
  const NumberTable* table = EntryOfKind(kNumberTables, CurrentKind());
  if (table == nullptr) return 1;
  const std::uint8_t e = ParseTableEntry(record, *table);
  if (e == 0 || e == kRefused) return 1;
  AppendDialDigits(record, table->digits, TableEntry(*table, e));
  return 0;
}

// ---- slot 106 -------------------------------------------------------------------

std::uint8_t WriteDigitNibble(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  const NibbleTarget target = DigitNibbleOf(kind);
  const std::uint8_t digit = ParseByteField(record, At(4), 1, 0, 8);
  if (digit == kRefused || target.byte == nullptr) return 1;
  SetFieldBits(target.bits, digit, target.byte);
  if (SendsCharacterTable(kind)) SendCharacterTable();
  return GetFieldBits(target.bits, target.byte) == digit ? 0 : 2;
}

std::uint8_t ReadDigitNibble(PortRecord& record) {
  const NibbleTarget target = DigitNibbleOf(CurrentKind());
  if (target.byte == nullptr) return 1;
  AppendDigit(record, GetFieldBits(target.bits, target.byte));
  return 0;
}

// ---- slot 108 -------------------------------------------------------------------

std::uint8_t WriteFourDigitEntries8(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 1, 8);
  if (n == kRefused) return 1;
  const unsigned p = At(6);
  if (DigitFieldLength(record, p) == kFourDigitEntryClearZeros) {
    if (FieldHasNonZero(record, p, kFourDigitEntryClearZeros)) return 1;
    FourDigitEntry(n)[0] = 0;
    FourDigitEntry(n)[1] = 0;
    return 0;
  }
  return StoreDialDigits(record, 4, p, FourDigitEntry(n));
}

std::uint8_t ReadFourDigitEntries8(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 1, 8);
  if (n == kRefused) return 1;
  AppendDialDigits(record, 4, FourDigitEntry(n));
  return 0;
}

// ---- system information ---------------------------------------------------------

std::uint8_t ReadSystemInfo(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  if (kind == kVersionKind) {
    // chosen: the version text through the padded copy too (7 and 2
    // characters), so that its 0 bytes show as blanks, not as 0 bytes that
    // would end the line's text for every reader.
    AppendPaddedText(record, g_SystemVersionText, 7);
    AppendLineChar(record, ',');
    AppendPaddedText(record, g_SystemVersionText + 7, 2);
    return 0;
  }
  const std::uint8_t key = ParseByteField(record, At(4), 2, 0, 99);
  if (key == kRefused) return 1;
  switch (kind) {
    case kCountersKind: return ReadCounters(record, key);
    case kTextsKind: return ReadTexts(record, key);
    default: return 1;
  }
}

std::uint8_t ReadStatusInfo(PortRecord& record) {
  switch (CurrentKind()) {
    case kStatusFlagKind:
      AppendDigit(record, g_SystemStatusFlag == 0 || (g_SystemStatusByte & 0x10) != 0);
      return 0;
    case kSystemModeKind:
      AppendDigit(record, g_SystemModeByte);
      return 0;
    default:
      return 1;
  }
}

// Dial-number tables, digit nibbles and system information: slots 102, 106
// and 108, the read halves of slots 100 and 107 (their write halves are the
// engine's NoOpHandler), and their 18 numbers.

#include "engine/handlers/dial_number_tables.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/bit_fields.h"
#include "engine/descriptors.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/keypad.h"

namespace {

// Byte 8 = 1 wherever there is a key field: the next digit starts a new entry
// or key.
constexpr ProgramNumberEntry kRecords[] = {
    // slot 102: entry key, then the number; kind = the table
    {"142", {kRecordPlain, 0x11, {0x22, 0x1A}, 1, 102, 1, 0, 0}},
    {"690", {kRecordPlain, 0x11, {0x11, 0x10}, 1, 102, 2, 0, 0}},
    {"168", {kRecordPlain, 0x11, {0x22, 0x1C}, 1, 102, 3, 0, 0}},
    {"035", {kRecordPlain, 0x11, {0x11, 0x10}, 1, 102, 4, 0, 0}},
    {"9308", {kRecordPlain, 0x11, {0x22, 0x10}, 1, 102, 5, 0, 0}},
    {"089", {kRecordPlain, 0x11, {0x22, 0x10}, 1, 102, 6, 0, 0}},
    {"423", {kRecordPlain, 0x11, {0x22, 0x10}, 1, 102, 7, 0, 0}},
    // slot 106: one digit; kind = the nibble
    {"047", {kRecordPlain, 0x01, {0x11}, 0, 106, 0, 0, 0}},
    {"074", {kRecordPlain, 0x01, {0x11}, 0, 106, 1, 0, 0}},
    {"075", {kRecordPlain, 0x01, {0x11}, 0, 106, 2, 0, 0}},
    {"9214", {kRecordPlain, 0x01, {0x11}, 0, 106, 4, 0, 0}},
    {"9215", {kRecordPlain, 0x01, {0x11}, 0, 106, 5, 0, 0}},
    // slot 108: entry 1-8, then up to four digits or five zeros;
    // chosen: kind 0 (the slot serves 9306 alone)
    {"9306", {kRecordPlain, 0x11, {0x11, 0x15}, 1, 108, 0, 0, 0}},
    // slot 100 (read only): 004 and 020 take a two-digit key
    {"003", {kRecordPlain, 0x00, {}, 0, 100, 3, 0, 0}},
    {"004", {kRecordPlain, 0x10, {0x22}, 1, 100, 1, 0, 0}},
    {"020", {kRecordPlain, 0x10, {0x22}, 1, 100, 2, 0, 0}},
    // slot 107 (read only)
    {"021", {kRecordPlain, 0x00, {}, 0, 107, 2, 0, 0}},
    {"9410", {kRecordPlain, 0x00, {}, 0, 107, 5, 0, 0}},
};
static_assert(std::size(kRecords) == 18);

constexpr SlotBinding kSlots[] = {
    /* 100 */ {100, nullptr, ReadSystemInfo},                                // system information
    /* 102 */ {102, WriteNumberTableEntry, ReadNumberTableEntry},            // dial-number tables
    /* 106 */ {106, WriteDigitNibble, ReadDigitNibble},                      // digit nibbles
    /* 107 */ {107, nullptr, ReadStatusInfo},                                // status, system mode
    /* 108 */ {108, WriteFourDigitEntries8, ReadFourDigitEntries8},          // 9306 codes
};

// ---- slot 102 -------------------------------------------------------------------

struct NumberTable {
  std::uint8_t* entries;  // entry e at entries + (e - 1) x entryBytes
  unsigned entryBytes;
  unsigned count;         // entries 1..count
  unsigned keyDigits;
  unsigned digits;
  unsigned entryClearZeros;
  unsigned tableClearZeros;  // 0: the table has no whole-table clearing
};

// The table of a slot-102 kind; nullptr for an unknown kind.
const NumberTable* NumberTableOf(std::uint8_t kind) {
  static const NumberTable kTables[] = {
      {&g_NumberTable142[0][0], 8, 64, 2, 10, 5, 1},
      {&g_NumberTable690[0][0], 8, 8, 1, 16, 1, 0},
      {&g_NumberTable168[0][0], 6, 32, 2, 12, 5, 5},
      {&g_NumberTable035[0][0], 8, 3, 1, 16, 1, 0},
      {&g_NumberTable9308[0][0], 8, 16, 2, 16, 6, 6},
      {&g_NumberTable089[0][0], 8, 40, 2, 16, 1, 1},
      {&g_NumberTable423[0][0], 8, 40, 2, 16, 1, 1},
  };
  return kind >= 1 && kind <= std::size(kTables) ? &kTables[kind - 1] : nullptr;
}

std::uint8_t* TableEntry(const NumberTable& table, unsigned e) {
  return table.entries + (e - 1) * table.entryBytes;
}

// Exactly n "0" characters from p, then a blank.
bool IsZeros(const PortRecord& record, unsigned p, unsigned n) {
  return DigitFieldLength(record, p) == n && !FieldHasNonZero(record, p, n);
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

// The entry key at 4 (+ shift): 0..count, 255 when invalid (0 included for
// tables with one-digit keys).
std::uint8_t ParseTableEntry(const PortRecord& record, const NumberTable& table) {
  const std::uint8_t e =
      ParseByteField(record, At(4), table.keyDigits, 0, table.count);
  return e == 0 && table.keyDigits == 1 ? kRefused : e;
}

// ---- slot 106 -------------------------------------------------------------------

struct NibbleTarget {
  std::uint8_t* byte;
  bool high;
};

// nullptr for an unknown kind.
NibbleTarget DigitNibbleOf(std::uint8_t kind) {
  switch (kind) {
    case 0: return {&g_OptionBytes40[15], false};
    case 1: return {&g_OptionBytes40[15], true};
    case 2: return {&g_OptionBytes40[17], true};
    case 4: return {&g_SystemDigitByte, false};
    case 5: return {&g_SystemDigitByte, true};
    default: return {nullptr, false};
  }
}

// Kinds after whose store the character table is sent (047, 074, 075).
bool SendsCharacterTable(std::uint8_t kind) { return kind <= 2; }

std::uint8_t GetNibble(const NibbleTarget& target) {
  return target.high ? GetHighNibble(target.byte) : GetLowNibble(target.byte);
}

// ---- slot 108 -------------------------------------------------------------------

std::uint8_t* FourDigitEntry(unsigned n) { return &g_OptionBytes32[36 + 2 * n]; }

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
  const NumberTable* table = NumberTableOf(CurrentKind());
  if (table == nullptr) return 1;
  const std::uint8_t e = ParseTableEntry(record, *table);
  if (e == kRefused) return 1;
  const unsigned p = At(4) + table->keyDigits + 1;

  if (e == 0) {
    if (table->tableClearZeros == 0 || !IsZeros(record, p, table->tableClearZeros)) return 1;
    std::uint8_t result = 0;
    for (unsigned n = 1; n <= table->count; ++n) {
      if (ClearTableEntry(*table, n) != 0) result = 2;
    }
    return result;
  }
  if (IsZeros(record, p, table->entryClearZeros)) return ClearTableEntry(*table, e);
  return StoreDialDigits(record, table->digits, p, TableEntry(*table, e));
}

std::uint8_t ReadNumberTableEntry(PortRecord& record) {
  const NumberTable* table = NumberTableOf(CurrentKind());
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
  if (target.high) {
    SetHighNibble(digit, target.byte);
  } else {
    SetLowNibble(digit, target.byte);
  }
  if (SendsCharacterTable(kind)) SendCharacterTable();
  return GetNibble(target) == digit ? 0 : 2;
}

std::uint8_t ReadDigitNibble(PortRecord& record) {
  const NibbleTarget target = DigitNibbleOf(CurrentKind());
  if (target.byte == nullptr) return 1;
  AppendDigit(record, GetNibble(target));
  return 0;
}

// ---- slot 108 -------------------------------------------------------------------

std::uint8_t WriteFourDigitEntries8(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 1, 8);
  if (n == kRefused) return 1;
  const unsigned p = At(6);
  if (DigitFieldLength(record, p) == 5) {
    if (FieldHasNonZero(record, p, 5)) return 1;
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
  if (kind == 3) {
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
    case 1: return ReadCounters(record, key);
    case 2: return ReadTexts(record, key);
    default: return 1;
  }
}

std::uint8_t ReadStatusInfo(PortRecord& record) {
  switch (CurrentKind()) {
    case 2:
      AppendLineChar(record, g_SystemStatusFlag == 0            ? '1'
                             : (g_SystemStatusByte & 0x10) != 0 ? '1'
                                                                : '0');
      return 0;
    case 5:
      AppendDigit(record, g_SystemModeByte);
      return 0;
    default:
      return 1;
  }
}

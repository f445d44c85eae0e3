// Entry rows, three-digit grids, line fields and item flags: slots 132, 133,
// 135, 136 and 137 and their eleven numbers.
//
// Line layouts (three-digit positions; 9291, 9315, 9316 and 9317 are one
// higher):
//   9317                 entry 4-5 "," 6  column 7 "-" 8  value 9-11
//   9315                 a 4 "," 5  b 6-7 "," 8  c 9 "-" 10  value 11-13
//   9316                 entry 4-5 "-" 6  value 7-9 "," 10  dial digits 11-22
//   042, 043, 678,       single: key 4-5 "," 6 "-" 7  value 8
//   321, 359, 662, 9291  range:  first 4-5 "," 6  last 7-8 "-" 9  value 10
//   090                  line 4-5 "-" 6  port 7-9
//
// g_EntryRows64: entry n (1..64) at row n - 1.
//   0 the value of 9316   1-6 its twelve dial digits, first digit high
//   8-9, 10-11, 12-13 the words of 9317 columns 1-3, low byte first
//   14 the value of 9318 (bank settings)
// g_ThreeDigitGrid: 9315 (a, b, c) is the word at byte 2(c - 1) of row b of
//   group a - 1 (rows 1..13 and the first three words of each are used).
// g_LineRecords16: line n at row n - 1.
//   1 the port code of 090   9 high nibble 678   10 low nibble 042, high 043
// g_ItemRecords: item n at row n - 1.
//   7 bits 0x80 (321), 0x01 (359), 0x02 (9291)   11 bit 0x01 (662)

#include "engine/handlers/entry_rows_and_item_flags.h"

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/image.h"
#include "engine/keypad.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kWordsSlot = 132;
constexpr std::uint8_t kValueDigitsSlot = 133;
constexpr std::uint8_t kLineNibbleSlot = 135;
constexpr std::uint8_t kLinePortSlot = 136;
constexpr std::uint8_t kItemFlagSlot = 137;

// Kinds of slot 132.
constexpr std::uint8_t kEntryWords = 1;  // 9317
constexpr std::uint8_t kGridWords = 2;   // 9315

// A key or a range of keys, one value digit.
constexpr ProgramNumberRecord SpanRecord(std::uint8_t slot, std::uint8_t kind, std::uint8_t mask) {
  return PlainRecord(slot, kSpanKeys, {Digits(1)}, kind, 0, mask);
}

constexpr ProgramNumberEntry kRecords[] = {
    // slot 132: entry 2, column 1, value 3; a 1, b 2, c 1, value 3
    {"9317", PlainRecord(kWordsSlot, {Digits(2), Digits(1)}, {Digits(3)}, kEntryWords)},
    {"9315", PlainRecord(kWordsSlot, {Digits(1), Digits(2), Digits(1)}, {Digits(3)}, kGridWords)},
    // slot 133: entry 2, value 3, dial digits 0-12
    {"9316", PlainRecord(kValueDigitsSlot, {Digits(2)}, {Digits(3), Digits(0, 12)})},
    // slot 135: kind = the nibble
    {"042", SpanRecord(kLineNibbleSlot, 1, 0)},
    {"043", SpanRecord(kLineNibbleSlot, 2, 0)},
    {"678", SpanRecord(kLineNibbleSlot, 3, 0)},
    // slot 136: line 2, port 3
    {"090", PlainRecord(kLinePortSlot, {Digits(2)}, {Digits(3)})},
    // slot 137: kind = the byte, mask = the bits
    {"321", SpanRecord(kItemFlagSlot, 1, 0x80)},
    {"359", SpanRecord(kItemFlagSlot, 1, 0x01)},
    {"9291", SpanRecord(kItemFlagSlot, 1, 0x02)},
    {"662", SpanRecord(kItemFlagSlot, 2, 0x01)},
};

constexpr SlotBinding kSlots[] = {
    /* 132 */ {kWordsSlot, WriteThreeDigitWords, ReadThreeDigitWords},          // three-digit words
    /* 133 */ {kValueDigitsSlot, WriteValueAndDigits64, ReadValueAndDigits64},  // value, digits
    /* 135 */ {kLineNibbleSlot, WriteLineNibble, ReadLineNibble},               // line nibbles
    /* 136 */ {kLinePortSlot, WriteLinePortUnique, ReadLinePortUnique},         // one port per line
    /* 137 */ {kItemFlagSlot, WriteItemFlag48, ReadItemFlag48},                 // item flags
};

constexpr std::uint8_t kEntryRows = 64;
constexpr std::uint8_t kItems = 48;
constexpr unsigned kEntryDigits = 12;

// ---- slot 132 -------------------------------------------------------------------

// Columns 1-3 from byte 8 of the entry's row.
constexpr unsigned kFirstColumnWord = 8;

std::uint8_t* EntryWord(unsigned entry, unsigned column) {
  return &g_EntryRows64[entry - 1][kFirstColumnWord + 2 * (column - 1)];
}

// The word that a 9315 entry names, nullptr when a key field is invalid.
std::uint8_t* GridWord(const PortRecord& record) {
  const std::uint8_t a = ParseByteField(record, At(4), 1, 1, 4);
  const std::uint8_t b = ParseByteField(record, At(6), 2, 1, 13);
  const std::uint8_t c = ParseByteField(record, At(9), 1, 1, 3);
  if (a == kRefused || b == kRefused || c == kRefused) return nullptr;
  return &g_ThreeDigitGrid[a - 1][b][2 * (c - 1)];
}

std::uint8_t WriteEntryWord(const PortRecord& record) {
  const std::uint8_t entry = ParseByteField(record, At(4), 2, 0, kEntryRows);
  const std::uint8_t column = ParseByteField(record, At(7), 1, 1, 3);
  const std::uint16_t value = ParseWordField(record, At(9), 3, 0, 998);
  if (entry == kRefused || column == kRefused || value == kRefusedWord || value == 1) return 1;
  if (entry != 0) return StoreWordValue(value, EntryWord(entry, column));
  if (value != 0) return 1;
  // Entry 00 with 000: the column of every row, each read back.
  std::uint8_t result = 0;
  for (unsigned n = 1; n <= kEntryRows; ++n) {
    if (StoreWordValue(0, EntryWord(n, column)) != 0) result = 2;
  }
  return result;
}

std::uint8_t WriteGridWord(const PortRecord& record) {
  std::uint8_t* word = GridWord(record);
  const std::uint16_t value = ParseWordField(record, At(11), 3, 2, 998);
  if (word == nullptr || value == kRefusedWord) return 1;
  return StoreWordValue(value, word);
}

// The word a read names, nullptr when a key field is invalid or the kind
// names no table.
const std::uint8_t* WordToRead(const PortRecord& record) {
  switch (CurrentKind()) {
    case kEntryWords: {
      // Entry 00 is refused: it names no row (the write's 00 is the clear-all
      // form only).
      const std::uint8_t entry = ParseByteField(record, At(4), 2, 1, kEntryRows);
      const std::uint8_t column = ParseByteField(record, At(7), 1, 1, 3);
      if (entry == kRefused || column == kRefused) return nullptr;
      return EntryWord(entry, column);
    }
    case kGridWords: return GridWord(record);
    default: return nullptr;
  }
}

// ---- slot 133 -------------------------------------------------------------------

// Zeroes bytes 0-6 of an entry row: the value and its dial digits. Answers 2
// when any of them does not read back 0.
std::uint8_t ClearValueAndDigits(std::uint8_t* row) {
  std::uint8_t result = 0;
  for (unsigned i = 0; i < 7; ++i) {
    if (StoreFieldBits(FieldBits::Byte, 0, row + i) != 0) result = 2;
  }
  return result;
}

// ---- slot 135 -------------------------------------------------------------------

struct LineNibble {
  std::uint8_t byte;  // of the line's g_LineRecords16 row
  FieldBits bits;
  bool sendsCharacterTable;
};

// By kind 1..3.
// chosen: a record whose kind names no nibble is refused, read and write.
constexpr LineNibble kLineNibbles[] = {
    {10, FieldBits::LowNibble, true},   // 042
    {10, FieldBits::HighNibble, true},  // 043
    {9, FieldBits::HighNibble, false},  // 678
};

// ---- slot 137 -------------------------------------------------------------------

// The byte of an item's row by kind 1..2, kRefused for any other kind.
// chosen: a record whose kind names no byte is refused, read and write.
std::uint8_t ItemFlagByte(std::uint8_t kind) {
  switch (kind) {
    case 1: return 7;
    case 2: return 11;
    default: return kRefused;
  }
}

}  // namespace

extern const HandlerFamily g_EntryRowAndItemFlagFamily = {
    "entry rows, grids, line fields and item flags", kRecords, kSlots};

// ---- 132 ------------------------------------------------------------------------

std::uint8_t WriteThreeDigitWords(PortRecord& record) {
  switch (CurrentKind()) {
    case kEntryWords: return WriteEntryWord(record);
    case kGridWords: return WriteGridWord(record);
    default: return 1;  // chosen: a kind that names no table is refused
  }
}

std::uint8_t ReadThreeDigitWords(PortRecord& record) {
  const std::uint8_t* word = WordToRead(record);
  if (word == nullptr) return 1;
  AppendNumber(record, GetWordValue(word), 3, 10);
  return 0;
}

// ---- 133 ------------------------------------------------------------------------

std::uint8_t WriteValueAndDigits64(PortRecord& record) {
  const std::uint8_t entry = ParseByteField(record, At(4), 2, 0, kEntryRows);
  // The word parser: the byte parser cannot answer 255, its refusal value.
  const std::uint16_t value = ParseWordField(record, At(7), 3, 0, 255);
  if (entry == kRefused || value == kRefusedWord) return 1;
  const unsigned digitsAt = At(11);
  const bool digits = FieldHasNonBlank(record, digitsAt, kEntryDigits);
  if (!digits) {
    if (value != 0) return 1;  // a value needs its digits
    if (entry != 0) return ClearValueAndDigits(g_EntryRows64[entry - 1]);
    std::uint8_t result = 0;
    for (auto& row : g_EntryRows64) {
      if (ClearValueAndDigits(row) != 0) result = 2;
    }
    return result;
  }
  if (entry == 0) return 1;
  std::uint8_t* row = g_EntryRows64[entry - 1];
  SetByteValue(static_cast<std::uint8_t>(value), row);
  PackDialDigits(record, kEntryDigits, digitsAt, row + 1);
  if (GetByteValue(row) != value) return 2;
  return VerifyDialDigits(record, kEntryDigits, digitsAt, row + 1);
}

std::uint8_t ReadValueAndDigits64(PortRecord& record) {
  const std::uint8_t entry = ParseByteField(record, At(4), 2, 1, kEntryRows);
  if (entry == kRefused) return 1;
  const std::uint8_t* row = g_EntryRows64[entry - 1];
  AppendNumber(record, GetByteValue(row), 3, 10);
  AppendLineChar(record, ',');
  AppendDialDigits(record, kEntryDigits, row + 1);
  return 0;
}

// ---- 135 ------------------------------------------------------------------------

std::uint8_t WriteLineNibble(PortRecord& record) {
  const LineNibble* nibble = EntryOfKind(kLineNibbles, CurrentKind());
  KeySpan span;
  if (nibble == nullptr || !ParseKeySpan(record, kLines, span)) return 1;
  const std::uint8_t value = ParseByteField(record, span.data, 1, 0, 8);
  if (value == kRefused) return 1;
  // The whole range is written; a line that does not read back makes the
  // answer 2.
  std::uint8_t result = 0;
  for (unsigned n = span.first; n <= span.last; ++n) {
    if (StoreFieldBits(nibble->bits, value, &g_LineRecords16[n - 1][nibble->byte]) != 0) {
      result = 2;
    }
    if (nibble->sendsCharacterTable) SendCharacterTable();
  }
  return result;
}

std::uint8_t ReadLineNibble(PortRecord& record) {
  const LineNibble* nibble = EntryOfKind(kLineNibbles, CurrentKind());
  const std::uint8_t line = ParseSingleKey(record, kLines);
  if (nibble == nullptr || line == 0) return 1;
  AppendDigit(record, GetFieldBits(nibble->bits, &g_LineRecords16[line - 1][nibble->byte]));
  return 0;
}

// ---- 136 ------------------------------------------------------------------------

std::uint8_t WriteLinePortUnique(PortRecord& record) {
  const std::uint8_t line = ParseByteField(record, At(4), 2, 0, kLines);
  const std::uint8_t port = ParseLinePortNumber(record, At(7));
  if (line == kRefused || port == kRefused) return 1;
  if (line == 0) {
    if (port != 0) return 1;
    std::uint8_t result = 0;
    for (unsigned n = 0; n < kLines; ++n) {
      if (StoreFieldBits(FieldBits::Byte, 0, &g_LineRecords16[n][1]) != 0) result = 2;
    }
    return result;
  }
  // The port moves: every line that holds it loses it.
  const std::uint8_t code = PortCodeFromPosition(port);
  for (unsigned n = 0; n < kLines; ++n) {
    if (g_LineRecords16[n][1] == code) SetByteValue(0, &g_LineRecords16[n][1]);
  }
  return StoreFieldBits(FieldBits::Byte, code, &g_LineRecords16[line - 1][1]);
}

std::uint8_t ReadLinePortUnique(PortRecord& record) {
  const std::uint8_t line = ParseByteField(record, At(4), 2, 1, kLines);
  if (line == kRefused) return 1;
  AppendPortNumber(record, g_LineRecords16[line - 1][1]);
  return 0;
}

// ---- 137 ------------------------------------------------------------------------

std::uint8_t WriteItemFlag48(PortRecord& record) {
  const std::uint8_t at = ItemFlagByte(CurrentKind());
  KeySpan span;
  if (at == kRefused || !ParseKeySpan(record, kItems, span)) return 1;
  const std::uint8_t flag = ParseByteField(record, span.data, 1, 0, 1);
  if (flag == kRefused) return 1;
  const std::uint8_t mask = CurrentProgramRecord().mask;
  // The walk stops at the first item that does not read back.
  for (unsigned n = span.first; n <= span.last; ++n) {
    if (StoreMaskBits(flag != 0, mask, &g_ItemRecords[n - 1][at]) != 0) return 2;
  }
  return 0;
}

std::uint8_t ReadItemFlag48(PortRecord& record) {
  const std::uint8_t at = ItemFlagByte(CurrentKind());
  const std::uint8_t item = ParseSingleKey(record, kItems);
  if (at == kRefused || item == 0) return 1;
  const bool set = (g_ItemRecords[item - 1][at] & CurrentProgramRecord().mask) != 0;
  AppendDigit(record, set);
  return 0;
}

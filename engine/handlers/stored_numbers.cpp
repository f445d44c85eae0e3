// Stored numbers: slots 186, 190 and 205 and their six numbers.

#include "engine/handlers/stored_numbers.h"

#include <algorithm>
#include <string_view>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/image.h"

namespace {

constexpr std::uint8_t kStoredNumberSlot = 186;
constexpr std::uint8_t kTypedDigits6Slot = 190;
constexpr std::uint8_t kExternalNibbleSlot = 205;

// Kinds of slot 186.
constexpr std::uint8_t kStoredNumbers185 = 0;
constexpr std::uint8_t kLineTexts9284 = 2;
constexpr std::uint8_t kTypedNumbers161 = 3;
// Kinds of slot 190: the table.
constexpr std::uint8_t kTypedNumbers165 = 1;
constexpr std::uint8_t kTypedNumbers166 = 2;

// Fixed line positions before the four-digit shift.
constexpr unsigned kEntryAt = 4;
constexpr unsigned kTypeAt = 7;
constexpr unsigned kNumberAt = 9;

// ---- 185 and 161 ----------------------------------------------------------------

// A table of typed numbers of slot 186. The type is stored as the typed
// value - typeOffset; typed values 1..typeOffset are refused.
struct TypedTable {
  // Entry numbers start at 1, so every use needs a checked e of at least 1; an e of 0 would point
  // one row in front of the table.
  std::uint8_t* rows;  // entry e at rows + (e - 1) x rowBytes
  unsigned rowBytes;
  unsigned count;  // entries 1..count
  unsigned digits;
  unsigned numberByte;
  unsigned typeByte;
  // Kept apart from rowBytes because a clear need not cover the row: in 185 it zeroes bytes 0-6
  // and leaves byte 7 as it was.
  unsigned clearBytes;  // bytes 0..clearBytes - 1 of a cleared entry
  // The highest value accepted on the line, before typeOffset is taken off.
  std::uint8_t typeMax;
  std::uint8_t typeOffset;
};

// Twelve digits at two per byte fill bytes 0-5, so the type follows in byte 6.
constexpr TypedTable k185 = {.rows = &g_StoredNumbers185[0][0], .rowBytes = 8, .count = 80,
                             .digits = 12, .numberByte = 0, .typeByte = 6, .clearBytes = 7,
                             .typeMax = 6, .typeOffset = 0};
// Here the type leads the row and the six digits take bytes 1-3. Typed 5-8 are stored as 1-4.
constexpr TypedTable k161 = {.rows = &g_TypedNumbers161[0][0], .rowBytes = 4, .count = 32,
                             .digits = 6, .numberByte = 1, .typeByte = 0, .clearBytes = 4,
                             .typeMax = 8, .typeOffset = 4};

// The nullptr of an unknown kind becomes answer 1 in the slot 186 handlers.
const TypedTable* TypedTableOf(std::uint8_t kind) {
  switch (kind) {
    case kStoredNumbers185: return &k185;
    case kTypedNumbers161: return &k161;
    default: return nullptr;
  }
}

// Entry / type, up to the table's digits.
constexpr ProgramNumberRecord TypedNumberRecord(std::uint8_t kind, const TypedTable& table) {
  // The number may have no digits at all, because the clearing form is a type 0 with nothing
  // behind it.
  return PlainRecord(kStoredNumberSlot, {Digits(2)}, {Digits(1), Digits(0, table.digits)}, kind);
}
// Entry / type, 1-6 digits; kind = the table.
constexpr ProgramNumberRecord TypedDigits6(std::uint8_t kind) {
  return PlainRecord(kTypedDigits6Slot, {Digits(2)}, {Digits(1), Digits(1, 6)}, kind);
}

constexpr ProgramNumberEntry kRecords[] = {
    {"185", TypedNumberRecord(kStoredNumbers185, k185)},
    // line or a range, flag, 1-11 digits
    {"9284", PlainRecord(kStoredNumberSlot, kSpanKeys, {Digits(1), Digits(1, 11)}, kLineTexts9284)},
    {"161", TypedNumberRecord(kTypedNumbers161, k161)},
    {"165", TypedDigits6(kTypedNumbers165)},
    {"166", TypedDigits6(kTypedNumbers166)},
    // record 0-3, one or two digits
    // chosen: kind 0 (the slot serves 9226 alone)
    {"9226", PlainRecord(kExternalNibbleSlot, {Digits(1)}, {Digits(1, 2)})},
};

constexpr SlotBinding kSlots[] = {
    /* 186 */ {kStoredNumberSlot, WriteStoredNumber, ReadStoredNumber},        // 185, 9284, 161
    /* 190 */ {kTypedDigits6Slot, WriteTypedDigits6, ReadTypedDigits6},        // 165, 166
    /* 205 */ {kExternalNibbleSlot, WriteExternalNibble, ReadExternalNibble},  // 9226
};

std::uint8_t* TableRow(const TypedTable& table, unsigned e) {
  return table.rows + (e - 1) * table.rowBytes;
}

std::uint8_t WriteTypedNumber(PortRecord& record, const TypedTable& table) {
  // The lower limit is 0 so that entry 00 gets through as the name of the whole table; the storing
  // path refuses it later.
  const std::uint8_t e = ParseByteField(record, At(kEntryAt), 2, 0, table.count);
  const std::uint8_t type = ParseByteField(record, At(kTypeAt), 1, 0, table.typeMax);
  if (e == kRefused || type == kRefused) return 1;
  const unsigned p = At(kNumberAt);
  // The first number cell alone decides whether a number was given.
  const bool noNumber = LineCharAt(record, p) == ' ';

  // Entry 00 spreads to 1..count, any other entry is a range of one. In 161, "00" with type 0 and
  // no number zeroes all 32 rows. A type 0 with a number does not match here and is refused by the
  // next test.
  if (type == 0 && noNumber) {
    const unsigned first = e == 0 ? 1 : e;
    const unsigned last = e == 0 ? table.count : e;
    for (unsigned n = first; n <= last; ++n) {
      std::fill_n(TableRow(table, n), table.clearBytes, std::uint8_t{0});
    }
    return 0;
  }
  // With typeOffset 0 this refuses only type 0; with 161's offset of 4 it refuses 0-4. The
  // subtraction below therefore gives at least 1, which keeps a stored 0 free to mean a cleared
  // entry.
  if (e == 0 || type <= table.typeOffset || noNumber) return 1;

  std::uint8_t* row = TableRow(table, e);
  row[table.typeByte] = static_cast<std::uint8_t>(type - table.typeOffset);
  return StoreDialDigits(record, table.digits, p, row + table.numberByte);
}

std::uint8_t ReadTypedNumber(PortRecord& record, const TypedTable& table) {
  const std::uint8_t e = ParseByteField(record, At(kEntryAt), 2, 1, table.count);
  if (e == kRefused) return 1;
  const std::uint8_t* row = TableRow(table, e);
  const std::uint8_t stored = row[table.typeByte];
  // The offset is added back only to a set type: in 161 a stored 3 reads as 7, while a cleared
  // entry reads as 0 and not as 4.
  AppendDigit(record, stored == 0 ? 0 : stored + table.typeOffset);
  AppendLineChar(record, ',');
  AppendDialDigits(record, table.digits, row + table.numberByte);
  return 0;
}

// ---- 9284 -----------------------------------------------------------------------

constexpr unsigned kLineTextChars = 11;
// The flag lies behind the text bytes 0-10; byte 11 is neither written nor read here.
constexpr unsigned kLineTextFlag = 12;
constexpr unsigned kLineTextClearZeros = 5;

// Stores one flag and one text in each line of the span. Every byte is compared after its store,
// and a mismatch makes the answer 2; a range then gives up sooner than a single line does.
std::uint8_t WriteLineText(PortRecord& record) {
  KeySpan span;
  if (!ParseKeySpan(record, kLines, span)) return 1;
  const std::uint8_t flag = ParseByteField(record, span.data, 1, 0, 1);
  if (flag == kRefused) return 1;
  const bool rangeForm = !span.single;
  // Skips the flag and its comma. A single line has its flag at 8 and its text from 10; a range
  // has them at 10 and 12.
  const unsigned text = span.data + 2;
  // Only the first five text cells are tested, and the result holds for all lines of the span.
  const bool clear = IsZeroField(record, text, kLineTextClearZeros);

  std::uint8_t result = 0;
  for (unsigned n = span.first; n <= span.last; ++n) {
    std::uint8_t* row = g_LineTexts9284[n - 1];
    row[kLineTextFlag] = flag;
    if (row[kLineTextFlag] != flag) {
      // A flag mismatch ends a range at once, and the lines before it keep their new contents. A
      // single line still gets its text and answers 2 at the end.
      if (rangeForm) return 2;
      result = 2;
    }
    for (unsigned i = 0; i < kLineTextChars; ++i) {
      const char c = LineCharAt(record, text + i);
      // A blank is stored as 0, the value at which ReadLineText stops. All eleven bytes are
      // written, so a shorter text leaves nothing of a longer one behind: "123" stores three
      // characters and eight zeros.
      const std::uint8_t value = clear || c == ' ' ? 0 : static_cast<std::uint8_t>(c);
      row[i] = value;
      if (row[i] != value) {
        result = 2;
        if (clear || rangeForm) break;  // the range goes on with its next line
      }
    }
  }
  return result;
}

std::uint8_t ReadLineText(PortRecord& record) {
  // ParseSingleKey answers 0 for a refused key, so the test must come before line - 1 is used as
  // an index.
  const std::uint8_t line = ParseSingleKey(record, kLines);
  if (line == 0) return 1;
  const std::uint8_t* row = g_LineTexts9284[line - 1];
  AppendDigit(record, row[kLineTextFlag]);
  AppendLineChar(record, ',');
  // A full text of eleven characters has no 0 behind it, so the count has to end the loop as well.
  for (unsigned i = 0; i < kLineTextChars && row[i] != 0; ++i) {
    AppendLineChar(record, static_cast<char>(row[i]));
  }
  return 0;
}

// ---- 165 and 166 ----------------------------------------------------------------

constexpr unsigned kTypedEntries6 = 16;
constexpr unsigned kTypedDigits6 = 6;

// Entry e of the table of a slot-190 kind; nullptr for an unknown kind or an
// entry outside 01-16.
std::uint8_t* TypedDigits6Row(const PortRecord& record) {
  // Both tables have rows of four bytes, the type in byte 0 and the digits in bytes 1-3, so one
  // row pointer serves either kind.
  std::uint8_t(*table)[4] = nullptr;
  switch (CurrentKind()) {
    case kTypedNumbers165: table = g_TypedNumbers165; break;
    case kTypedNumbers166: table = g_TypedNumbers166; break;
    default: return nullptr;
  }
  const std::uint8_t e = ParseByteField(record, At(kEntryAt), 2, 1, kTypedEntries6);
  return e == kRefused ? nullptr : table[e - 1];
}

// ---- 9226 -----------------------------------------------------------------------

// Byte 2 of the external record named at 4; nullptr for a record above 3.
std::uint8_t* ExternalNibbleByte(const PortRecord& record) {
  // Records count from 0, so the number is the index itself, without the - 1 of the entry tables.
  const std::uint8_t n = ParseByteField(record, At(4), 1, 0, 3);
  return n == kRefused ? nullptr : &g_ExternalRecords[n][2];
}

}  // namespace

extern const HandlerFamily g_StoredNumberFamily = {"stored numbers", kRecords, kSlots};

// ---- slot 186 -------------------------------------------------------------------

std::uint8_t WriteStoredNumber(PortRecord& record) {
  // 9284 is taken out first because its rows hold characters and have no TypedTable.
  const std::uint8_t kind = CurrentKind();
  if (kind == kLineTexts9284) return WriteLineText(record);
  const TypedTable* table = TypedTableOf(kind);
  return table == nullptr ? 1 : WriteTypedNumber(record, *table);
}

std::uint8_t ReadStoredNumber(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  if (kind == kLineTexts9284) return ReadLineText(record);
  const TypedTable* table = TypedTableOf(kind);
  return table == nullptr ? 1 : ReadTypedNumber(record, *table);
}

// ---- slot 190 -------------------------------------------------------------------

std::uint8_t WriteTypedDigits6(PortRecord& record) {
  std::uint8_t* row = TypedDigits6Row(record);
  // A type of 1-4 is required even when the entry is being cleared; the clearing branch then
  // ignores it.
  const std::uint8_t type = ParseByteField(record, At(kTypeAt), 1, 1, 4);
  if (row == nullptr || type == kRefused) return 1;
  const unsigned p = At(kNumberAt);

  const std::string_view line(record.line, PortRecord::kLineCells);
  // A number needs at least three leading digits. "12" fails here and, not being a lone "0", is
  // refused at the end.
  if (CountLeadingDigits(line.substr(p), kTypedDigits6) >= 3) {
    // The type goes in first; if its store fails, the digits are left untouched.
    if (StoreFieldBits(FieldBits::Bits210, type, row) != 0) return 2;
    return StoreDialDigits(record, kTypedDigits6, p, row + 1);
  }
  // The blank behind the "0" is part of the test, so "00" does not clear the entry.
  if (LineCharAt(record, p) == '0' && LineCharAt(record, p + 1) == ' ') {
    std::fill_n(row + 1, 3, std::uint8_t{0});
    // Only the type field is set to 0, so the entry reads back as type 0.
    SetBits210(0, row);
    return 0;
  }
  return 1;
}

std::uint8_t ReadTypedDigits6(PortRecord& record) {
  const std::uint8_t* row = TypedDigits6Row(record);
  if (row == nullptr) return 1;
  AppendDigit(record, GetBits210(row));
  AppendLineChar(record, ',');
  AppendDialDigits(record, kTypedDigits6, row + 1);
  return 0;
}

// ---- slot 205 -------------------------------------------------------------------

std::uint8_t WriteExternalNibble(PortRecord& record) {
  std::uint8_t* byte = ExternalNibbleByte(record);
  if (byte == nullptr) return 1;
  const unsigned p = At(6);
  // A blank second cell means a single digit, and only "0" is taken in that form: 5 has to be
  // typed as "05".
  if (LineCharAt(record, p + 1) == ' ') {
    if (LineCharAt(record, p) != '0') return 1;
    SetHighNibble(0, byte);
    return 0;
  }
  // The minimum of 1 refuses "00". The maximum of 11 is 0xB, which fits in a nibble.
  const std::uint8_t value = ParseByteField(record, p, 2, 1, 11);
  if (value == kRefused) return 1;
  return StoreFieldBits(FieldBits::HighNibble, value, byte);
}

std::uint8_t ReadExternalNibble(PortRecord& record) {
  const std::uint8_t* byte = ExternalNibbleByte(record);
  if (byte == nullptr) return 1;
  const std::uint8_t value = GetHighNibble(byte);
  // An empty value is shown as one "0", the form the write accepts, since it refuses "00".
  if (value == 0) {
    AppendLineChar(record, '0');
  } else {
    AppendNumber(record, value, 2, 10);
  }
  return 0;
}

// Small indexed tables: slots 11, 14, 15, 18, 31, 32, 114, 116, 117 and 206
// and their 22 numbers (721's record is one of the session records).
//
// Line layouts (three-digit positions; four-digit numbers one higher):
//   one-digit key   key 4 "-" 5  value 6
//   two-digit key   key 4-5 "-" 6  value 7
//   9309            entry 4-5 "-" 6  month 7-8 "," 9  day 10-11 "," 12  flag 13
//   422             item 4 "-" 5  type 6 "," 7  value 8-11
//   721             item 4 "-" 5  text 6-13

#include "engine/handlers/small_indexed_tables.h"

#include <iterator>
#include <string_view>

#include "engine/bit_fields.h"
#include "engine/descriptors.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/keypad.h"
#include "engine/port_numbers.h"

namespace {

// Stores and shows settings that sit in short tables, each reached by one item or entry number. A
// handler parses that number at a fixed position and refuses a bad one with 1 before touching its
// row; several writers then read the stored value back and return 2 if it differs. The kind and
// mask of the current record let one pair of handlers serve several numbers, so that record must
// be selected before a call. Slots 114, 116 and 117 go furthest: they share WriteItemField and
// ReadItemField, which take ranges and bit positions from kItemFields and the address from
// ItemFieldByte. Readers parse the key again and append the result to the line.
constexpr std::uint8_t kItemFlagSlot = 11;
constexpr std::uint8_t kItemPortSlot = 14;
constexpr std::uint8_t kItemTextSlot = 15;
constexpr std::uint8_t kOneHotSlot = 18;
constexpr std::uint8_t kMaskWordSlot = 31;
constexpr std::uint8_t kDateSlot = 32;
constexpr std::uint8_t kItemField3Slot = 114;
constexpr std::uint8_t kItemField2Slot = 116;
constexpr std::uint8_t kItemNibbleFlagSlot = 117;
constexpr std::uint8_t kValueOrDigitsSlot = 206;

// One key field, one data field.
constexpr ProgramNumberRecord Keyed(std::uint8_t slot, std::uint8_t key, std::uint8_t data,
                                    std::uint8_t kind = 0, std::uint8_t mask = 0) {
  // No handler here looks at the index, so it is passed as 0 just to reach the mask argument
  // behind it.
  return PlainRecord(slot, {key}, {data}, kind, 0, mask);
}
// One digit each; the kind names the item field.
constexpr ProgramNumberRecord ItemFieldRecord(std::uint8_t slot, std::uint8_t kind,
                                        std::uint8_t mask = 0) {
  return Keyed(slot, Digits(1), Digits(1), kind, mask);
}

// Kinds of slot 31.
constexpr std::uint8_t kMaskWord0 = 0;  // 656
// Kinds 0 and 1 double as row numbers of g_ItemMaskWords, and the tests against kMaskWord1 rely on
// the check-only kind being higher than both.
constexpr std::uint8_t kMaskWord1 = 1;  // 732
constexpr std::uint8_t kCardSlotCheck = 2;  // 9269

// Kinds of slots 114, 116 and 117: the item fields below.
enum ItemFieldKind : std::uint8_t {
  // Counting starts at 1 because these values index kItemFields, whose row 0 is an empty filler. A
  // new kind needs a row at the same place there and a case in ItemFieldByte.
  kItem050 = 1, kItem051, kItem052, kItem9212, kItem9213,  // slot 114
  kItem9202,                                               // slot 116
  kItem9203, kItem9204, kItem9208, kItem9209,              // slot 117
};
// Mask of slots 114-117: the write calls SendCharacterTable after the store.
constexpr std::uint8_t kHookAlways = 1;

// chosen: kinds and masks where the description leaves them open: 150-153
// take the row of g_OneHotRows as kind and the values they refuse as mask
// (bit v - 1 for value v); 656, 732 and 9269 kinds 0, 1, 2; the item fields
// kinds 1-10 in the order of ItemFieldKind, mask 1 for the hook of 050-052.
constexpr ProgramNumberEntry kRecords[] = {
    {"9223", Keyed(kItemFlagSlot, Digits(1), Digits(1), 0, 0x01)},
    {"9222", Keyed(kItemPortSlot, Digits(1), Digits(3))},
    {"150", Keyed(kOneHotSlot, Digits(1), Digits(1), 1)},
    {"151", Keyed(kOneHotSlot, Digits(1), Digits(1), 0)},
    {"152", Keyed(kOneHotSlot, Digits(1), Digits(1), 3, 0x07)},
    {"153", Keyed(kOneHotSlot, Digits(1), Digits(1), 2, 0x03)},
    {"656", Keyed(kMaskWordSlot, Digits(2), Digits(1), kMaskWord0)},
    {"732", Keyed(kMaskWordSlot, Digits(2), Digits(1), kMaskWord1)},
    {"9269", Keyed(kMaskWordSlot, Digits(2), Digits(1), kCardSlotCheck)},
    // entry / month, day (0-2 digits), flag
    {"9309", PlainRecord(kDateSlot, {Digits(2)}, {Digits(2), Digits(0, 2), Digits(1)})},
    {"050", ItemFieldRecord(kItemField3Slot, kItem050, kHookAlways)},
    {"051", ItemFieldRecord(kItemField3Slot, kItem051, kHookAlways)},
    {"052", ItemFieldRecord(kItemField3Slot, kItem052, kHookAlways)},
    {"9212", ItemFieldRecord(kItemField3Slot, kItem9212)},
    {"9213", ItemFieldRecord(kItemField3Slot, kItem9213)},
    {"9202", ItemFieldRecord(kItemField2Slot, kItem9202)},
    {"9203", ItemFieldRecord(kItemNibbleFlagSlot, kItem9203)},
    {"9204", ItemFieldRecord(kItemNibbleFlagSlot, kItem9204)},
    {"9208", ItemFieldRecord(kItemNibbleFlagSlot, kItem9208)},
    {"9209", ItemFieldRecord(kItemNibbleFlagSlot, kItem9209)},
    // item / type, value of 1-4 digits
    {"422", PlainRecord(kValueOrDigitsSlot, {Digits(1)}, {Digits(1), Digits(1, 4)})},
};

constexpr SlotBinding kSlots[] = {
    /* 011 */ {kItemFlagSlot, WriteItemFlag, ReadItemFlag},
    /* 014 */ {kItemPortSlot, WriteItemPort, ReadItemPort},
    /* 015 */ {kItemTextSlot, WriteItemText, ReadItemText},
    /* 018 */ {kOneHotSlot, WriteOneHotItem, ReadOneHotItem},
    /* 031 */ {kMaskWordSlot, WriteItemMask16, ReadItemMask16},
    /* 032 */ {kDateSlot, WriteDateEntry, ReadDateEntry},
    /* 114 */ {kItemField3Slot, WriteItemField3, ReadItemField3},
    /* 116 */ {kItemField2Slot, WriteItemField2, ReadItemField2},
    /* 117 */ {kItemNibbleFlagSlot, WriteItemNibbleFlag, ReadItemNibbleFlag},
    /* 206 */ {kValueOrDigitsSlot, WriteValueOrDigits, ReadValueOrDigits},
};

// ---- g_OptionBytes32 entries 0..4: byte 9 / 10, then 8 + 4i / 9 + 4i --------

std::uint8_t& EntryPortByte(std::uint8_t entry) {
  // Entry 0 needs its own case, since the formula would give byte 8 instead of 9. Entries 1 to 4
  // land on bytes 12, 16, 20 and 24.
  return g_OptionBytes32[entry == 0 ? 9 : 8 + 4 * entry];
}
std::uint8_t& EntryFlagByte(std::uint8_t entry) {
  // The flag byte directly follows the port byte of the same entry: 10 after 9 for entry 0, 13
  // after 12 for entry 1. A change to one formula has to be made in the other.
  return g_OptionBytes32[entry == 0 ? 10 : 9 + 4 * entry];
}

std::uint8_t ParseEntry(const PortRecord& record) {
  return ParseByteField(record, At(4), 1, 0, 4);
}

// ---- one-hot rows --------------------------------------------------------------

// Item 1..9 is byte 0..8 of the row, item 0 byte 9.
std::uint8_t& OneHotByte(std::uint8_t row, std::uint8_t item) {
  // The digit 0 comes last, so item 1 is byte 0 and item 0 is byte 9, and a row needs at least ten
  // bytes.
  return g_OneHotRows[row][item == 0 ? 9 : item - 1];
}

// ---- 16-bit masks --------------------------------------------------------------

std::uint8_t* MaskWord(std::uint8_t kind) { return g_ItemMaskWords[kind]; }

// ---- date entries --------------------------------------------------------------

constexpr std::uint8_t kDateFlag = 7;  // bit of the month byte

// ---- item fields of slots 114, 116 and 117 ------------------------------------

struct ItemField {
  // Items of these fields start at 1, so this is also the number of items.
  std::uint8_t lastItem;
  std::uint8_t minimum;
  // Has to fit the width of the bits below: 7 for three bits, 3 for two, 9 for a nibble and 1 for
  // a single bit.
  std::uint8_t maximum;
  FieldBits bits;
};

// By kind 1..10.
constexpr ItemField kItemFields[] = {
    {},
    /* 050 */ {5, 0, 7, FieldBits::Bits210},
    /* 051 */ {5, 0, 7, FieldBits::Bits210},
    /* 052 */ {5, 0, 7, FieldBits::Bits654},
    /* 9212 */ {5, 0, 7, FieldBits::Bits210},
    /* 9213 */ {5, 0, 7, FieldBits::Bits654},
    /* 9202 */ {5, 0, 3, FieldBits::Bits10},
    /* 9203 */ {5, 1, 9, FieldBits::HighNibble},
    /* 9204 */ {5, 1, 9, FieldBits::LowNibble},
    /* 9208 */ {3, 0, 1, FieldBits::Bit0},
    /* 9209 */ {3, 0, 1, FieldBits::Bit1},
};

// Gives only the byte; the position inside it comes from kItemFields. The pairs 051/052,
// 9212/9213, 9203/9204 and 9208/9209 each share a byte, so their bit fields must not overlap. The
// item must already be checked as 1 or more, because it is used as item - 1. For 9208 and 9209,
// items 1 to 3 take bytes 14 to 16 of g_ExtraOptionBytes, just below byte 17, where the item
// nibbles of slot 154 begin.
std::uint8_t* ItemFieldByte(std::uint8_t kind, std::uint8_t item) {
  switch (kind) {
    case kItem050: return &g_FiveItemRows[item - 1][2];
    case kItem051:
    case kItem052: return &g_FiveItemRows[item - 1][3];
    case kItem9212:
    case kItem9213: return &g_FiveItemBytes[item - 1];
    case kItem9202: return &g_FiveItemRows[item - 1][0];
    case kItem9203:
    case kItem9204: return &g_FiveItemRows[item - 1][1];
    case kItem9208:
    case kItem9209: return &g_ExtraOptionBytes[13 + item];
    default: return nullptr;
  }
}

// Kind 0 is refused although the array has a row for it, since that row is the filler and a record
// built without a kind carries 0. Kinds 1 to 10 pass, and each has a case in ItemFieldByte, which
// is why the callers use its pointer without a null test.
const ItemField* ItemFieldOf(std::uint8_t kind) {
  return kind >= 1 && kind < std::size(kItemFields) ? &kItemFields[kind] : nullptr;
}

std::uint8_t WriteItemField(const PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const ItemField* field = ItemFieldOf(r.kind);
  if (field == nullptr) return 1;
  // Both ranges come from the field row, so the row must be found first. For 9203, item 5 with
  // value 9 goes to the high nibble of byte 1 in row 4, while value 0 is refused because the
  // minimum is 1.
  const std::uint8_t item = ParseByteField(record, At(4), 1, 1, field->lastItem);
  const std::uint8_t value =
      ParseByteField(record, At(6), 1, field->minimum, field->maximum);
  if (item == kRefused || value == kRefused) return 1;
  std::uint8_t* byte = ItemFieldByte(r.kind, item);
  const std::uint8_t result = StoreFieldBits(field->bits, value, byte);
  // Runs even when the store reported a difference, unlike WriteLineClassFields, which skips the
  // call in that case.
  if (r.mask == kHookAlways) SendCharacterTable();
  return result;
}

std::uint8_t ReadItemField(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const ItemField* field = ItemFieldOf(r.kind);
  if (field == nullptr) return 1;
  const std::uint8_t item = ParseByteField(record, At(4), 1, 1, field->lastItem);
  if (item == kRefused) return 1;
  // A nibble can hold 10 to 15 although writes stop at 9, so a hex character keeps the output one
  // cell wide whatever is stored.
  AppendLineChar(record, NibbleToHexChar(GetFieldBits(field->bits, ItemFieldByte(r.kind, item))));
  return 0;
}

// ---- value or digits -----------------------------------------------------------

void ClearValueOrDigits(std::uint8_t* row) { row[0] = row[1] = row[2] = 0; }

}  // namespace

extern const HandlerFamily g_SmallIndexedTableFamily = {"small indexed tables", kRecords, kSlots};

// ---- slot 11 -------------------------------------------------------------------

std::uint8_t WriteItemFlag(PortRecord& record) {
  const std::uint8_t mask = CurrentProgramRecord().mask;
  const std::uint8_t entry = ParseEntry(record);
  const std::uint8_t flag = ParseByteField(record, At(6), 1, 0, 1);
  if (entry == kRefused || flag == kRefused) return 1;
  // Only the bits of the record's mask are changed, 0x01 for 9223; the other bits of the flag byte
  // stay as they are.
  return StoreMaskBits(flag == 1, mask, &EntryFlagByte(entry));
}

std::uint8_t ReadItemFlag(PortRecord& record) {
  const std::uint8_t entry = ParseEntry(record);
  if (entry == kRefused) return 1;
  // The comparison reduces the masked byte to 0 or 1, so a mask with a higher bit would still show
  // a single digit.
  AppendDigit(record, (EntryFlagByte(entry) & CurrentProgramRecord().mask) != 0);
  return 0;
}

// ---- slot 14 -------------------------------------------------------------------

std::uint8_t WriteItemPort(PortRecord& record) {
  const std::uint8_t entry = ParseEntry(record);
  const std::uint8_t code = PortCodeFromPosition(ParsePortNumber(record, At(6)));
  // The code is checked together with the entry, before EntryPortByte is called, because a refused
  // entry would index far outside the table.
  if (entry == kRefused || code == kNotAPort || IsLastFourPortCode(code)) return 1;
  std::uint8_t& byte = EntryPortByte(entry);
  return StoreByteValue(code, &byte);
}

std::uint8_t ReadItemPort(PortRecord& record) {
  const std::uint8_t entry = ParseEntry(record);
  if (entry == kRefused) return 1;
  AppendPortNumber(record, EntryPortByte(entry));
  return 0;
}

// ---- slot 15 -------------------------------------------------------------------

constexpr unsigned kStoredTextCells = 10;
// Two fewer than are stored: the last two stored cells come from positions 14 and 15 of a
// three-digit number, behind the text itself, and are never shown.
constexpr unsigned kShownTextCells = 8;

std::uint8_t WriteItemText(PortRecord& record) {
  const std::uint8_t item = ParseByteField(record, At(4), 1, 0, 4);
  if (item == kRefused) return 1;
  // Items here run from 0 to 4 and are the row number directly, without the item - 1 used by the
  // tables that count from 1.
  std::uint8_t* row = g_FiveItemTexts[item];
  const unsigned first = At(6);
  for (unsigned i = 0; i < kStoredTextCells; ++i) {
    row[i] = static_cast<std::uint8_t>(LineCharAt(record, first + i));
  }
  for (unsigned i = 0; i < kStoredTextCells; ++i) {
    // The cast is repeated so that both sides compare as unsigned bytes. A signed character above
    // 0x7F would otherwise count as negative and never match the stored byte.
    if (row[i] != static_cast<std::uint8_t>(LineCharAt(record, first + i))) return 2;
  }
  return 0;
}

std::uint8_t ReadItemText(PortRecord& record) {
  const std::uint8_t item = ParseByteField(record, At(4), 1, 0, 4);
  if (item == kRefused) return 1;
  AppendPaddedText(record, g_FiveItemTexts[item], kShownTextCells);
  return 0;
}

// ---- slot 18 -------------------------------------------------------------------

std::uint8_t WriteOneHotItem(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const std::uint8_t item = ParseByteField(record, At(4), 1, 0, 9);
  const std::uint8_t value = ParseByteField(record, At(6), 1, 0, 8);
  if (item == kRefused || value == kRefused || r.kind >= std::size(g_OneHotRows)) return 1;
  // Value 0 is let through before the shift, because shifting by -1 is undefined. With mask 0x07
  // the values 1 to 3 are refused, while 4 shifts the mask by three, finds 0 and passes.
  if (value != 0 && (r.mask >> (value - 1) & 1) != 0) return 1;
  std::uint8_t& byte = OneHotByte(r.kind, item);
  SetOneHot(value, &byte);
  return GetOneHot(&byte) == value ? 0 : 2;
}

std::uint8_t ReadOneHotItem(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const std::uint8_t item = ParseByteField(record, At(4), 1, 0, 9);
  if (item == kRefused || r.kind >= std::size(g_OneHotRows)) return 1;
  AppendLineChar(record, NibbleToHexChar(GetOneHot(&OneHotByte(r.kind, item))));
  return 0;
}

// ---- slot 31 -------------------------------------------------------------------

std::uint8_t WriteItemMask16(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  // Read before the kind is looked at, since the card-slot check and the mask write both need it.
  // It sits at 7 rather than 6 because the key has two digits.
  const std::uint8_t flag = ParseByteField(record, At(7), 1, 0, 1);
  if (r.kind == kCardSlotCheck) {
    // 9269: only checks that the number names a card slot.
    // chosen: the flag is checked as well, like every field.
    const std::uint8_t number = ParseByteField(record, At(4), 2, 11, 39);
    if (number == kRefused || flag == kRefused) return 1;
    // Being between 11 and 39 is not enough: the number must also map to a card slot. Nothing is
    // stored on this path, so 0 just means the number was accepted.
    if (CardSlotFromNumber(number) >= kNoCardSlot) return 1;
    return 0;
  }
  const std::uint8_t item = ParseByteField(record, At(4), 2, 0, 8);
  if (item == kRefused || flag == kRefused || r.kind > kMaskWord1) return 1;
  std::uint8_t* word = MaskWord(r.kind);
  // Item 00 addresses the whole word at once. With flag 1 it stores 0xFFFF, which also sets bits 8
  // to 15, beyond the reach of the single items 1 to 8.
  if (item == 0) {
    const std::uint16_t all = flag == 1 ? 0xFFFF : 0;
    return StoreWordValue(all, word);
  }
  SetWordArrayBit(item - 1u, flag, word);
  return CheckWordArrayBit(item - 1u, flag, word);
}

std::uint8_t ReadItemMask16(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  if (r.kind > kMaskWord1) return 1;  // 9269 has nothing to show
  // Item 00 is accepted by the write but not here, since one shown bit cannot stand for a whole
  // word.
  const std::uint8_t item = ParseByteField(record, At(4), 2, 1, 8);
  if (item == kRefused) return 1;
  AppendWordArrayBit(record, item - 1u, MaskWord(r.kind));
  return 0;
}

// ---- slot 32 -------------------------------------------------------------------

std::uint8_t WriteDateEntry(PortRecord& record) {
  // chosen: the day is read as its two cells at their fixed positions, so a
  // day typed with one digit is refused (its second cell is the ",").
  const unsigned p = At(4);
  const std::uint8_t entry = ParseByteField(record, p, 2, 1, 20);
  const std::uint8_t month = ParseByteField(record, p + 3, 2, 0, 12);
  // Blank cells are recognised by themselves, so that an empty day can be told apart from a
  // wrongly typed one when an entry is cleared.
  const bool dayBlank = LineCharAt(record, p + 6) == ' ' && LineCharAt(record, p + 7) == ' ';
  const std::uint8_t day = ParseByteField(record, p + 6, 2, 0, 31);
  const std::uint8_t flag = ParseByteField(record, p + 9, 1, 0, 1);
  if (entry == kRefused) return 1;
  std::uint8_t* date = g_DateEntries[entry - 1];
  // Clears the entry. Month 00 with a blank day clears it whatever the flag cell holds, but month
  // 00 with day 00 needs flag 0; with flag 1 it falls through and is refused below.
  if (month == 0 && (dayBlank || (day == 0 && flag == 0))) {
    date[0] = date[1] = 0;
    return date[0] == 0 && date[1] == 0 ? 0 : 2;
  }
  if (month == kRefused || month == 0 || day == kRefused || day == 0 || flag == kRefused) return 1;
  // The day is stored first although the line gives the month first.
  std::uint8_t& dayByte = date[0];
  std::uint8_t& monthByte = date[1];
  // Each decimal digit gets its own nibble, so December 31 with the flag set is stored as 0x31 for
  // the day and 0x92 for the month.
  SetHighNibble(month / 10, &monthByte);
  SetLowNibble(month % 10, &monthByte);
  // Must follow the write of the high nibble, which covers bit 7 and would wipe the flag. The bit
  // is free because the month's tens digit is at most 1.
  SetArrayBit(kDateFlag, flag, &monthByte);
  SetHighNibble(day / 10, &dayByte);
  SetLowNibble(day % 10, &dayByte);
  // The flag shares the nibble with the tens digit, so it is masked off before comparing: 9 & 0x07
  // gives the 1 of December.
  const bool same = (GetHighNibble(&monthByte) & 0x07) == month / 10 &&
                    GetLowNibble(&monthByte) == month % 10 &&
                    CheckArrayBit(kDateFlag, flag, &monthByte) == 0 &&
                    GetHighNibble(&dayByte) == day / 10 && GetLowNibble(&dayByte) == day % 10;
  return same ? 0 : 2;
}

std::uint8_t ReadDateEntry(PortRecord& record) {
  const std::uint8_t entry = ParseByteField(record, At(4), 2, 1, 20);
  if (entry == kRefused) return 1;
  const std::uint8_t* date = g_DateEntries[entry - 1];
  // Without the mask, a December entry with its flag set would show 9 as the tens digit. A cleared
  // entry reads as 00,00,0.
  AppendLineChar(record, NibbleToHexChar(GetHighNibble(&date[1]) & 0x07));
  AppendLineChar(record, NibbleToHexChar(GetLowNibble(&date[1])));
  AppendLineChar(record, ',');
  AppendLineChar(record, NibbleToHexChar(GetHighNibble(&date[0])));
  AppendLineChar(record, NibbleToHexChar(GetLowNibble(&date[0])));
  AppendLineChar(record, ',');
  AppendArrayBit(record, kDateFlag, &date[1]);
  return 0;
}

// ---- slots 114, 116, 117 -------------------------------------------------------

std::uint8_t WriteItemField3(PortRecord& record) { return WriteItemField(record); }
// The wrappers of these three slots have no logic of their own; the kind of the record, not the
// slot, decides which field is used. Handlers for one slot therefore also work for the kinds of
// the others.
std::uint8_t ReadItemField3(PortRecord& record) { return ReadItemField(record); }
std::uint8_t WriteItemField2(PortRecord& record) { return WriteItemField(record); }
std::uint8_t ReadItemField2(PortRecord& record) { return ReadItemField(record); }
std::uint8_t WriteItemNibbleFlag(PortRecord& record) { return WriteItemField(record); }
std::uint8_t ReadItemNibbleFlag(PortRecord& record) { return ReadItemField(record); }

// ---- slot 206 ------------------------------------------------------------------

std::uint8_t WriteValueOrDigits(PortRecord& record) {
  const unsigned p = At(4);
  const std::uint8_t item = ParseByteField(record, p, 1, 0, 4);
  const std::uint8_t type = ParseByteField(record, p + 2, 1, 1, 2);
  if (item == kRefused || type == kRefused) return 1;
  const unsigned valueAt = p + 4;
  // The view stops at the end of the line buffer, so the count cannot run past it however far
  // right the value begins.
  const unsigned digits = CountLeadingDigits(
      std::string_view(record.line + valueAt, PortRecord::kLineCells - valueAt), 5);
  if (type == 1) {
    // ParseByteField looks at just two cells, so without this test a value typed as 012 would be
    // taken as 01.
    if (digits != 2) return 1;
    const std::uint8_t value = ParseByteField(record, valueAt, 2, 0, 12);
    if (value == kRefused) return 1;
    // Item 0 stands for all the rows and is accepted only with value 00, which empties them; a
    // real value for every item at once is refused.
    if (item == 0) {
      if (value != 0) return 1;
      for (std::uint8_t* row : g_ValueOrDigitRows) ClearValueOrDigits(row);
      return 0;
    }
    std::uint8_t* row = g_ValueOrDigitRows[item - 1];
    // Old dial digits have to go before the value is set, so that a row never holds both forms.
    ClearValueOrDigits(row);
    row[0] = value;
    return 0;
  }
  // Dial digits need one particular item. This must be tested before item - 1 is used as the row
  // index.
  if (item == 0) return 1;
  std::uint8_t* row = g_ValueOrDigitRows[item - 1];
  // A leftover value here would hide the digits, because ReadValueOrDigits treats a nonzero byte 0
  // as type 1. The four digits go into bytes 1 and 2.
  row[0] = 0;
  return StoreDialDigits(record, 4, valueAt, &row[1]);
}

std::uint8_t ReadValueOrDigits(PortRecord& record) {
  const std::uint8_t item = ParseByteField(record, At(4), 1, 1, 4);
  if (item == kRefused) return 1;
  const std::uint8_t* row = g_ValueOrDigitRows[item - 1];
  // The type is not stored but worked out from the row. A row of 12, 0, 0 shows as 1,12, and an
  // empty row as 1,00; the digits form is chosen only when byte 0 is zero and byte 1 or 2 is not.
  if (row[0] != 0 || (row[1] == 0 && row[2] == 0)) {
    AppendLineChar(record, '1');
    AppendLineChar(record, ',');
    AppendNumber(record, row[0], 2, 10);
  } else {
    AppendLineChar(record, '2');
    AppendLineChar(record, ',');
    AppendDialDigits(record, 4, &row[1]);
  }
  return 0;
}

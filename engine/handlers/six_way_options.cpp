// Six-way options, item nibbles and line class fields: slots 153, 154 and
// 155 and their nine numbers.

#include "engine/handlers/six_way_options.h"

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/image.h"
#include "engine/keypad.h"

namespace {

// Lets one typed digit reach a packed field or a whole byte, and shows the same field again on a
// read. kRecords ties a number to a slot and a kind, kSlots ties that slot to its two handlers,
// and g_SixWayOptionFamily hands out both tables. Slots 153 and 155 choose their storage by the
// kind of the current record, so that record must be selected before the call. Input is checked
// before storage is touched: 1 means refused, and a line range reports 2 when a store came back
// with a difference.
constexpr std::uint8_t kSixWaySlot = 153;
constexpr std::uint8_t kItemNibbleSlot = 154;
constexpr std::uint8_t kLineClassSlot = 155;

// Kinds of slot 153.
constexpr std::uint8_t kAreaBits = 2;      // 044: bits 2-0 of a g_OptionBytes40 entry
constexpr std::uint8_t kKeyLayout = 4;     // 033: g_KeyLayoutRequest
constexpr std::uint8_t kLowNibble = 5;     // 036: g_NibbleOptionByte
constexpr std::uint8_t kHighNibble = 6;    // 037: g_NibbleOptionByte

constexpr ProgramNumberRecord SixWay(std::uint8_t kind, std::uint8_t index = 0) {
  return PlainRecord(kSixWaySlot, {}, {Digits(1)}, kind, index);
}
// Lines / one value digit.
constexpr ProgramNumberRecord LineClass(std::uint8_t kind) {
  return PlainRecord(kLineClassSlot, kSpanKeys, {Digits(1)}, kind);
}

constexpr ProgramNumberEntry kRecords[] = {
    {"033", SixWay(kKeyLayout)},
    {"036", SixWay(kLowNibble)},
    {"037", SixWay(kHighNibble)},
    {"044", SixWay(kAreaBits, 16)},
    // item / value
    {"9230", PlainRecord(kItemNibbleSlot, {Digits(1)}, {Digits(1)}, 2)},
    {"066", LineClass(2)},
    {"067", LineClass(3)},
    {"070", LineClass(4)},
    {"071", LineClass(5)},
};

constexpr SlotBinding kSlots[] = {
    /* 153 */ {kSixWaySlot, WriteSixWayOption, ReadSixWayOption},           // six-way options
    /* 154 */ {kItemNibbleSlot, WriteItemNibblePair, ReadItemNibblePair},   // 9230 items
    /* 155 */ {kLineClassSlot, WriteLineClassFields, ReadLineClassFields},  // line class fields
};

// ---- slot 154 -------------------------------------------------------------------

// Items 1-4: odd items in the low nibble, even ones in the high nibble.
std::uint8_t* ItemByte(unsigned item) { return &g_ExtraOptionBytes[17 + (item - 1) / 2]; }
// Must be used with the same item as ItemByte: items 3 and 4 share byte 18, so 3 has to give the
// low nibble and 4 the high one. Item 0 must be refused beforehand, because item - 1 is unsigned
// there and would wrap.
FieldBits ItemBits(unsigned item) {
  return item % 2 == 0 ? FieldBits::HighNibble : FieldBits::LowNibble;
}

// ---- slot 155 -------------------------------------------------------------------

struct ClassField {
  unsigned byte;  // of the line's g_LineRecords16 row
  FieldBits bits;
};

// By kind 2..5.
constexpr ClassField kClassFields[] = {
    {11, FieldBits::Bits210},  // 066
    {11, FieldBits::Bits654},  // 067
    {12, FieldBits::Bits210},  // 070
    {12, FieldBits::Bits654},  // 071
};
// The first row of kClassFields belongs to this kind, so the rows, this constant and the kinds
// given to LineClass must be changed together.
constexpr std::uint8_t kFirstClassKind = 2;

// Turns the kind into a position counted from 1 for EntryOfKind: kind 2 gives 1 and kind 5 gives
// 4. The test comes first because kinds 0 and 1 would give -1 and 0.
const ClassField* ClassFieldOf(std::uint8_t kind) {
  return kind >= kFirstClassKind ? EntryOfKind(kClassFields, kind - kFirstClassKind + 1) : nullptr;
}

}  // namespace

extern const HandlerFamily g_SixWayOptionFamily = {"six-way options", kRecords, kSlots};

// ---- slot 153 -------------------------------------------------------------------

std::uint8_t WriteSixWayOption(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const std::uint8_t value = ParseByteField(record, At(4), 1, 0, 5);
  if (value == kRefused) return 1;
  switch (r.kind) {
    case kKeyLayout:
      SetByteValue(value, &g_KeyLayoutRequest);
      return 0;
    // 036 and 037 share one byte, so each replaces just its own half: writing 5 for 037 over 0x23
    // leaves 0x53.
    case kLowNibble:
      SetLowNibble(value, &g_NibbleOptionByte);
      SendCharacterTable();
      return 0;
    case kHighNibble:
      SetHighNibble(value, &g_NibbleOptionByte);
      SendCharacterTable();
      return 0;
    case kAreaBits: {
      std::uint8_t* byte = AreaPointer(kAreaGroupOptionBytes40, r.index);
      // The byte is reached through a pointer looked up with the record's index, 16 for 044, so a
      // null result is refused before anything is stored.
      if (byte == nullptr) return 1;
      const std::uint8_t result = StoreFieldBits(FieldBits::Bits210, value, byte);
      SendCharacterTable();
      return result;
    }
    default:
      return 1;
  }
}

std::uint8_t ReadSixWayOption(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  switch (r.kind) {
    case kKeyLayout:
      AppendNumber(record, GetByteValue(&g_KeyLayoutRequest), 1, 16);
      return 0;
    case kLowNibble:
      AppendDigit(record, GetLowNibble(&g_NibbleOptionByte));
      return 0;
    case kHighNibble:
      AppendDigit(record, GetHighNibble(&g_NibbleOptionByte));
      return 0;
    case kAreaBits: {
      const std::uint8_t* byte = AreaPointer(kAreaGroupOptionBytes40, r.index);
      if (byte == nullptr) return 1;
      AppendDigit(record, GetBits210(byte));
      return 0;
    }
    default:
      return 1;
  }
}

// ---- slot 154 -------------------------------------------------------------------

std::uint8_t WriteItemNibblePair(PortRecord& record) {
  const std::uint8_t item = ParseByteField(record, At(4), 1, 1, 4);
  const std::uint8_t value = ParseByteField(record, At(6), 1, 0, 5);
  if (item == kRefused || value == kRefused) return 1;
  return StoreFieldBits(ItemBits(item), value, ItemByte(item));
}

std::uint8_t ReadItemNibblePair(PortRecord& record) {
  const std::uint8_t item = ParseByteField(record, At(4), 1, 1, 4);
  if (item == kRefused) return 1;
  AppendDigit(record, GetFieldBits(ItemBits(item), ItemByte(item)));
  return 0;
}

// ---- slot 155 -------------------------------------------------------------------

std::uint8_t WriteLineClassFields(PortRecord& record) {
  const ClassField* field = ClassFieldOf(CurrentKind());
  KeySpan span;
  if (field == nullptr || !ParseKeySpan(record, kLines, span)) return 1;
  // The value's position depends on the form typed, so it comes from the parsed span: 8 after a
  // single line, 10 after a range.
  const std::uint8_t value = ParseByteField(record, span.data, 1, 0, 7);
  if (value == kRefused) return 1;

  std::uint8_t result = 0;
  for (unsigned n = span.first; n <= span.last; ++n) {
    // the range goes on after a difference
    if (StoreFieldBits(field->bits, value, &g_LineRecords16[n - 1][field->byte]) != 0) result = 2;
  }
  if (result == 0) SendCharacterTable();
  return result;
}

std::uint8_t ReadLineClassFields(PortRecord& record) {
  const ClassField* field = ClassFieldOf(CurrentKind());
  const std::uint8_t line = ParseSingleKey(record, kLines);
  // ParseSingleKey reports a bad line as 0, which must be caught here because line - 1 is the row
  // index below.
  if (field == nullptr || line == 0) return 1;
  AppendDigit(record, GetFieldBits(field->bits, &g_LineRecords16[line - 1][field->byte]));
  return 0;
}

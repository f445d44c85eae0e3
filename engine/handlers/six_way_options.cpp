// Six-way options, item nibbles and line class fields: slots 153, 154 and
// 155 and their nine numbers.

#include "engine/handlers/six_way_options.h"

#include <iterator>

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/image.h"
#include "engine/keypad.h"

namespace {

constexpr ProgramNumberRecord SixWay(std::uint8_t kind, std::uint8_t index) {
  return {kRecordPlain, 0x01, {0x11}, 0, 153, kind, index, 0};
}
// First line 2 digits, last line 0-2 digits, one value digit; byte 8 = 1 (the
// next digit starts a new first line).
constexpr ProgramNumberRecord LineClass(std::uint8_t kind) {
  return {kRecordPlain, 0x21, {0x22, 0x02, 0x11}, 1, 155, kind, 0, 0};
}

constexpr ProgramNumberEntry kRecords[] = {
    {"033", SixWay(4, 0)},
    {"036", SixWay(5, 0)},
    {"037", SixWay(6, 0)},
    {"044", SixWay(2, 16)},
    // item 1 digit, value 1 digit; byte 8 = 1 (the next digit a new item)
    {"9230", {kRecordPlain, 0x11, {0x11, 0x11}, 1, 154, 2, 0, 0}},
    {"066", LineClass(2)},
    {"067", LineClass(3)},
    {"070", LineClass(4)},
    {"071", LineClass(5)},
};
static_assert(std::size(kRecords) == 9);

constexpr SlotBinding kSlots[] = {
    /* 153 */ {153, WriteSixWayOption, ReadSixWayOption},        // six-way options
    /* 154 */ {154, WriteItemNibblePair, ReadItemNibblePair},    // 9230 items
    /* 155 */ {155, WriteLineClassFields, ReadLineClassFields},  // line class fields
};

// ---- slot 154 -------------------------------------------------------------------

std::uint8_t* ItemByte(unsigned item) { return &g_ExtraOptionBytes[17 + (item - 1) / 2]; }
bool ItemIsHigh(unsigned item) { return item % 2 == 0; }

std::uint8_t GetItem(unsigned item) {
  return ItemIsHigh(item) ? GetHighNibble(ItemByte(item)) : GetLowNibble(ItemByte(item));
}

// ---- slot 155 -------------------------------------------------------------------

using FieldSetter = void (*)(std::uint8_t value, std::uint8_t* byte);
using FieldGetter = std::uint8_t (*)(const std::uint8_t* byte);

struct ClassField {
  unsigned byte;  // of the line's g_LineRecords16 row
  FieldSetter set;
  FieldGetter get;
};

// False for an unknown kind.
bool ClassFieldOf(std::uint8_t kind, ClassField& field) {
  switch (kind) {
    case 2: field = {11, SetBits210, GetBits210}; return true;
    case 3: field = {11, SetBits654, GetBits654}; return true;
    case 4: field = {12, SetBits210, GetBits210}; return true;
    case 5: field = {12, SetBits654, GetBits654}; return true;
    default: return false;
  }
}

}  // namespace

extern const HandlerFamily g_SixWayOptionFamily = {"six-way options", kRecords, kSlots};

// ---- slot 153 -------------------------------------------------------------------

std::uint8_t WriteSixWayOption(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const std::uint8_t value = ParseByteField(record, At(4), 1, 0, 5);
  if (value == kRefused) return 1;
  switch (r.kind) {
    case 4:
      SetByteValue(value, &g_KeyLayoutRequest);
      return 0;
    case 5:
      SetLowNibble(value, &g_NibbleOptionByte);
      SendCharacterTable();
      return 0;
    case 6:
      SetHighNibble(value, &g_NibbleOptionByte);
      SendCharacterTable();
      return 0;
    case 2: {
      std::uint8_t* byte = AreaPointer(kAreaGroupOptionBytes40, r.index);
      if (byte == nullptr) return 1;
      SetBits210(value, byte);
      const std::uint8_t result = GetBits210(byte) == value ? 0 : 2;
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
    case 4:
      AppendNumber(record, GetByteValue(&g_KeyLayoutRequest), 1, 16);
      return 0;
    case 5:
      AppendDigit(record, GetLowNibble(&g_NibbleOptionByte));
      return 0;
    case 6:
      AppendDigit(record, GetHighNibble(&g_NibbleOptionByte));
      return 0;
    case 2: {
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
  if (ItemIsHigh(item)) {
    SetHighNibble(value, ItemByte(item));
  } else {
    SetLowNibble(value, ItemByte(item));
  }
  return GetItem(item) == value ? 0 : 2;
}

std::uint8_t ReadItemNibblePair(PortRecord& record) {
  const std::uint8_t item = ParseByteField(record, At(4), 1, 1, 4);
  if (item == kRefused) return 1;
  AppendDigit(record, GetItem(item));
  return 0;
}

// ---- slot 155 -------------------------------------------------------------------

std::uint8_t WriteLineClassFields(PortRecord& record) {
  ClassField field;
  KeySpan span;
  if (!ClassFieldOf(CurrentKind(), field) || !ParseKeySpan(record, kLines, span)) {
    return 1;
  }
  const std::uint8_t value = ParseByteField(record, span.data, 1, 0, 7);
  if (value == kRefused) return 1;

  std::uint8_t result = 0;
  for (unsigned n = span.first; n <= span.last; ++n) {
    std::uint8_t* byte = &g_LineRecords16[n - 1][field.byte];
    field.set(value, byte);
    if (field.get(byte) != value) result = 2;  // the range goes on
  }
  if (result == 0) SendCharacterTable();
  return result;
}

std::uint8_t ReadLineClassFields(PortRecord& record) {
  ClassField field;
  const std::uint8_t line = ParseSingleKey(record, kLines);
  if (!ClassFieldOf(CurrentKind(), field) || line == 0) return 1;
  AppendDigit(record, field.get(&g_LineRecords16[line - 1][field.byte]));
  return 0;
}

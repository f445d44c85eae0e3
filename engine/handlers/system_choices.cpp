// System choice fields: WriteModeChoice / ReadModeChoice at slot 4 and
// WriteFieldChoice / ReadFieldChoice at slot 8, with the 37 numbers they
// serve. The kind (record byte 10) chooses the target byte, or the group of
// g_AreaPointerTable whose entry the index (byte 11) chooses, and the field.

#include "engine/handlers/system_choices.h"

#include <iterator>

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/setting_field.h"
#include "engine/image.h"
#include "engine/speed_dial.h"

namespace {

constexpr std::uint8_t kModeChoiceSlot = 4;
constexpr std::uint8_t kFieldChoiceSlot = 8;

// No key field, one data field of one digit.
constexpr ProgramNumberRecord ModeChoice(std::uint8_t kind) {
  return PlainRecord(kModeChoiceSlot, {}, {Digits(1)}, kind);
}
constexpr ProgramNumberRecord FieldChoice(std::uint8_t kind, std::uint8_t index = 0) {
  return PlainRecord(kFieldChoiceSlot, {}, {Digits(1)}, kind, index);
}

// Slot 8 kinds 1-6 take entry (index) of g_AreaPointerTable, 8-10 entry
// (32 + index), 12-13 entry (40 + index); the index is the byte's entry.
constexpr ProgramNumberEntry kRecords[] = {
    // slot 4
    {"120", ModeChoice(1)},   // g_SpeedDialMemorySize bits 1-0
    {"122", ModeChoice(15)},  // g_MiscOptionBytes 0, bits 1-0
    {"189", ModeChoice(16)},  // g_MiscOptionBytes 7, bits 5-4
    {"412", ModeChoice(12)},  // g_ExtraOptionBytes 12, bits 5-4
    {"521", ModeChoice(2)},   // g_SystemOptions 18, bits 5-4
    {"621", ModeChoice(10)},  // g_ExtraOptionBytes 9, bits 7-6
    {"629", ModeChoice(13)},  // g_OptionBytes32 10, bits 5-4
    {"660", ModeChoice(18)},  // g_MiscOptionBytesB 5, bits 1-0
    {"688", ModeChoice(8)},   // g_ExtraOptionBytes 13, bits 5-4
    {"689", ModeChoice(9)},   // g_ExtraOptionBytes 12, bits 1-0
    {"859", ModeChoice(17)},  // g_MiscOptionBytes 6, bits 7-6
    // slot 8
    {"028", FieldChoice(21)},      // g_MiscOptionBytesB 3, bits 3-0
    {"091", FieldChoice(1, 3)},    // g_SystemOptions 4, bits 1-0
    {"092", FieldChoice(6, 2)},    // g_SystemOptions 3, coded
    {"093", FieldChoice(5, 1)},    // g_SystemOptions 2, bits 4-3
    {"094", FieldChoice(7)},       // g_SystemOptions 7, bits 7-6
    {"095", FieldChoice(3, 29)},   // g_SystemOptions 44, bits 3-2
    {"096", FieldChoice(4, 29)},   // g_SystemOptions 44, bits 5-4
    {"132", FieldChoice(13, 0)},   // g_OptionBytes40 0, bits 5-4
    {"187", FieldChoice(26)},      // g_MiscOptionBytes 4, bits 1-0
    {"317", FieldChoice(24)},      // g_ExtraOptionBytes 45, bits 1-0
    {"348", FieldChoice(8, 2)},    // g_OptionBytes32 4, bits 5-4
    {"373", FieldChoice(10, 4)},   // g_OptionBytes32 8, bits 1-0
    {"406", FieldChoice(27)},      // g_MiscOptionBytes 7, bits 2-0
    {"413", FieldChoice(23)},      // g_MiscOptionBytesC 1, bits 1-0
    {"508", FieldChoice(2, 15)},   // g_SystemOptions 16, bits 5-4
    {"522", FieldChoice(2, 16)},   // g_SystemOptions 17, bits 5-4
    {"705", FieldChoice(25)},      // g_MiscOptionBytes 2, bits 6-4
    {"723", FieldChoice(16)},      // g_OptionBytes32 1, bits 5-4
    {"725", FieldChoice(9, 3)},    // g_OptionBytes32 5, bits 3-2
    {"816", FieldChoice(17)},      // g_OptionBytes32 4, bits 7-6
    {"846", FieldChoice(1, 16)},   // g_SystemOptions 17, bits 1-0
    {"847", FieldChoice(3, 24)},   // g_SystemOptions 25, bits 3-2
    {"851", FieldChoice(12, 5)},   // g_OptionBytes40 5, bits 7-6
    {"9206", FieldChoice(15)},     // g_MemberGroupBlock 0, bits 5-4
    {"9224", FieldChoice(9, 5)},   // g_OptionBytes32 10, bits 3-2
    {"9531", FieldChoice(20)},     // g_HexValueBlock 8, bits 1-0
};

constexpr SlotBinding kSlots[] = {
    /* 004 */ {kModeChoiceSlot, WriteModeChoice, ReadModeChoice},
    /* 008 */ {kFieldChoiceSlot, WriteFieldChoice, ReadFieldChoice},
};

// 092: the choices 0-3 as the byte they store.
constexpr std::uint8_t kCodes092[] = {0x02, 0x07, 0x0A, 0x0F};

struct Choice {
  SettingField field;       // field.byte nullptr for a kind or index that names no byte
  bool coded = false;       // 092: the byte holds kCodes092[choice]
  bool memorySize = false;  // 120: the store rearranges the speed-dial pool
};

Choice ModeChoiceOf(std::uint8_t kind) {
  switch (kind) {
    case 1: return {{&g_SpeedDialMemorySize, FieldBits::Bits10, 1, 2}, false, true};
    case 2: return {{&g_SystemOptions[18], FieldBits::Bits54, 0, 2}};
    case 8: return {{&g_ExtraOptionBytes[13], FieldBits::Bits54, 0, 3}};
    case 9: return {{&g_ExtraOptionBytes[12], FieldBits::Bits10, 0, 3}};
    case 10: return {{&g_ExtraOptionBytes[9], FieldBits::Bits76, 0, 1}};
    case 12: return {{&g_ExtraOptionBytes[12], FieldBits::Bits54, 0, 2}};
    case 13: return {{&g_OptionBytes32[10], FieldBits::Bits54, 0, 2}};
    case 15: return {{&g_MiscOptionBytes[0], FieldBits::Bits10, 0, 2}};
    case 16: return {{&g_MiscOptionBytes[7], FieldBits::Bits54, 0, 2}};
    case 17: return {{&g_MiscOptionBytes[6], FieldBits::Bits76, 0, 2}};
    case 18: return {{&g_MiscOptionBytesB[5], FieldBits::Bits10, 0, 2}};
    default: return {};
  }
}

Choice FieldChoiceOf(const ProgramNumberRecord& r) {
  auto system = [&r] { return AreaPointer(kAreaGroupSystemOptions, r.index); };
  auto options32 = [&r] { return AreaPointer(kAreaGroupOptionBytes32, r.index); };
  auto options40 = [&r] { return AreaPointer(kAreaGroupOptionBytes40, r.index); };
  switch (r.kind) {
    case 1: return {{system(), FieldBits::Bits10, 0, 3}};
    case 2: return {{system(), FieldBits::Bits54, 0, 3}};
    case 3: return {{system(), FieldBits::Bits32, 0, 3}};
    case 4: return {{system(), FieldBits::Bits54, 0, 3}};
    case 5: return {{system(), FieldBits::Bits43, 0, 3}};
    case 6: return {{system(), FieldBits::Byte, 0, 3}, true};
    case 7: return {{&g_SystemOptions[7], FieldBits::Bits76, 0, 3}};
    case 8: return {{options32(), FieldBits::Bits54, 0, 3}};
    case 9: return {{options32(), FieldBits::Bits32, 0, 3}};
    case 10: return {{options32(), FieldBits::Bits10, 0, 3}};
    case 12: return {{options40(), FieldBits::Bits76, 0, 3}};
    case 13: return {{options40(), FieldBits::Bits54, 0, 3}};
    case 15: return {{&g_MemberGroupBlock[0], FieldBits::Bits54, 0, 3}};
    case 16: return {{&g_OptionBytes32[1], FieldBits::Bits54, 0, 3}};
    case 17: return {{&g_OptionBytes32[4], FieldBits::Bits76, 0, 3}};
    case 20: return {{&g_HexValueBlock[8], FieldBits::Bits10, 0, 3}};
    case 21: return {{&g_MiscOptionBytesB[3], FieldBits::LowNibble, 0, 3}};
    case 23: return {{&g_MiscOptionBytesC[1], FieldBits::Bits10, 0, 3}};
    case 24: return {{&g_ExtraOptionBytes[45], FieldBits::Bits10, 0, 3}};
    case 25: return {{&g_MiscOptionBytes[2], FieldBits::Bits654, 0, 5}};
    case 26: return {{&g_MiscOptionBytes[4], FieldBits::Bits10, 0, 3}};
    case 27: return {{&g_MiscOptionBytes[7], FieldBits::Bits210, 1, 2}};
    default: return {};
  }
}

// The choice the field holds; a coded byte that is none of the codes reads 0.
std::uint8_t Load(const Choice& c) {
  const std::uint8_t value = c.field.Value();
  if (!c.coded) return value;
  for (std::uint8_t choice = 0; choice < std::size(kCodes092); ++choice) {
    if (value == kCodes092[choice]) return choice;
  }
  return 0;
}

std::uint8_t Write(PortRecord& record, const Choice& c) {
  const std::uint8_t value = ParseByteField(record, At(4), 1, c.field.minimum, c.field.maximum);
  // chosen: a record naming no byte is refused like a bad digit.
  if (value == kRefused || c.field.byte == nullptr) return 1;
  const std::uint8_t stored = c.coded ? kCodes092[value] : value;
  if (!c.memorySize) return c.field.Store(stored);
  ChangeSpeedDialMemorySize(value);
  return c.field.Value() == value ? 0 : 2;
}

std::uint8_t Read(PortRecord& record, const Choice& c) {
  if (c.field.byte == nullptr) return 1;
  AppendLineChar(record, static_cast<char>('0' + Load(c)));
  return 0;
}

}  // namespace

extern const HandlerFamily g_SystemChoiceFamily = {"system choices", kRecords, kSlots};

std::uint8_t WriteModeChoice(PortRecord& record) {
  return Write(record, ModeChoiceOf(CurrentKind()));
}

std::uint8_t WriteFieldChoice(PortRecord& record) {
  return Write(record, FieldChoiceOf(CurrentProgramRecord()));
}

std::uint8_t ReadModeChoice(PortRecord& record) {
  return Read(record, ModeChoiceOf(CurrentKind()));
}

std::uint8_t ReadFieldChoice(PortRecord& record) {
  return Read(record, FieldChoiceOf(CurrentProgramRecord()));
}

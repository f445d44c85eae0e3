// System ON/OFF switches: WriteBitSwitch / ReadBitSwitch at slot 0 and the
// 104 numbers they serve. Each record names its option byte by kind (byte 10)
// and, for the kinds that go through g_AreaPointerTable, index (byte 11); the
// mask (byte 12) is the bit.

#include "engine/handlers/system_switches.h"

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"

namespace {

constexpr std::uint8_t kSwitchSlot = 0;

// No key field, one data field of one digit.
constexpr ProgramNumberRecord Switch(std::uint8_t kind, std::uint8_t index, std::uint8_t mask) {
  return PlainRecord(kSwitchSlot, {}, {Digits(1)}, kind, index, mask);
}

// Kinds: 1, 2, 6, 7 go through g_AreaPointerTable (groups 0, 32, 40, 58);
// the others name one byte each (SwitchTarget).
// chosen: where a byte is reachable both ways (g_SystemOptions byte 14 through
// kind 43 or kind 1 index 13) or by several kinds (41/44, 32/33, 36/37/38), the
// numbers take the named kinds in the order they are listed.
constexpr ProgramNumberEntry kRecords[] = {
    // g_SystemOptions byte 0: entry 0
    {"9313", Switch(1, 0, 0x80)}, {"810", Switch(1, 0, 0x40)}, {"813", Switch(1, 0, 0x20)},
    {"812", Switch(1, 0, 0x10)}, {"659", Switch(1, 0, 0x04)},
    // g_SystemOptions byte 1
    {"9379", Switch(31, 0, 0x01)},
    // g_SystemOptions bytes 2-27: entry = byte - 1
    {"675", Switch(1, 1, 0x80)}, {"134", Switch(1, 1, 0x40)}, {"671", Switch(1, 1, 0x20)},
    {"022", Switch(1, 3, 0x10)}, {"143", Switch(1, 3, 0x08)},
    {"124", Switch(1, 8, 0x80)}, {"137", Switch(1, 8, 0x40)}, {"811", Switch(1, 8, 0x20)},
    {"182", Switch(1, 8, 0x10)}, {"123", Switch(1, 8, 0x08)},
    {"9365", Switch(43, 0, 0x80)}, {"612", Switch(43, 0, 0x40)}, {"628", Switch(43, 0, 0x01)},
    {"509", Switch(1, 15, 0x08)}, {"502", Switch(1, 15, 0x02)},
    {"843", Switch(1, 16, 0x80)}, {"844", Switch(1, 16, 0x40)},
    {"845", Switch(1, 17, 0x40)},
    {"344", Switch(1, 18, 0x20)}, {"347", Switch(1, 18, 0x10)}, {"352", Switch(1, 18, 0x08)},
    {"346", Switch(1, 20, 0x80)}, {"342", Switch(1, 20, 0x40)}, {"708", Switch(1, 20, 0x20)},
    {"002", Switch(1, 20, 0x10)},
    {"700", Switch(1, 22, 0x40)},
    {"703", Switch(1, 23, 0x40)}, {"720", Switch(1, 23, 0x20)}, {"9217", Switch(1, 23, 0x04)},
    {"841", Switch(1, 24, 0x10)}, {"031", Switch(1, 24, 0x02)}, {"032", Switch(1, 24, 0x01)},
    {"814", Switch(1, 26, 0x08)}, {"613", Switch(1, 26, 0x02)}, {"9251", Switch(1, 26, 0x01)},
    // g_SystemOptions bytes 32, 33: entries 27, 28
    {"330", Switch(1, 27, 0x08)}, {"324", Switch(1, 27, 0x04)},
    {"336", Switch(1, 28, 0x08)},
    // g_SystemOptions byte 46: entry 31
    {"9281", Switch(1, 31, 0x08)}, {"9282", Switch(1, 31, 0x04)}, {"9283", Switch(1, 31, 0x02)},
    // g_OptionBytes32 bytes 1, 5, 35, 11: entries 33, 35, 38, 39
    {"392", Switch(2, 1, 0x80)}, {"849", Switch(2, 1, 0x40)},
    {"609", Switch(2, 3, 0x02)},
    {"713", Switch(2, 6, 0x80)},
    {"039", Switch(2, 7, 0x80)}, {"9242", Switch(2, 7, 0x20)}, {"714", Switch(2, 7, 0x10)},
    {"626", Switch(2, 7, 0x02)},
    // g_OptionBytes32 byte 36
    {"9289", Switch(12, 0, 0x01)},
    // g_OptionBytes40 bytes 0-5: entries 40-45; byte 22: entry 56
    {"618", Switch(6, 0, 0x80)}, {"133", Switch(6, 0, 0x40)}, {"131", Switch(6, 0, 0x08)},
    {"138", Switch(6, 0, 0x04)}, {"125", Switch(6, 0, 0x02)}, {"9285", Switch(6, 0, 0x01)},
    {"842", Switch(6, 2, 0x40)}, {"9271", Switch(6, 2, 0x20)}, {"380", Switch(6, 2, 0x10)},
    {"376", Switch(6, 3, 0x20)}, {"375", Switch(6, 3, 0x10)},
    {"524", Switch(6, 4, 0x08)},
    {"617", Switch(6, 5, 0x10)},
    {"045", Switch(6, 16, 0x10)}, {"046", Switch(6, 16, 0x08)},
    // g_OptionBytes58 byte 2: entry 60
    {"9364", Switch(7, 2, 0x02)},
    // g_MiscOptionBytes bytes 0, 3, 5, 7
    {"9503", Switch(41, 0, 0x20)}, {"510", Switch(44, 0, 0x10)},
    {"9294", Switch(46, 0, 0x08)},
    {"420", Switch(48, 0, 0x40)}, {"405", Switch(48, 0, 0x10)},
    {"809", Switch(50, 0, 0x80)}, {"425", Switch(50, 0, 0x08)},
    // g_ExtraOptionBytes bytes 9, 12, 45
    {"622", Switch(28, 0, 0x20)}, {"097", Switch(28, 0, 0x10)}, {"637", Switch(28, 0, 0x08)},
    {"623", Switch(28, 0, 0x04)}, {"377", Switch(28, 0, 0x01)},
    {"817", Switch(32, 0, 0x80)}, {"9292", Switch(33, 0, 0x04)},
    {"677", Switch(36, 0, 0x10)}, {"418", Switch(37, 0, 0x08)}, {"417", Switch(38, 0, 0x04)},
    // g_MiscOptionBytesB bytes 0, 2, 5
    {"416", Switch(14, 0, 0x01)},
    {"411", Switch(16, 0, 0x01)},
    {"733", Switch(51, 0, 0x40)},
    // g_MiscOptionBytesC bytes 2, 3
    {"9288", Switch(21, 0, 0x01)},
    {"730", Switch(52, 0, 0x04)}, {"808", Switch(52, 0, 0x01)},
    // g_MiscOptionByteD, g_MiscOptionBytesE, g_MiscOptionByteF
    {"852", Switch(24, 0, 0x01)},
    {"657", Switch(3, 0, 0x04)}, {"658", Switch(3, 0, 0x02)}, {"650", Switch(3, 0, 0x01)},
    {"9339", Switch(34, 0, 0x01)},
    // g_HexValueBlock byte 8
    {"9532", Switch(13, 0, 0x04)},
    // g_MemberGroupBlock byte 0
    {"9205", Switch(5, 0, 0x80)},
    // g_SecondLanSettings bytes 6, 14
    {"9403", Switch(45, 0, 0x01)},
    {"9411", Switch(47, 0, 0x01)},
};

constexpr SlotBinding kSlots[] = {
    /* 000 */ {kSwitchSlot, WriteBitSwitch, ReadBitSwitch},
};

}  // namespace

extern const HandlerFamily g_SystemSwitchFamily = {"system switches", kRecords, kSlots};

std::uint8_t* SwitchTarget(const ProgramNumberRecord& record) {
  switch (record.kind) {
    case 1: return AreaPointer(kAreaGroupSystemOptions, record.index);
    case 2: return AreaPointer(kAreaGroupOptionBytes32, record.index);
    case 6: return AreaPointer(kAreaGroupOptionBytes40, record.index);
    case 7: return AreaPointer(kAreaGroupOptionBytes58, record.index);
    case 3: return &g_MiscOptionBytesE[0];
    case 5: return &g_MemberGroupBlock[0];
    case 12: return &g_OptionBytes32[36];
    case 13: return &g_HexValueBlock[8];
    case 14: return &g_MiscOptionBytesB[0];
    case 16: return &g_MiscOptionBytesB[2];
    case 51: return &g_MiscOptionBytesB[5];
    case 21: return &g_MiscOptionBytesC[2];
    case 52: return &g_MiscOptionBytesC[3];
    case 24: return &g_MiscOptionByteD[0];
    case 28: return &g_ExtraOptionBytes[9];
    case 31: return &g_SystemOptions[1];
    case 43: return &g_SystemOptions[14];
    case 32:
    case 33: return &g_ExtraOptionBytes[12];
    case 34: return &g_MiscOptionByteF[0];
    case 36:
    case 37:
    case 38: return &g_ExtraOptionBytes[45];
    case 41:
    case 44: return &g_MiscOptionBytes[0];
    case 45: return &g_SecondLanSettings[6];
    case 47: return &g_SecondLanSettings[14];
    case 46: return &g_MiscOptionBytes[3];
    case 48: return &g_MiscOptionBytes[5];
    case 50: return &g_MiscOptionBytes[7];
    default: return nullptr;
  }
}

std::uint8_t WriteBitSwitch(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  std::uint8_t on = ParseByteField(record, At(4), 1, 0, 1);
  std::uint8_t* target = SwitchTarget(r);
  // chosen: a record naming no byte is refused like a bad digit.
  if (on == kRefused || target == nullptr) return 1;
  return StoreMaskBits(on != 0, r.mask, target);
}

std::uint8_t ReadBitSwitch(PortRecord& record) {
  const std::uint8_t* target = SwitchTarget(CurrentProgramRecord());
  if (target == nullptr) return 1;
  AppendDigit(record, (*target & CurrentProgramRecord().mask) != 0);
  return 0;
}

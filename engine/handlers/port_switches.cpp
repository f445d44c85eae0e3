// Per-port ON/OFF switches: WritePortBitSwitch / ReadPortBitSwitch at slot 68
// and the 34 numbers they serve. The kind (byte 10) names the per-port area,
// the byte within a port's row and the port-number parser; the mask (byte 12)
// is the bit.
//
// Positions below are those of a three-digit number; every handler adds
// g_FourDigitShift.

#include "engine/handlers/port_switches.h"

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/port_ranges.h"

namespace {

constexpr std::uint8_t kPortSwitchSlot = 68;

// Ports / ON or OFF.
constexpr ProgramNumberRecord PortSwitch(std::uint8_t kind, std::uint8_t mask) {
  return PlainRecord(kPortSwitchSlot, kPortKeys, {Digits(1)}, kind, 0, mask);
}

constexpr ProgramNumberEntry kRecords[] = {
    // g_PortSettings byte 0
    {"636", PortSwitch(1, 0x01)}, {"633", PortSwitch(1, 0x02)}, {"840", PortSwitch(1, 0x04)},
    {"9207", PortSwitch(1, 0x10)}, {"672", PortSwitch(1, 0x20)}, {"800", PortSwitch(1, 0x40)},
    {"9332", PortSwitch(21, 0x80)},
    // g_PortSettings byte 1
    {"631", PortSwitch(2, 0x01)}, {"632", PortSwitch(12, 0x02)}, {"634", PortSwitch(30, 0x04)},
    {"635", PortSwitch(12, 0x08)}, {"702", PortSwitch(12, 0x10)}, {"111", PortSwitch(30, 0x20)},
    {"114", PortSwitch(2, 0x80)},
    // g_PortSettings bytes 2, 3
    {"709", PortSwitch(32, 0x40)}, {"326", PortSwitch(3, 0x80)},
    {"116", PortSwitch(9, 0x10)}, {"135", PortSwitch(9, 0x20)},
    // g_PortSettings bytes 16, 17
    {"704", PortSwitch(4, 0x10)}, {"620", PortSwitch(23, 0x80)},
    {"500", PortSwitch(5, 0x08)}, {"506", PortSwitch(24, 0x20)}, {"523", PortSwitch(11, 0x40)},
    // g_PortSettings bytes 46, 47
    {"807", PortSwitch(34, 0x10)}, {"9143", PortSwitch(37, 0x20)},
    {"819", PortSwitch(36, 0x08)}, {"802", PortSwitch(35, 0x10)},
    // g_PortRows12 byte 0
    {"501", PortSwitch(22, 0x01)},
    // g_PortRows8 bytes 0, 2
    {"139", PortSwitch(38, 0x01)}, {"419", PortSwitch(39, 0x02)}, {"421", PortSwitch(40, 0x04)},
    {"127", PortSwitch(42, 0x80)}, {"128", PortSwitch(43, 0x04)},
    // g_PortRows4A byte 1
    {"414", PortSwitch(25, 0x01)},
};

constexpr SlotBinding kSlots[] = {
    /* 068 */ {kPortSwitchSlot, WritePortBitSwitch, ReadPortBitSwitch},
};

// The switch byte of a kind: its row, the byte within the row, and the
// port form (kFirstSet: ports 101-132; kWide and kNoGroupWide: also
// 137-168).
struct SwitchKind {
  std::uint8_t kind;
  std::uint8_t* (*row)(std::uint8_t code);
  std::uint8_t byte;
  PortKeyForm form;
};

constexpr SwitchKind kKinds[] = {
    {1, PortSettingsRow, 0, kFirstSet},
    {21, PortSettingsRow, 0, kNoGroupWide},
    {2, PortSettingsRow, 1, kFirstSet},
    {12, PortSettingsRow, 1, kWide},
    {30, PortSettingsRow, 1, kWide},
    {32, PortSettingsRow, 2, kFirstSet},
    {3, PortSettingsRow, 2, kWide},
    {9, PortSettingsRow, 3, kFirstSet},
    {4, PortSettingsRow, 16, kFirstSet},
    {23, PortSettingsRow, 16, kNoGroupWide},
    {5, PortSettingsRow, 17, kNoGroupWide},
    {24, PortSettingsRow, 17, kFirstSet},
    {11, PortSettingsRow, 17, kWide},
    {34, PortSettingsRow, 46, kFirstSet},
    {37, PortSettingsRow, 46, kNoGroupWide},
    {36, PortSettingsRow, 47, kFirstSet},
    {35, PortSettingsRow, 47, kFirstSet},
    {22, PortRow12, 0, kWide},
    {38, PortRow8, 0, kFirstSet},
    {39, PortRow8, 0, kFirstSet},
    {40, PortRow8, 0, kFirstSet},
    {42, PortRow8, 0, kWide},
    {43, PortRow8, 2, kFirstSet},
    {25, PortRow4A, 1, kFirstSet},
};

// chosen: a record whose kind is not listed is refused.
const SwitchKind* KindOf(const ProgramNumberRecord& record) {
  for (const SwitchKind& k : kKinds) {
    if (k.kind == record.kind) return &k;
  }
  return nullptr;
}

}  // namespace

extern const HandlerFamily g_PortSwitchFamily = {"port switches", kRecords, kSlots};

std::uint8_t WritePortBitSwitch(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const SwitchKind* k = KindOf(r);
  if (k == nullptr) return 1;
  const PortKeys keys = ParsePortKeys(record, k->form);
  const std::uint8_t on = ParseByteField(record, keys.next, 1, 0, 1);
  if (!keys.valid || on == kRefused) return 1;
  return WalkPorts(k->form, keys, RangeWalk::StopAtDifference, [&](std::uint8_t code) {
    return StoreMaskBits(on != 0, r.mask, &k->row(code)[k->byte]);
  });
}

std::uint8_t ReadPortBitSwitch(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const SwitchKind* k = KindOf(r);
  const std::uint8_t code = k == nullptr ? 0 : SinglePortCode(record, k->form);
  if (code == 0) return 1;
  AppendDigit(record, (k->row(code)[k->byte] & r.mask) != 0);
  return 0;
}

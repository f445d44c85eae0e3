// Per-port ON/OFF switches: WritePortBitSwitch / ReadPortBitSwitch at slot 68
// and the 34 numbers they serve. The kind (byte 10) names the per-port area,
// the byte within a port's row and the port-number parser; the mask (byte 12)
// is the bit.
//
// Positions below are those of a three-digit number; every handler adds
// g_FourDigitShift.

#include "engine/handlers/port_switches.h"

#include <iterator>

#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

// Type 0; first port 3-3, last port 0-3 / ON or OFF 1-1; resume at the first
// port; slot 68.
constexpr ProgramNumberRecord PortSwitch(std::uint8_t kind, std::uint8_t mask) {
  return {kRecordPlain, 0x21, {0x33, 0x03, 0x11}, 1, 68, kind, 0, mask};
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
static_assert(std::size(kRecords) == 34);

constexpr SlotBinding kSlots[] = {
    /* 068 */ {68, WritePortBitSwitch, ReadPortBitSwitch},
};

enum class PortArea : std::uint8_t { PortSettings, PortRows12, PortRows8, PortRows4A };

// Standard: ports 101-132; wide: also 137-168, ranges step over the gap
// between the sets; no-group: the wide numbers, without the gap step.
enum class PortParser : std::uint8_t { Standard, Wide, NoGroup };

struct SwitchKind {
  std::uint8_t kind;
  PortArea area;
  std::uint8_t byte;
  PortParser parser;
};

constexpr SwitchKind kKinds[] = {
    {1, PortArea::PortSettings, 0, PortParser::Standard},
    {21, PortArea::PortSettings, 0, PortParser::NoGroup},
    {2, PortArea::PortSettings, 1, PortParser::Standard},
    {12, PortArea::PortSettings, 1, PortParser::Wide},
    {30, PortArea::PortSettings, 1, PortParser::Wide},
    {32, PortArea::PortSettings, 2, PortParser::Standard},
    {3, PortArea::PortSettings, 2, PortParser::Wide},
    {9, PortArea::PortSettings, 3, PortParser::Standard},
    {4, PortArea::PortSettings, 16, PortParser::Standard},
    {23, PortArea::PortSettings, 16, PortParser::NoGroup},
    {5, PortArea::PortSettings, 17, PortParser::NoGroup},
    {24, PortArea::PortSettings, 17, PortParser::Standard},
    {11, PortArea::PortSettings, 17, PortParser::Wide},
    {34, PortArea::PortSettings, 46, PortParser::Standard},
    {37, PortArea::PortSettings, 46, PortParser::NoGroup},
    {36, PortArea::PortSettings, 47, PortParser::Standard},
    {35, PortArea::PortSettings, 47, PortParser::Standard},
    {22, PortArea::PortRows12, 0, PortParser::Wide},
    {38, PortArea::PortRows8, 0, PortParser::Standard},
    {39, PortArea::PortRows8, 0, PortParser::Standard},
    {40, PortArea::PortRows8, 0, PortParser::Standard},
    {42, PortArea::PortRows8, 0, PortParser::Wide},
    {43, PortArea::PortRows8, 2, PortParser::Standard},
    {25, PortArea::PortRows4A, 1, PortParser::Standard},
};

// chosen: a record whose kind is not listed is refused.
const SwitchKind* KindOf(const ProgramNumberRecord& record) {
  for (const SwitchKind& k : kKinds) {
    if (k.kind == record.kind) return &k;
  }
  return nullptr;
}

std::uint8_t ParsePort(PortParser parser, const PortRecord& record, unsigned p) {
  switch (parser) {
    case PortParser::Standard: return ParsePortNumber(record, p);
    case PortParser::Wide: return ParsePortNumberWide(record, p);
    case PortParser::NoGroup: return ParsePortNumberNoGroup(record, p);
  }
  return kNotAPort;
}

std::uint8_t CodeOfPosition(PortParser parser, std::uint8_t position) {
  return parser == PortParser::Standard ? PortCodeFromPosition(position)
                                        : PortCodeFromPositionWide(position);
}

// A parser result or code that names a port: neither "000" (0) nor invalid.
bool IsPort(std::uint8_t value) { return value != 0 && value != kNotAPort; }

// The switch byte of port code c (1..128).
std::uint8_t& RowByte(const SwitchKind& k, std::uint8_t code) {
  switch (k.area) {
    case PortArea::PortRows12: return g_PortRows12[code - 1][k.byte];
    case PortArea::PortRows8: return g_PortRows8[code - 1][k.byte];
    case PortArea::PortRows4A: return g_PortRows4A[code - 1][k.byte];
    case PortArea::PortSettings: break;
  }
  return g_PortSettings[code - 1][k.byte];
}

// The single form ends the last port's empty field at position 8.
bool IsSingleForm(const PortRecord& record) { return LineCharAt(record, 8 + g_FourDigitShift) == '-'; }

}  // namespace

extern const HandlerFamily g_PortSwitchFamily = {"port switches", kRecords, kSlots};

std::uint8_t WritePortBitSwitch(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const SwitchKind* k = KindOf(r);
  if (k == nullptr) return 1;
  const unsigned s = g_FourDigitShift;
  const bool single = IsSingleForm(record);
  const std::uint8_t on = ParseByteField(record, (single ? 9 : 12) + s, 1, 0, 1);
  const std::uint8_t first = ParsePort(k->parser, record, 4 + s);
  const std::uint8_t last = single ? first : ParsePort(k->parser, record, 8 + s);
  if (!IsPort(first) || !IsPort(last) || on == 255 || first > last) return 1;

  for (unsigned p = first; p <= last; ++p) {
    if (k->parser == PortParser::Wide) p = SkipPositionGap(static_cast<std::uint8_t>(p));
    const std::uint8_t code = CodeOfPosition(k->parser, static_cast<std::uint8_t>(p));
    if (!IsPort(code)) continue;
    std::uint8_t& byte = RowByte(*k, code);
    byte = static_cast<std::uint8_t>(on != 0 ? byte | r.mask : byte & ~r.mask);
    if ((byte & r.mask) != (on != 0 ? r.mask : 0)) return 2;
  }
  return 0;
}

std::uint8_t ReadPortBitSwitch(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const SwitchKind* k = KindOf(r);
  if (k == nullptr || !IsSingleForm(record)) return 1;
  const std::uint8_t code =
      CodeOfPosition(k->parser, ParsePort(k->parser, record, 4 + g_FourDigitShift));
  if (!IsPort(code)) return 1;
  AppendLineChar(record, (RowByte(*k, code) & r.mask) != 0 ? '1' : '0');
  return 0;
}

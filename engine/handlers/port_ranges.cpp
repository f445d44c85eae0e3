/*
 * Turns the port field of a line into port codes and moves one small value between the line and a
 * bit field of the port's row. Ports are parsed to positions first and mapped to codes only when a
 * row is needed, with the same form serving both steps.
 */
#include "engine/handlers/port_ranges.h"

#include "engine/dispatch.h"
#include "engine/fields.h"

std::uint8_t ParsePortWith(const PortKeyForm& form, const PortRecord& record, unsigned p) {
  switch (form.parser) {
    case PortParser::FirstSet: return ParsePortNumber(record, p);
    case PortParser::Wide: return ParsePortNumberWide(record, p);
    case PortParser::NoGroup: return ParsePortNumberNoGroup(record, p);
  }
  return kNotAPort;
}

std::uint8_t PortCodeWith(const PortKeyForm& form, std::uint8_t position) {
  return form.wideCodes ? PortCodeFromPositionWide(position) : PortCodeFromPosition(position);
}

PortKeys ParsePortKeys(const PortRecord& record, const PortKeyForm& form) {
  const unsigned p = At(4);
  const char afterComma = LineCharAt(record, p + 4);
  // A separator right after the first comma means no last port was typed; the end then equals the
  // start, so a walk visits one position.
  const bool single = afterComma == '-' || afterComma == ',';
  const std::uint8_t from = ParsePortWith(form, record, p);
  const std::uint8_t to = single ? from : ParsePortWith(form, record, p + 4);
  // Order is tested on positions, not codes, because WalkPorts counts through positions.
  const bool valid = from != 0 && from != kNotAPort && to != 0 && to != kNotAPort && to >= from;
  return {valid, single, from, to, single ? p + 5 : p + 8};
}

std::uint8_t SinglePortCode(const PortRecord& record, const PortKeyForm& form) {
  const PortKeys keys = ParsePortKeys(record, form);
  if (!keys.valid || !keys.single) return 0;
  const std::uint8_t code = PortCodeWith(form, keys.from);
  // Rows are indexed by code - 1, so 0 has no row and can stand for refusal.
  return code == kNotAPort ? 0 : code;
}

std::uint8_t OnePortKeyCode(const PortRecord& record, const PortKeyForm& form) {
  const std::uint8_t code = PortCodeWith(form, ParsePortWith(form, record, At(4)));
  return code == kNotAPort ? 0 : code;
}

std::uint8_t WritePortValue(PortRecord& record, const PortValueField& field, RangeWalk walk) {
  const PortKeys keys = ParsePortKeys(record, field.form);
  const std::uint8_t value =
      ParseByteField(record, keys.next, field.digits, field.minimum, field.maximum);
  // Both fields are checked before the walk, so a refused line changes no row; answer 2 comes
  // after storing and undoes nothing.
  if (!keys.valid || value == kRefused) return 1;
  return WalkPorts(field.form, keys, walk, [&](std::uint8_t code) {
    return StoreFieldBits(field.bits, value, field.row(code) + field.offset);
  });
}

std::uint8_t ReadPortValue(PortRecord& record, const PortValueField& field) {
  const std::uint8_t code = SinglePortCode(record, field.form);
  if (code == 0) return 1;
  AppendNumber(record, GetFieldBits(field.bits, field.row(code) + field.offset), field.digits, 10);
  return 0;
}

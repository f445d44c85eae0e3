#pragma once
// Port key fields of the per-port settings: one port or a range of ports,
// walked in position order, and the settings that store one value field
// into one bit field of a per-port byte.
//
// Line layouts (three-digit positions; a four-digit number is one higher):
//   first 4-6 "," 7  "-" or "," 8  then the next field at 9      (single)
//   first 4-6 "," 7  last 8-10  "-" or "," 11  next field at 12  (range)
// The "," after the ports comes where a further key field (an item) follows.

#include <cstddef>
#include <cstdint>

#include "engine/bit_fields.h"
#include "engine/handler_family.h"
#include "engine/image.h"
#include "engine/port_numbers.h"
#include "engine/port_record.h"

// The port parser of a setting and how its positions become port codes.
enum class PortParser : std::uint8_t {
  FirstSet,  // ParsePortNumber
  Wide,      // ParsePortNumberWide
  NoGroup,   // ParsePortNumberNoGroup
};

struct PortKeyForm {
  PortParser parser;
  bool wideCodes;  // PortCodeFromPositionWide, else PortCodeFromPosition
};

std::uint8_t ParsePortWith(const PortKeyForm& form, const PortRecord& record, unsigned p);
std::uint8_t PortCodeWith(const PortKeyForm& form, std::uint8_t position);

// The port keys of a line. valid is false when a port is invalid or "000",
// or when the last port lies below the first; next is the position of the
// field after the ports' separator.
struct PortKeys {
  bool valid;
  bool single;
  std::uint8_t from;  // positions
  std::uint8_t to;
  unsigned next;
};
PortKeys ParsePortKeys(const PortRecord& record, const PortKeyForm& form);

// The port code of a read's single port; 0 when the form is a range, the
// port is invalid or "000", or its position maps to no code.
std::uint8_t SinglePortCode(const PortRecord& record, const PortKeyForm& form);

// The port code of a number whose only key field is one port (at 4); 0
// for "000", an invalid port, or a position that maps to no code.
std::uint8_t OnePortKeyCode(const PortRecord& record, const PortKeyForm& form);

enum class RangeWalk : std::uint8_t {
  StopAtDifference,  // the first read-back difference answers 2 at once
  WholeRange,        // every port is stored; a difference answers 2 at the end
};

// The forms of the per-port settings: parser and code map.
inline constexpr PortKeyForm kFirstSet{PortParser::FirstSet, false};
inline constexpr PortKeyForm kFirstSetWide{PortParser::FirstSet, true};
inline constexpr PortKeyForm kWide{PortParser::Wide, true};
inline constexpr PortKeyForm kNoGroupWide{PortParser::NoGroup, true};

// Calls store(code) for each port of the keys' range in position order;
// positions that map to code 0 or 255 (those between the sets among them)
// are skipped. store answers 0, or 2 for a read-back difference.
template <class Store>
std::uint8_t WalkPorts(const PortKeyForm& form, const PortKeys& keys, RangeWalk walk, Store store) {
  std::uint8_t result = 0;
  for (unsigned p = keys.from; p <= keys.to; ++p) {
    const std::uint8_t code = PortCodeWith(form, static_cast<std::uint8_t>(p));
    if (code == 0 || code == kNotAPort) continue;
    if (store(code) != 0) {
      result = 2;
      if (walk == RangeWalk::StopAtDifference) break;
    }
  }
  return result;
}

// Rows of the per-port areas, port code 1..128.
inline std::uint8_t* PortSettingsRow(std::uint8_t code) { return g_PortSettings[code - 1]; }
inline std::uint8_t* PortRow8(std::uint8_t code) { return g_PortRows8[code - 1]; }
inline std::uint8_t* PortRow12(std::uint8_t code) { return g_PortRows12[code - 1]; }
inline std::uint8_t* PortRow120(std::uint8_t code) { return g_PortRows120[code - 1]; }
inline std::uint8_t* PortRow4A(std::uint8_t code) { return g_PortRows4A[code - 1]; }
inline std::uint8_t* PortRow4B(std::uint8_t code) { return g_PortRows4B[code - 1]; }
inline std::uint8_t* PortDigitKeyRow(std::uint8_t code) { return g_PortDigitKeys[code - 1]; }

// One value field typed after the ports, stored into a bit field of byte
// `offset` of a port's row.
struct PortValueField {
  PortKeyForm form;
  unsigned digits;  // the field's width; a read appends as many digits
  std::uint8_t minimum;
  std::uint8_t maximum;
  std::uint8_t* (*row)(std::uint8_t code);
  unsigned offset;
  FieldBits bits;
};

std::uint8_t WritePortValue(PortRecord& record, const PortValueField& field, RangeWalk walk);
std::uint8_t ReadPortValue(PortRecord& record, const PortValueField& field);

// The record of a value field: the ports, then the value.
constexpr ProgramNumberRecord PortValueRecord(std::uint8_t slot, const PortValueField& field,
                                              std::uint8_t kind = 0) {
  return PlainRecord(slot, kPortKeys, {Digits(field.digits)}, kind);
}

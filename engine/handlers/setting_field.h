#pragma once
// A field of one byte of the memory image that a setting stores: some of its
// bits or the whole byte (engine/bit_fields.h), with the range of values the
// setting takes.

#include <cstdint>

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/port_record.h"

struct SettingField {
  std::uint8_t* byte = nullptr;  // nullptr: no such field (the setting refuses)
  FieldBits bits = FieldBits::Byte;
  std::uint8_t minimum = 0;
  std::uint8_t maximum = 0;

  // Writes the value; answers 0 when it reads back equal, else 2.
  std::uint8_t Store(std::uint8_t value) const { return StoreFieldBits(bits, value, byte); }
  std::uint8_t Value() const { return GetFieldBits(bits, byte); }
};

// The write of a field typed as n decimal digits at line position p: 1 when
// there is no field or the value is out of its range, else Store's answer.
inline std::uint8_t WriteTypedField(const PortRecord& record, unsigned p, unsigned n,
                                    const SettingField& field) {
  if (field.byte == nullptr) return 1;
  const std::uint8_t value = ParseByteField(record, p, n, field.minimum, field.maximum);
  return value == kRefused ? 1 : field.Store(value);
}

// The read: the field's value as n decimal digits; 1 when there is no field.
inline std::uint8_t ReadTypedField(PortRecord& record, unsigned n, const SettingField& field) {
  if (field.byte == nullptr) return 1;
  AppendNumber(record, field.Value(), n, 10);
  return 0;
}

#pragma once
// One field of an option or table byte, named by its bits, stored and read
// through the bit-field accessors (engine/bit_fields.h).

#include <cstdint>

enum class FieldBits : std::uint8_t {
  Bit0, Bit1,                // single bits: 0 clears, 1 sets
  Bits10, Bits32, Bits54, Bits76,
  Bits210, Bits654, Bits765,
  LowNibble, HighNibble,
};

// Clears the field and writes the value, as the field's setter does; the
// other bits of the byte stay.
void StoreFieldBits(FieldBits bits, std::uint8_t value, std::uint8_t* byte);
std::uint8_t LoadFieldBits(FieldBits bits, const std::uint8_t* byte);

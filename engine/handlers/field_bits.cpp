/*
 * Maps a field name to the accessor for those bits, so that tables can describe a field as data
 * and still share one store and one load routine. Both switches must cover the same names, because
 * a value stored through one is read back through the other. Loaded values come back shifted down
 * to bit 0.
 */
#include "engine/handlers/field_bits.h"

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"

void StoreFieldBits(FieldBits bits, std::uint8_t value, std::uint8_t* byte) {
  switch (bits) {
    case FieldBits::Bit0: SetArrayBit(0, value, byte); break;
    case FieldBits::Bit1: SetArrayBit(1, value, byte); break;
    case FieldBits::Bits10: SetBits10(value, byte); break;
    case FieldBits::Bits32: SetBits32(value, byte); break;
    case FieldBits::Bits54: SetBits54(value, byte); break;
    case FieldBits::Bits76: SetBits76(value, byte); break;
    case FieldBits::Bits210: SetBits210(value, byte); break;
    case FieldBits::Bits654: SetBits654(value, byte); break;
    case FieldBits::Bits765: SetBits765(value, byte); break;
    case FieldBits::LowNibble: SetLowNibble(value, byte); break;
    case FieldBits::HighNibble: SetHighNibble(value, byte); break;
  }
}

std::uint8_t LoadFieldBits(FieldBits bits, const std::uint8_t* byte) {
  switch (bits) {
    // The single bits have no getter call here: shift and mask give 0 or 1. A byte of 0x02 loads
    // as 0 for Bit0 and 1 for Bit1.
    case FieldBits::Bit0: return *byte & 0x01;
    case FieldBits::Bit1: return (*byte >> 1) & 0x01;
    case FieldBits::Bits10: return GetBits10(byte);
    case FieldBits::Bits32: return GetBits32(byte);
    case FieldBits::Bits54: return GetBits54(byte);
    case FieldBits::Bits76: return GetBits76(byte);
    case FieldBits::Bits210: return GetBits210(byte);
    case FieldBits::Bits654: return GetBits654(byte);
    case FieldBits::Bits765: return GetBits765(byte);
    case FieldBits::LowNibble: return GetLowNibble(byte);
    case FieldBits::HighNibble: return GetHighNibble(byte);
  }
  // Reached only when the value matches no case; StoreFieldBits then leaves the byte as it was.
  return 0;
}

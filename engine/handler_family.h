#pragma once
// A family of setting handlers: one source file under engine/handlers/ that
// holds the family's program-number records beside its handlers, and says
// which handler slots it serves.
//
// A family file defines
//   const HandlerFamily g_<Name>Family = {"name", kRecords, kSlots};
// and engine/handlers/families.cpp lists it. The engine assembles the
// program-number table and both handler tables from that list once, before
// first use (engine/engine_tables.cpp), and checks them.

#include <cstdint>
#include <initializer_list>
#include <span>

#include "engine/port_record.h"
#include "engine/program_table.h"

// A write or read half. Writes answer 0 (stored), 1 (refused) or 2 (the value
// read back differs); reads answer 0 (value appended) or 1 (key fields invalid).
using Handler = std::uint8_t (*)(PortRecord& record);

// The halves a family serves at one slot; nullptr leaves that half to another
// family (or to RefuseHandler when nobody binds it).
struct SlotBinding {
  std::uint8_t slot;
  Handler write;
  Handler read;
};

struct HandlerFamily {
  const char* name;
  std::span<const ProgramNumberEntry> records;
  std::span<const SlotBinding> slots;
};

// ---- building a family's records ----------------------------------------

// The shape byte of a typed field: at least `minimum`, at most `maximum`
// digits (16 at most).
constexpr std::uint8_t Digits(unsigned minimum, unsigned maximum) {
  return static_cast<std::uint8_t>(minimum << 4 | (maximum & 0x0F));
}
constexpr std::uint8_t Digits(unsigned n) { return Digits(n, n); }

// The shapes of a record's key fields or of its data fields, in typing order.
struct FieldShapes {
  std::uint8_t shapes[6] = {};
  std::uint8_t count = 0;

  constexpr FieldShapes(std::initializer_list<std::uint8_t> list) {
    for (std::uint8_t shape : list) shapes[count++] = shape;
  }
};

// The key fields of a port or a range of ports (engine/handlers/port_ranges.h)
// and of a key or a range of keys (engine/handlers/key_spans.h): the first
// and the last, which may be left empty.
inline constexpr FieldShapes kPortKeys{Digits(3), Digits(0, 3)};
inline constexpr FieldShapes kSpanKeys{Digits(2), Digits(0, 2)};
// The same followed by an item key of n digits.
constexpr FieldShapes PortItemKeys(unsigned itemDigits) {
  return {kPortKeys.shapes[0], kPortKeys.shapes[1], Digits(itemDigits)};
}
constexpr FieldShapes SpanItemKeys(unsigned itemDigits) {
  return {kSpanKeys.shapes[0], kSpanKeys.shapes[1], Digits(itemDigits)};
}

// A plain record whose handler pair sits at `slot`: its key fields, then its
// data fields, and the handler parameters.
// chosen: a record with key fields resumes at the first of them (byte 8 = 1):
// after a read or write the next digit starts a new first key.
constexpr ProgramNumberRecord PlainRecord(std::uint8_t slot, FieldShapes keys, FieldShapes data,
                                          std::uint8_t kind = 0, std::uint8_t index = 0,
                                          std::uint8_t mask = 0) {
  ProgramNumberRecord record{kRecordPlain, 0, {}, 0, slot, kind, index, mask};
  record.fieldCounts = static_cast<std::uint8_t>(keys.count << 4 | data.count);
  for (std::uint8_t i = 0; i < keys.count; ++i) record.fields[i] = keys.shapes[i];
  for (std::uint8_t i = 0; i < data.count; ++i) record.fields[keys.count + i] = data.shapes[i];
  record.resumeField = keys.count > 0 ? 1 : 0;
  return record;
}

// Every family of engine/handlers/, in no particular order.
std::span<const HandlerFamily* const> AllHandlerFamilies();

// Reassembles the program-number table and the handler tables from the given
// families (the engine's own records and fixed slots are always included).
// The engine does this itself with AllHandlerFamilies() on first use; tests
// call it to add a fixture family.
void InstallHandlerFamilies(std::span<const HandlerFamily* const> families);

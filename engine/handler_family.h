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

// Every family of engine/handlers/, in no particular order.
std::span<const HandlerFamily* const> AllHandlerFamilies();

// Reassembles the program-number table and the handler tables from the given
// families (the engine's own records and fixed slots are always included).
// The engine does this itself with AllHandlerFamilies() on first use; tests
// call it to add a fixture family.
void InstallHandlerFamilies(std::span<const HandlerFamily* const> families);

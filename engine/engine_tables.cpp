// The assembled program-number table and handler tables, built from the
// families on first use.

#include "engine/dispatch.h"
#include "engine/handler_family.h"
#include "engine/program_table.h"

namespace {

struct EngineTables {
  ProgramNumberTable programs;
  HandlerTable write;
  HandlerTable read;
};

void Assemble(std::span<const HandlerFamily* const> families, EngineTables& tables) {
  AssembleProgramNumberTable(families, tables.programs);
  AssembleHandlerTables(families, tables.write, tables.read);
}

// The static is built on the first call, whoever makes it. The references in engine/dispatch.h are
// initialized through these accessors, so that call can come before main.
EngineTables& Tables() {
  static EngineTables tables = [] {
    EngineTables t;
    Assemble(AllHandlerFamilies(), t);
    return t;
  }();
  return tables;
}

}  // namespace

const ProgramNumberTable& AssembledProgramNumberTable() { return Tables().programs; }
const HandlerTable& AssembledWriteHandlers() { return Tables().write; }
const HandlerTable& AssembledReadHandlers() { return Tables().read; }

// Refills the existing object in place, so references taken earlier, such as g_WriteHandlers, see
// the new handlers without being bound again.
void InstallHandlerFamilies(std::span<const HandlerFamily* const> families) {
  Assemble(families, Tables());
}

/*
 * Routes the program number on a line to the function that writes or reads its setting, and builds
 * the tables for that routing. DispatchWrite and DispatchRead hand the record to Dispatch, which
 * leaves the program index and the four-digit shift in globals, then calls the entry of the slot;
 * the handler relies on those globals. AssembleHandlerTables merges the fixed halves with those of
 * the families and puts RefuseHandler in the gaps, so a lookup needs no null check. Beside this
 * stand a table of pointers to single option bytes and the setting of change flags.
 */
#include "engine/dispatch.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/program_table.h"

namespace {

// The engine's own halves; every other half comes from a family or stays
// RefuseHandler.
constexpr SlotBinding kFixedSlots[] = {
    /* 022 */ {22, NoOpHandler, nullptr},    // read-only 010
    /* 034 */ {34, NoOpHandler, nullptr},    // read-only 014, 015, 099
    /* 060 */ {60, RefuseHandler, RefuseHandler},  // blank numbers
    /* 061 */ {61, nullptr, NoOpHandler},    // write-only 007
    /* 067 */ {67, NoOpHandler, nullptr},    // read-only 012
    /* 096 */ {96, NoOpHandler, nullptr},    // read-only 011
    /* 098 */ {98, NoOpHandler, nullptr},    // read-only 018
    /* 100 */ {100, NoOpHandler, nullptr},   // read-only 003, 004, 020
    /* 107 */ {107, NoOpHandler, nullptr},   // read-only 021, 9410
    /* 115 */ {115, NoOpHandler, NoOpHandler},
    /* 122 */ {122, NoOpHandler, NoOpHandler},
    /* 126 */ {126, NoOpHandler, NoOpHandler},
    /* 130 */ {130, NoOpHandler, NoOpHandler},
    /* 169 */ {169, NoOpHandler, NoOpHandler},
    /* 197 */ {197, RefuseHandler, nullptr},  // read-only 860
    /* 198 */ {198, NoOpHandler, NoOpHandler},
    /* 199 */ {199, NoOpHandler, NoOpHandler},
    /* 200 */ {200, NoOpHandler, NoOpHandler},
    /* 201 */ {201, NoOpHandler, NoOpHandler},
    /* 202 */ {202, NoOpHandler, NoOpHandler},
    /* 203 */ {203, NoOpHandler, NoOpHandler},
};

[[noreturn]] void Fail(const char* family, unsigned slot, const char* what) {
  std::fprintf(stderr, "handler tables: %s: slot %u: %s\n", family, slot, what);
  std::abort();
}

// Both globals are set before the handler runs because CurrentProgramRecord and At read them. They
// change even when the slot turns out to be outside the tables and the answer is 1.
std::uint8_t Dispatch(const HandlerTable& handlers, PortRecord& record) {
  g_CurrentProgramIndex = ProgramIndexFromLine(record);
  g_FourDigitShift = IsFourDigitNumber(record);
  std::uint8_t slot = g_ProgramNumberTable[g_CurrentProgramIndex].slot;
  if (slot >= kHandlerSlots) return 1;
  return handlers[slot](record);
}

// A group's entries follow each other from its base, but their bytes do not: entry 38 is byte 35
// of optionBytes32 and entry 39 is byte 11. Entries 1 to 26 are bytes 2 to 27 of systemOptions, so
// byte 1 has no entry.
constexpr std::array<std::uint8_t*, kAreaPointerCount> BuildAreaPointerTable() {
  std::array<std::uint8_t*, kAreaPointerCount> t{};
  std::uint8_t* so = g_Image.systemOptions;
  std::uint8_t* o32 = g_Image.optionBytes32;
  std::uint8_t* o40 = g_Image.optionBytes40;
  std::uint8_t* o58 = g_Image.optionBytes58;
  std::uint8_t* o63 = g_Image.optionBytes63;
  std::uint8_t* o80 = g_Image.optionBytes80;
  t[0] = &so[0];
  for (int e = 1; e <= 26; ++e) t[e] = &so[e + 1];
  t[27] = &so[32];
  t[28] = &so[33];
  for (int e = 29; e <= 31; ++e) t[e] = &so[e + 15];
  t[32] = &o32[0];
  t[33] = &o32[1];
  t[34] = &o32[4];
  t[35] = &o32[5];
  t[36] = &o32[8];
  t[37] = &o32[10];
  t[38] = &o32[35];
  t[39] = &o32[11];
  for (int e = 40; e <= 45; ++e) t[e] = &o40[e - 40];
  t[46] = &o40[9];
  t[47] = &o40[11];
  for (int e = 48; e <= 56; ++e) t[e] = &o40[e - 34];
  t[57] = &o40[8];
  for (int e = 58; e <= 60; ++e) t[e] = &o58[e - 58];
  t[61] = &o58[8];
  t[62] = &o58[11];
  for (int e = 63; e <= 79; ++e) t[e] = &o63[e - 63];
  t[80] = &o80[2];
  t[81] = &o80[0];
  t[82] = &o80[1];
  t[83] = &o80[14];
  t[84] = &o80[15];
  t[85] = &o80[13];
  return t;
}

}  // namespace

// constinit makes the compiler build the pointers, so initializers that run before main can
// already use the table.
constinit const std::array<std::uint8_t*, kAreaPointerCount> g_AreaPointerTable =
    BuildAreaPointerTable();

std::uint8_t* AreaPointer(std::size_t groupBase, std::uint8_t index) {
  static constexpr std::size_t kGroupBases[] = {
      kAreaGroupSystemOptions, kAreaGroupOptionBytes32, kAreaGroupOptionBytes40,
      kAreaGroupOptionBytes58, kAreaGroupOptionBytes63, kAreaGroupOptionBytes80,
      kAreaPointerCount};
  // The last element only closes the final group and is not accepted as a base. Base 32 with index
  // 7 gives entry 39; index 8 would be entry 40, the start of the next group, and gives nullptr.
  for (std::size_t g = 0; g + 1 < std::size(kGroupBases); ++g) {
    if (kGroupBases[g] == groupBase) {
      std::size_t entry = groupBase + index;
      return entry < kGroupBases[g + 1] ? g_AreaPointerTable[entry] : nullptr;
    }
  }
  return nullptr;
}

std::uint8_t NoOpHandler(PortRecord&) { return 0; }

std::uint8_t RefuseHandler(PortRecord&) { return 1; }

std::span<const SlotBinding> FixedSlotBindings() { return kFixedSlots; }

void AssembleHandlerTables(std::span<const HandlerFamily* const> families,
                           HandlerTable& writeHandlers, HandlerTable& readHandlers) {
  // The local tables start out null, and null means "not bound yet", which is how a second binding
  // is noticed. The caller's tables are written only after all bindings have passed.
  HandlerTable write{}, read{};
  auto bind = [&](const char* family, const SlotBinding& binding) {
    if (binding.slot >= kHandlerSlots) Fail(family, binding.slot, "slot out of range");
    // A null half is skipped, not stored, so another binding can still supply it: slot 22 gets its
    // write half here and leaves the read half to a family.
    if (binding.write != nullptr) {
      if (write[binding.slot] != nullptr) Fail(family, binding.slot, "write half bound twice");
      write[binding.slot] = binding.write;
    }
    if (binding.read != nullptr) {
      if (read[binding.slot] != nullptr) Fail(family, binding.slot, "read half bound twice");
      read[binding.slot] = binding.read;
    }
  };
  for (const SlotBinding& binding : kFixedSlots) bind("engine", binding);
  for (const HandlerFamily* family : families) {
    for (const SlotBinding& binding : family->slots) bind(family->name, binding);
  }
  for (std::size_t s = 0; s < kHandlerSlots; ++s) {
    writeHandlers[s] = write[s] != nullptr ? write[s] : RefuseHandler;
    readHandlers[s] = read[s] != nullptr ? read[s] : RefuseHandler;
  }
}

std::uint8_t DispatchWrite(PortRecord& record) { return Dispatch(g_WriteHandlers, record); }

std::uint8_t DispatchRead(PortRecord& record) { return Dispatch(g_ReadHandlers, record); }

void MarkChangedBlock(unsigned n) {
  // Row 0 must stop here, since n - 1 would wrap around in unsigned arithmetic. Rows 1 to 50 use
  // flag 1, row 51 flag 2 and row 250 flag 5.
  if (n < 1 || n > 250) return;
  std::uint8_t& flag = g_ChangeFlags[1 + (n - 1) / 50];
  if (flag == 0) flag = 0xFF;
}

#pragma once
// Handler dispatch: the two tables of 209 handler slots, the fixed handlers of
// the engine, the option-byte pointer table and the change flags.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/handler_family.h"
#include "engine/image.h"
#include "engine/port_record.h"

inline constexpr std::size_t kHandlerSlots = 209;
using HandlerTable = std::array<Handler, kHandlerSlots>;

// The assembled tables (engine/engine_tables.cpp).
const HandlerTable& AssembledWriteHandlers();
const HandlerTable& AssembledReadHandlers();
inline const HandlerTable& g_WriteHandlers = AssembledWriteHandlers();
inline const HandlerTable& g_ReadHandlers = AssembledReadHandlers();

// Answers 0 and does nothing: slots without a setting, and the missing half of
// a read-only or write-only setting.
std::uint8_t NoOpHandler(PortRecord& record);
// Answers 1 and does nothing: blank numbers (slot 60) and every half that no
// family has bound.
std::uint8_t RefuseHandler(PortRecord& record);

// The engine's fixed slot halves (NoOpHandler and RefuseHandler).
std::span<const SlotBinding> FixedSlotBindings();

// Fills both tables from the fixed halves and the families' bindings, the rest
// with RefuseHandler. A slot above 208 or a half bound twice is a programming
// error: it prints what failed and aborts.
void AssembleHandlerTables(std::span<const HandlerFamily* const> families,
                           HandlerTable& writeHandlers, HandlerTable& readHandlers);

// Look the number on the line up, set g_CurrentProgramIndex and
// g_FourDigitShift, and run the write (read) half of the record's slot.
// A slot outside the tables answers 1.
std::uint8_t DispatchWrite(PortRecord& record);
std::uint8_t DispatchRead(PortRecord& record);

// The 86 single option bytes that the option handlers reach as entry
// (group base + record index byte). Group bases:
inline constexpr std::size_t kAreaGroupSystemOptions = 0;  // g_SystemOptions
inline constexpr std::size_t kAreaGroupOptionBytes32 = 32;
inline constexpr std::size_t kAreaGroupOptionBytes40 = 40;
inline constexpr std::size_t kAreaGroupOptionBytes58 = 58;
inline constexpr std::size_t kAreaGroupOptionBytes63 = 63;
inline constexpr std::size_t kAreaGroupOptionBytes80 = 80;
inline constexpr std::size_t kAreaPointerCount = 86;
extern const std::array<std::uint8_t*, kAreaPointerCount> g_AreaPointerTable;
// Entry (group base + index), or nullptr when the index runs past the group.
std::uint8_t* AreaPointer(std::size_t groupBase, std::uint8_t index);

// The record of the number being handled (set by the dispatcher), and its
// kind.
inline const ProgramNumberRecord& CurrentProgramRecord() {
  return g_ProgramNumberTable[g_CurrentProgramIndex];
}
inline std::uint8_t CurrentKind() { return CurrentProgramRecord().kind; }

// The entry of a table by kind (kind 1 is entry 0); nullptr for a kind
// outside the table.
template <class T, std::size_t N>
const T* EntryOfKind(const T (&table)[N], std::uint8_t kind) {
  return kind >= 1 && kind <= N ? &table[kind - 1] : nullptr;
}

// Line position p of a three-digit number's layout for the number being
// handled: one higher for a four-digit number.
inline unsigned At(unsigned p) { return p + g_FourDigitShift; }

// Sets the change flag of row n's block of 50 (rows 1..250); other rows are
// ignored.
void MarkChangedBlock(unsigned n);

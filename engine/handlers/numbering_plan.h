#pragma once
// Numbering plan: the length of a dial number by its first digit (slot 19),
// the dial numbers of features, ports and groups (94), the number-to-port
// entries (71) and two lists in which a port appears only once (35).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Slot 19, 080: the length 1..4 of the numbers that begin with digit 0..9.
std::uint8_t WriteNumberLength(PortRecord& record);
std::uint8_t ReadNumberLength(PortRecord& record);

// Slot 94, 082: the dial number of a 7xx or 6xx feature, of 821, a port or a
// group. Clashing numbers are removed first; key 999 only removes.
std::uint8_t WriteNumberAssignment(PortRecord& record);
std::uint8_t ReadNumberAssignment(PortRecord& record);

// Slot 71, 351: entry 01..28 holds a number of 350's length, a port and a
// flag (one flagged entry per port, one entry per number).
std::uint8_t WriteNumberPortEntry(PortRecord& record);
std::uint8_t ReadNumberPortEntry(PortRecord& record);

// Slot 35, 328 and 727: a port per item, each port in at most one item.
std::uint8_t WriteItemPortUnique(PortRecord& record);
std::uint8_t ReadItemPortUnique(PortRecord& record);

extern const HandlerFamily g_NumberingPlanFamily;

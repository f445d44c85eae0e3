#pragma once
// Banks and time bands: typed actions of the banks (slot 189) and of their
// entries (188), the 24-digit numbers of a bank's six slots (191), a value
// and a flag per bank (192), and the typed actions of the time-band cells
// (207).
//
// A typed action is a type 1..11 with the parameters its type takes: p for
// types 1, 4 and 10; p and q for 2, 3, 5 and 6; none for 7, 8, 9 and 11 (the
// time bands take a value v 0..3 for 7, 8 and 10, and p too for 10).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Slot 189, 601: the action of bank 01..11 and its copy at byte 76.
std::uint8_t WriteBankTypedItem(PortRecord& record);
std::uint8_t ReadBankTypedItem(PortRecord& record);

// Slot 188, 616: the action of entry 01..20 of bank 01..11.
std::uint8_t WriteBankTypedEntry(PortRecord& record);
std::uint8_t ReadBankTypedEntry(PortRecord& record);

// Slot 191, 619: half 1 or 2 (12 digits each) of number slot 1..6 of a
// bank; "0" alone clears a slot, or all six.
std::uint8_t WriteBankLongNumber(PortRecord& record);
std::uint8_t ReadBankLongNumber(PortRecord& record);

// Slot 192: kind 1, 681: a value 1..8 per bank; kind 2, 693: a flag.
std::uint8_t WriteBankFlagValue(PortRecord& record);
std::uint8_t ReadBankFlagValue(PortRecord& record);

// Slot 207, 699: the action of the time-band cells of a table, day and band
// (00, 7 and 0 select all).
std::uint8_t WriteTimeBandAction(PortRecord& record);
std::uint8_t ReadTimeBandAction(PortRecord& record);

extern const HandlerFamily g_BankAndTimeBandFamily;

#pragma once
// Counters, card slots and unit status: clearing a port's counters (009),
// the card fitted in a slot (011), a flag in sixteen records (016) and the
// status bits of the main unit's own ports (017, 018). Slots 73, 96-99.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 009: clears the four counters of a port or of every port code of a range;
// leaves key result 5 and the (first) port code pending.
std::uint8_t WritePortCounters(PortRecord& record);
// Appends the four counters of a port as "nnn,nnn,nnn,nnn".
std::uint8_t ReadPortCounters(PortRecord& record);
// 011 (read only): the card type of a slot, or the kinds of its four ports
// when the card type is 31.
std::uint8_t ReadSlotCardInfo(PortRecord& record);
// 016: the record's mask bit in byte 0 of one record or a range of records.
std::uint8_t WriteRecordFlag16(PortRecord& record);
std::uint8_t ReadRecordFlag16(PortRecord& record);
// 017: bit 7 of a unit's status byte.
std::uint8_t WritePortStatusFlag(PortRecord& record);
std::uint8_t ReadPortStatusFlag(PortRecord& record);
// 018 (read only): bits 1 (unit 0 only) and 0 of a unit's status byte.
std::uint8_t ReadPortStatusBits(PortRecord& record);

extern const HandlerFamily g_CounterAndUnitStatusFamily;

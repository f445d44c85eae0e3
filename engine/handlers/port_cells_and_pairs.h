#pragma once
// Port cells and port pairs: tables in which a port stands once, the 11 x 16
// cells of 084 (slot 43) and the eight port-pair entries of 830 (slot 49).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 084: a port code into cell (row 01-11, column 01-16) of g_BankRows24.
std::uint8_t WriteCellPortUnique(PortRecord& record);
std::uint8_t ReadCellPortUnique(PortRecord& record);

// 830: entry n (1-8) links a port to a partner port with the options b and c.
std::uint8_t WritePortPair(PortRecord& record);
std::uint8_t ReadPortPair(PortRecord& record);

extern const HandlerFamily g_PortCellsAndPairsFamily;

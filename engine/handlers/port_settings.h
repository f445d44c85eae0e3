#pragma once
// Per-port settings: values, item bits and linked ports held once per port,
// written for one port or a range of ports (slots 70, 72, 74-79 and 161).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 140: two values 0-6 of a port.
std::uint8_t WritePortValuePair(PortRecord& record);
std::uint8_t ReadPortValuePair(PortRecord& record);
// 113: item bits 1-6 of a port.
std::uint8_t WritePortItemBits8(PortRecord& record);
std::uint8_t ReadPortItemBits8(PortRecord& record);
// 325, 710, 718: a nibble of a port.
std::uint8_t WritePortNibble(PortRecord& record);
std::uint8_t ReadPortNibble(PortRecord& record);
// 642: item bits 1-11 of a port's 16-bit array.
std::uint8_t WritePortItemWord(PortRecord& record);
std::uint8_t ReadPortItemWord(PortRecord& record);
// 520, 701, 9140: a small value in a port's 8-byte row.
std::uint8_t WritePortRowBits(PortRecord& record);
std::uint8_t ReadPortRowBits(PortRecord& record);
// 366: item bits 1-48 of a port.
std::uint8_t WritePortItemMask48(PortRecord& record);
std::uint8_t ReadPortItemMask48(PortRecord& record);
// 707: the port linked to a port.
std::uint8_t WriteLinkedPort(PortRecord& record);
std::uint8_t ReadLinkedPort(PortRecord& record);
// 180: item bits 1-12 of a port.
std::uint8_t WritePortItemMask12(PortRecord& record);
std::uint8_t ReadPortItemMask12(PortRecord& record);
// 711: the partner of one port.
std::uint8_t WritePartnerPort(PortRecord& record);
std::uint8_t ReadPartnerPort(PortRecord& record);

extern const HandlerFamily g_PortSettingFamily;

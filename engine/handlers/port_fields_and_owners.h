#pragma once
// More settings held once per port: bit fields of the per-port rows, the
// ten key values and the one-digit keys of a port, a four-digit code per
// port, and the owner assignment of 831 (slots 147-149, 182-184 and 204).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 831: port a owns port b (0 = a gives up the ports it owns).
std::uint8_t WritePortOwner(PortRecord& record);
std::uint8_t ReadPortOwner(PortRecord& record);
// 9301: a value 0-7 of a port.
std::uint8_t WritePortRowValue(PortRecord& record);
std::uint8_t ReadPortRowValue(PortRecord& record);
// 829, 9287, 303, 315, 387, 183, 818: a bit field of a port.
std::uint8_t WritePortBitField(PortRecord& record);
std::uint8_t ReadPortBitField(PortRecord& record);
// 305: the ten key values of a port.
std::uint8_t WritePortKeyValues(PortRecord& record);
std::uint8_t ReadPortKeyValues(PortRecord& record);
// 310, 311: twelve one-digit keys of a port; 312, 313: 48 of them.
std::uint8_t WritePortDigitKeys12(PortRecord& record);
std::uint8_t ReadPortDigitKeys12(PortRecord& record);
std::uint8_t WritePortDigitKeys48(PortRecord& record);
std::uint8_t ReadPortDigitKeys48(PortRecord& record);
// 9141: a four-digit code of one port.
std::uint8_t WritePortCode(PortRecord& record);
std::uint8_t ReadPortCode(PortRecord& record);

extern const HandlerFamily g_PortFieldsAndOwnersFamily;

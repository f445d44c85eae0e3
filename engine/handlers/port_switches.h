#pragma once
// Per-port ON/OFF switches (slot 68): one bit of a per-port row, for one port
// or a range of ports in one entry.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// "nnn=ppp,-d" or "nnn=ppp,qqq-d": d 0 clears the record's mask bits in the
// rows of the ports ppp..qqq, 1 sets them. Answers 0, 1 (refused, nothing
// stored) or 2 (a port's bits read back wrong; the ports after it stay).
std::uint8_t WritePortBitSwitch(PortRecord& record);
// The single form only: appends "1" when any mask bit of the port's row byte
// is set, else "0", and answers 0; answers 1 for a range or a bad port.
std::uint8_t ReadPortBitSwitch(PortRecord& record);

extern const HandlerFamily g_PortSwitchFamily;

#pragma once
// Indexed settings: one handler pair (slot 110) for small fields of short
// tables, each number naming its field by kind: an index key (or none) and
// a value in a bit field, nibble or byte; 615 keeps the 16-digit numbers of
// the bank entries.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

std::uint8_t WriteIndexedSetting(PortRecord& record);
std::uint8_t ReadIndexedSetting(PortRecord& record);

extern const HandlerFamily g_IndexedSettingFamily;

#pragma once
// Extended settings of slot 138 (9524-9529, 9534, 9538, 9539): second-set
// port fields and flags, seven rows of members and codes, twelve item
// numbers, two flags and four item ports. The record's kind (2..10) chooses
// the sub-handler; several of them store without reading back.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// Pass the record to the sub-handler of the number's kind; a kind outside
// 2..10 answers 1.
std::uint8_t WriteExtendedSetting(PortRecord& record);
std::uint8_t ReadExtendedSetting(PortRecord& record);

extern const HandlerFamily g_ExtendedSettingFamily;

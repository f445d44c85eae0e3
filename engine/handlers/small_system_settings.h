#pragma once
// Small system settings: six handler pairs of fixed layout, each for one to
// three numbers (slots 1, 2, 3, 5, 7 and 12).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 332 (slot 1): the record's mask bit in bytes 4 (x) and 5 (y) of the items
// ii..jj of g_ItemRecords.
std::uint8_t WriteItemFlagPair(PortRecord& record);
std::uint8_t ReadItemFlagPair(PortRecord& record);

// 9241 (slot 2): four flags and a value 0-6 in g_SystemValues byte 32.
std::uint8_t WriteFlagsAndValue(PortRecord& record);
std::uint8_t ReadFlagsAndValue(PortRecord& record);

// 001, 316, 9228 (slot 3): a circuit port in the maintenance ports, in
// g_MiscOptionBytesB or in an external record.
std::uint8_t WriteItemLinePort(PortRecord& record);
std::uint8_t ReadItemLinePort(PortRecord& record);

// 9319 (slot 5): a two-bit mode per half hour of three tables.
std::uint8_t WriteHourlyModeTable(PortRecord& record);
std::uint8_t ReadHourlyModeTable(PortRecord& record);

// 9200, 9201, 9392 (slot 7): port member lists of groups.
std::uint8_t WriteGroupMemberPort(PortRecord& record);
std::uint8_t ReadGroupMemberPort(PortRecord& record);

// 360 (slot 12): bits 3 and 2 of g_OptionBytes32 byte 0.
std::uint8_t WriteTwoFlags(PortRecord& record);
std::uint8_t ReadTwoFlags(PortRecord& record);

extern const HandlerFamily g_SmallSystemSettingsFamily;

#pragma once
// IP settings: the addresses (slot 195) and network port numbers (slot 196)
// of the LAN interface and the eight IP ports, and the read-only records of
// 860 (the read half of slot 197).
//
// An address is typed as twelve digits, three per octet, first octet first,
// and stored as four bytes in that order; a network port number is typed as
// five digits and stored as a 16-bit word, low byte first.
//
// Line layouts (three-digit positions; the four-digit numbers one higher):
//   9400, 9412, 9422   key 4 "-" 5  address 6-17
//   9401               IP port 4-6 "-" 7  address 8-19
//   9405, 9406         address 4-15
//   9420               item 4-5 "-" 6  address 7-18
//   9419               single: IP port 4-6 "," 7 "-" 8  value 9
//                      range:  first 4-6 "," 7  last 8-10 "-" 11  value 12
//   9402, 9404, 9409   port number 4-8
//   9413, 9423         key 4 "-" 5  port number 6-10
//   9421               IP port 4-6 "-" 7  port number 8-12
//   860                item 4 "-" 5

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// The three characters at p: "113"-"116" and "121"-"124" answer the
// positions 13-16 and 21-24, "000" answers 0, anything else 255.
std::uint8_t ParseIpPortNumber(const PortRecord& record, unsigned p);

// Clash checks over the four octets of an address (first octet first).
bool IpEqualsLanAddress(const std::uint8_t* ip);
bool IpEqualsLanSubnetMask(const std::uint8_t* ip);
bool IpEqualsLanGateway(const std::uint8_t* ip);
// A row of g_IpPortRows holds the address, and none of its octets is 0.
bool IpUsedByAnyPort(const std::uint8_t* ip);
bool IpUsedByOtherPort(const std::uint8_t* ip, std::uint8_t code);
// The address of 9406 (g_SecondLanSettings bytes 7-10), unless 0.0.0.0.
bool IpEqualsSecondAddress(const std::uint8_t* ip);
// An entry of g_IpAddressTable holds the address, unless 0.0.0.0.
bool IpUsedByAnyEntry(const std::uint8_t* ip);
bool IpUsedByOtherEntry(const std::uint8_t* ip, unsigned entry);
// A row of g_IpPeerRows holds the address, unless 0.0.0.0.
bool IpUsedByAnyPeer(const std::uint8_t* ip);

// Slot 195 by kind: 1 9400, 2 9401, 3 9405, 4 9406, 5 9412, 6 9419 (the
// selector value of the IP ports, for one or a range), 7 9420, 8 9422.
std::uint8_t WriteIpAddress(PortRecord& record);
std::uint8_t ReadIpAddress(PortRecord& record);

// Slot 196 by kind: 1 9402, 2 9404, 3 9409, 4 9413, 5 9421, 6 9423.
std::uint8_t WriteIpPortNumber(PortRecord& record);
std::uint8_t ReadIpPortNumber(PortRecord& record);

// Slot 197, read half (860): the port number, flag, code and digit of one of
// the records of g_Records860.
std::uint8_t ReadTripletRecord(PortRecord& record);

extern const HandlerFamily g_IpSettingFamily;

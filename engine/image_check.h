#pragma once
// The memory image's own consistency: what every sequence of keys, loads and
// stores must leave, checked by the tests and the fuzz targets. Each check
// answers what is wrong first, or an empty text when everything holds.

#include <string>

#include "engine/port_record.h"

// The line length of a port's display line is at most its 27 cells.
std::string DisplayLineFault(const PortRecord& record, unsigned portCode);

// g_DialNumberIndex over words 0..last holds exactly the system entries
// 0..slots-1 that have a number, each once, packed at the end of the words
// and sorted by CompareDialNumbers; the words past last are 0.
std::string DialIndexFault(unsigned last, unsigned slots);

// Every word of the name-order lists and every byte of the port number-order
// list names a node inside its table (an entry of the current size, a port
// code 1-128) or none, and every linked node's neighbours link back to it.
std::string OrderListFault();

// All of the above for every port and the current memory size.
std::string ImageFault();

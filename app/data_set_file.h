#pragma once
// data-set.txt of a read: the data-set header line (time, blank fields, LF)
// and its NUL, followed by the records of the dset files dset-000.txt,
// dset-100.txt, ..., dset-800.txt and dset-9000.txt in this order. Of each
// dset file its header line (the first 192 bytes) is passed over; every
// further piece of 192 bytes is appended without its leading white space and
// up to its first NUL. A dset file that cannot be opened is passed over.

#include <string>

inline constexpr const char* kDataSetFileName = "data-set.txt";

// folder: the data folder ending with a separator, or empty for the current
// folder. chosen: when data-set.txt cannot be made, nothing happens and
// nothing is said.
void AssembleDataSetFile(const std::string& folder);

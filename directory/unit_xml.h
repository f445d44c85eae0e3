#pragma once
// Conversion between the main unit's XML documents and the PC's text files
// sys-tan.txt and tel-tan.txt, in the unit's two dialects: firmware 1.00
// ("s" between fields, "_" after the extension position, records ended by two
// LF) and every other firmware ("," between fields, records ended by "," and
// two LF). All text is CP932 and is worked on character by character: the
// second byte of a double-byte character is never taken for "s" or "_".

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// The unit's documents to text. `elements` holds the texts of the document's
// elements `systan` (resp. `teltan`), as the XML reader hands them out; only
// the first is used. The caller has written the header line into `out` and
// checks and closes it.

// Writes the column line, the records as CSV lines and a final CR LF.
void SysTanXmlToText(const std::vector<std::string>& elements, std::ostream& out, int firmware100);
// Writes the column line and, when there is an element, its records and a CR LF.
void TelTanXmlToText(const std::vector<std::string>& elements, std::ostream& out, int firmware100);

// Text files to the documents the unit fetches, written byte for byte.
// The input is read from its start; its first two lines are skipped.

// Data lines 1-500 go to `out000` (sys-tan000.txt), the rest to `out500`
// (sys-tan500.txt). Both documents are always written whole. Answers 1.
int SysTanTextToXml(std::istream& in, std::ostream& out000, std::ostream& out500, int firmware100);
// One `teltan` document. Answers 1.
int TelTanTextToXml(std::istream& in, std::ostream& out, int firmware100);

// Converts the folder's sys-tan.txt into sys-tan000.txt and sys-tan500.txt in
// the same folder, replacing each whole (platform::ReplaceFileContents). An
// unreadable sys-tan.txt gives documents without records. False when either
// document could not be written.
bool SplitSysTanFile(const std::filesystem::path& folder, int firmware100);
